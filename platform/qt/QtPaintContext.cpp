#include "platform/qt/QtPaintContext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>

namespace platform {

namespace {

// Glyphs are laid out at this size and scaled by the painter: with hinting
// off, outlines scale linearly, so every size is exact.
constexpr int kReferencePixelSize = 256;
// Synthetic bold as FreeType makes it: the outline a 24th of the em wider.
// Qt's own synthetic bold reaches only glyphs drawn as bitmaps, not the
// outlines a scaled painter draws.
constexpr double kEmboldenPerEm = 1.0 / 24.0;

// The share of the box the ink of a face whose metrics would overfill it
// is fitted into: a margin on each side as the usual faces leave.
constexpr double kInkShare = 0.94;

QColor ToQColor(COLORREF color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

const QtFontCache::Font& QtFontCache::ForWeight(int weight)
{
    const auto found = m_fonts.find(weight);
    if (found != m_fonts.end()) {
        return found->second;
    }
    Font made;
    made.font.setPixelSize(kReferencePixelSize);
    made.font.setWeight(static_cast<QFont::Weight>(weight));
    made.font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(made.font);
    made.ascent = metrics.ascent();
    made.cell = metrics.ascent() + metrics.descent();
    made.averageWidth = metrics.averageCharWidth();
    const QFontInfo resolved(made.font);
    const int faceWeight = QFontDatabase::weight(resolved.family(), resolved.styleName());
    if (weight >= QFont::DemiBold && faceWeight >= 0 && faceWeight < weight - 100) {
        made.emboldenWidth = kReferencePixelSize * kEmboldenPerEm;
    }
    made.glyphs = GlyphLine(made.font);
    return m_fonts.emplace(weight, made).first->second;
}

QtPaintContext::QtPaintContext(QPainter& painter, QSize deviceSize, QtFontCache& fonts)
    : m_painter(painter), m_deviceSize(deviceSize), m_fonts(fonts)
{
}

void QtPaintContext::SetLogicalExtent(int width, int height)
{
    m_scaleX = static_cast<double>(m_deviceSize.width()) / width;
    m_scaleY = static_cast<double>(m_deviceSize.height()) / height;
}

QRectF QtPaintContext::ToDevice(const Rect& logical) const
{
    return QRectF(QPointF(logical.left * m_scaleX, logical.top * m_scaleY),
                  QPointF(logical.right * m_scaleX, logical.bottom * m_scaleY));
}

void QtPaintContext::FillSolidRect(const Rect& logical, COLORREF color)
{
    m_background = ToQColor(color);
    m_painter.fillRect(ToDevice(logical), m_background);
}

void QtPaintContext::SetTextColor(COLORREF color)
{
    m_textColor = ToQColor(color);
}

bool QtPaintContext::SelectFont(const FontSpec& font)
{
    const QtFontCache::Font& made = m_fonts.ForWeight(font.weight);
    if (made.cell <= 0.0 || made.averageWidth <= 0.0) {
        return false;
    }
    m_font = &made;
    m_fontScaleX = font.averageWidth * m_scaleX / made.averageWidth;
    m_fontScaleY = font.height * m_scaleY / made.cell;
    return true;
}

void QtPaintContext::DrawTextTopCentred(const std::string& text, const Rect& logical)
{
    if (m_font == nullptr || m_fontScaleX <= 0.0) {
        return;
    }
    const GlyphLine& glyphs = m_font->glyphs;
    // A time is laid out glyph by glyph; any other text is shaped.
    const bool glyphByGlyph = glyphs.Covers(text);
    QString shaped;
    double width = 0.0;
    if (glyphByGlyph) {
        width = glyphs.Width(text);
    } else {
        shaped = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        width = QFontMetricsF(m_font->font).horizontalAdvance(shaped);
    }
    const QRectF box = ToDevice(logical);
    const QPointF origin(-width / 2, m_font->ascent);
    QPainterPath outline;
    if (glyphByGlyph) {
        outline = glyphs.Outline(text, origin);
    } else {
        outline.addText(origin, m_font->font, shaped);
    }
    // The ink, as the box's scale would draw it: where a face's metrics
    // (a CJK face's average width, say) make it reach the box's outer
    // pixels, it is scaled down and centred to fit, so that no stroke is
    // clipped.
    const double bold = m_font->emboldenWidth / 2.0;
    const QRectF ink = outline.boundingRect().adjusted(-bold, -bold, bold, bold);
    double scaleX = m_fontScaleX;
    double scaleY = m_fontScaleY;
    double shiftX = 0.0;
    double shiftY = 0.0;
    if (!ink.isEmpty()) {
        const double left = box.width() / 2.0 + ink.left() * scaleX;
        const double right = box.width() / 2.0 + ink.right() * scaleX;
        if (left < 1.0 || right > box.width() - 1.0) {
            scaleX = std::min(scaleX, box.width() * kInkShare / ink.width());
            shiftX = -ink.center().x();
        }
        if (ink.top() * scaleY < 1.0 || ink.bottom() * scaleY > box.height() - 1.0) {
            scaleY = std::min(scaleY, box.height() * kInkShare / ink.height());
            shiftY = box.height() / 2.0 / scaleY - ink.center().y();
        }
    }

    m_painter.save();
    m_painter.setClipRect(box);
    m_painter.translate(box.center().x(), box.top());
    m_painter.scale(scaleX, scaleY);
    m_painter.translate(shiftX, shiftY);
    // The character cells are painted in the background colour, as an
    // opaque text background.
    m_painter.fillRect(QRectF(-width / 2, 0, width, m_font->cell), m_background);
    if (m_font->emboldenWidth > 0.0) {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.fillPath(outline, m_textColor);
        m_painter.strokePath(outline, QPen(m_textColor, m_font->emboldenWidth, Qt::SolidLine,
                                           Qt::RoundCap, Qt::RoundJoin));
    } else {
        m_painter.setPen(m_textColor);
        if (glyphByGlyph) {
            m_painter.drawGlyphRun(origin, glyphs.Run(text));
        } else {
            m_painter.setFont(m_font->font);
            m_painter.drawText(origin, shaped);
        }
    }
    m_painter.restore();
}

}  // namespace platform
