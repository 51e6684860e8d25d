/*
 * Keeps one line of text and draws it through the control it is attached to. A changed text is
 * stored first and then repainted at once, because the paint callback draws from the stored copy.
 * Presses and clicks arrive as the control's events, and each does nothing while its target is
 * unset.
 */
#include "clock/window/StaticClock.h"

namespace {

// The face draws in an 800 x 100 box stretched over the control.
constexpr int kLogicalWidth = 800;
constexpr int kLogicalHeight = 100;
constexpr platform::Rect kLogicalBox = {0, 0, kLogicalWidth, kLogicalHeight};
constexpr platform::FontSpec kFaceFont = {/*height=*/100, /*averageWidth=*/90, /*weight=*/700};

}  // namespace

void CStaticClock::SubclassDlgItem(platform::Dialog& dialog, int controlId)
{
    m_control = dialog.AttachControl(controlId, *this);
}

void CStaticClock::SetText(std::string text)
{
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    // With no control attached, the text is only stored, for a later paint to draw.
    if (m_control != nullptr) {
        m_control->SetAccessibleText(m_text);
        m_control->RedrawNow();
    }
}

void CStaticClock::OnPaint(platform::PaintContext& context)
{
    context.SetLogicalExtent(kLogicalWidth, kLogicalHeight);
    context.FillSolidRect(kLogicalBox, m_backColor);
    context.SetTextColor(m_textColor);
    if (!context.SelectFont(kFaceFont)) {
        return;  // only the ground
    }
    context.DrawTextTopCentred(m_text, kLogicalBox);
}

void CStaticClock::OnLButtonDown()
{
    if (m_control != nullptr) {
        m_control->BeginWindowMove();
    }
}

void CStaticClock::OnClick()
{
    if (m_clicked) {
        m_clicked();
    }
}
