// Painting a control through QPainter, with the logical box stretched onto
// the whole widget and fonts sized in logical units.
#pragma once

#include <map>

#include <QColor>
#include <QFont>
#include <QPainter>

#include "platform/Window.h"
#include "platform/qt/GlyphLine.h"

namespace platform {

// The faces' fonts, laid out at one reference size, kept by their control
// from one paint to the next: a font nothing holds lets Qt drop its engine
// within seconds, and a face painted once a second would load its typeface
// anew for every second.
class QtFontCache {
public:
    struct Font {
        QFont font;
        double ascent = 0.0;
        double cell = 0.0;  // ascent and descent
        double averageWidth = 0.0;
        // The width of the outline added to each glyph, at the reference
        // size, when the typeface has no face of the weight asked for (a
        // Japanese system font without bold); 0 when it has.
        double emboldenWidth = 0.0;
        GlyphLine glyphs;
    };

    const Font& ForWeight(int weight);

private:
    std::map<int, Font> m_fonts;
};

class QtPaintContext final : public PaintContext {
public:
    QtPaintContext(QPainter& painter, QSize deviceSize, QtFontCache& fonts);

    void SetLogicalExtent(int width, int height) override;
    void FillSolidRect(const Rect& logical, COLORREF color) override;
    void SetTextColor(COLORREF color) override;
    bool SelectFont(const FontSpec& font) override;
    void DrawTextTopCentred(const std::string& text, const Rect& logical) override;

private:
    QRectF ToDevice(const Rect& logical) const;

    QPainter& m_painter;
    QSize m_deviceSize;
    QtFontCache& m_fonts;
    double m_scaleX = 1.0;  // device pixels per logical unit
    double m_scaleY = 1.0;
    QColor m_textColor{Qt::black};
    QColor m_background{Qt::white};
    const QtFontCache::Font* m_font = nullptr;  // the selected one, in its cache
    // Painter scale that turns the reference-size font into the font asked for.
    double m_fontScaleX = 0.0;
    double m_fontScaleY = 0.0;
};

}  // namespace platform
