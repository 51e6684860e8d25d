// CStaticClock: the clock face. It takes over the dialog's static control
// and draws one line of text, pale yellow on near black, stretched so that
// the character cell fills the control's height and the average character
// is 90/800 of its width. A press on it drags the whole window; a click
// is its owner's.
#pragma once

#include <functional>
#include <string>

#include "platform/Window.h"

class CStaticClock final : public platform::ControlEvents {
public:
    CStaticClock() = default;

    // Takes over the control controlId of dialog.
    void SubclassDlgItem(platform::Dialog& dialog, int controlId);
    // Lets go of the control, whose window is about to go.
    void UnsubclassWindow() { m_control = nullptr; }
    // The control, once taken over; nullptr before.
    platform::Control* GetControl() const { return m_control; }

    // A different text is stored and painted before this returns; the same
    // text again does nothing.
    void SetText(std::string text);
    const std::string& Text() const { return m_text; }

    void OnPaint(platform::PaintContext& context) override;
    void OnLButtonDown() override;
    void OnClick() override;
    // What a click on the face does.
    void OnClicked(std::function<void()> clicked) { m_clicked = std::move(clicked); }

private:
    platform::Control* m_control = nullptr;
    std::string m_text;  // what is drawn, never the control's own text
    std::function<void()> m_clicked;
    const platform::COLORREF m_textColor = platform::Rgb(255, 255, 159);
    const platform::COLORREF m_backColor = platform::Rgb(15, 0, 0);
};
