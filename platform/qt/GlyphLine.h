// One line of text laid out glyph by glyph, each glyph at the sum of the
// advances before it, without shaping, which would otherwise be done anew
// every second. For the digits and separators of a time, which fonts
// neither kern nor substitute, the glyph-by-glyph line is the same line
// (the face's tests compare the two for every minute of a day).
#pragma once

#include <array>
#include <string>

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>

namespace platform {

class GlyphLine {
public:
    GlyphLine() = default;  // covers nothing
    explicit GlyphLine(const QFont& font);

    // Whether every byte of text is printable ASCII that the font itself has
    // a glyph for; other text needs shaping (and perhaps a fallback font).
    bool Covers(const std::string& text) const;

    // The following take text that Covers. Positions start at 0, on the baseline.
    double Width(const std::string& text) const;
    QGlyphRun Run(const std::string& text) const;
    QPainterPath Outline(const std::string& text, QPointF origin) const;

private:
    static constexpr char kFirst = ' ';
    static constexpr char kLast = '~';
    static constexpr std::size_t kCount = kLast - kFirst + 1;
    static std::size_t Index(char c) { return static_cast<std::size_t>(c - kFirst); }

    QRawFont m_font;
    std::array<quint32, kCount> m_glyphs{};  // 0 where the font has none
    std::array<double, kCount> m_advances{};
};

}  // namespace platform
