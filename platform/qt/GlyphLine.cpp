#include "platform/qt/GlyphLine.h"

#include <QList>
#include <QString>

namespace platform {

GlyphLine::GlyphLine(const QFont& font) : m_font(QRawFont::fromFont(font))
{
    if (!m_font.isValid()) {
        return;
    }
    QString characters;
    for (char c = kFirst; c <= kLast; ++c) {
        characters.append(QLatin1Char(c));
    }
    const QList<quint32> glyphs = m_font.glyphIndexesForString(characters);
    if (glyphs.size() != static_cast<qsizetype>(kCount)) {
        return;
    }
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(glyphs);
    for (std::size_t i = 0; i < kCount; ++i) {
        m_glyphs[i] = glyphs[static_cast<qsizetype>(i)];
        m_advances[i] = advances[static_cast<qsizetype>(i)].x();
    }
}

bool GlyphLine::Covers(const std::string& text) const
{
    for (const char c : text) {
        if (c < kFirst || c > kLast || m_glyphs[Index(c)] == 0) {
            return false;
        }
    }
    return true;
}

double GlyphLine::Width(const std::string& text) const
{
    double width = 0.0;
    for (const char c : text) {
        width += m_advances[Index(c)];
    }
    return width;
}

QGlyphRun GlyphLine::Run(const std::string& text) const
{
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    double x = 0.0;
    for (const char c : text) {
        glyphs.append(m_glyphs[Index(c)]);
        positions.append(QPointF(x, 0.0));
        x += m_advances[Index(c)];
    }
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

QPainterPath GlyphLine::Outline(const std::string& text, QPointF origin) const
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);  // as outlines are filled, and as addText has it
    double x = origin.x();
    for (const char c : text) {
        outline.addPath(m_font.pathForGlyph(m_glyphs[Index(c)]).translated(x, origin.y()));
        x += m_advances[Index(c)];
    }
    return outline;
}

}  // namespace platform
