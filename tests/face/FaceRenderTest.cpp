// The clock face as Qt renders it, read back pixel by pixel: its colours,
// the size and placement of its characters at several control sizes, and
// when it repaints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/qt/GlyphLine.h"
#include "platform/qt/QtPaintContext.h"
#include "tests/face/FaceHarness.h"

namespace {

const QRgb kGround = qRgb(15, 0, 0);
const QRgb kInk = qRgb(255, 255, 159);

QWidget* TopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Renders the face at width x height showing text (nothing set when null).
QImage RenderFace(int width, int height, const char* text)
{
    QImage image;
    FaceHarness harness;
    harness.Run([&](FaceHarness& h) {
        QWidget* window = TopLevel();
        window->resize(width, height);
        if (text != nullptr) {
            h.Clock().SetText(text);
        }
        image = window->findChild<QWidget*>("clock")->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    });
    return image;
}

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int exactPixels = 0;
    bool onlyBlends = true;  // every pixel lies between ground and ink
};

Ink Measure(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == kGround) {
                continue;
            }
            ink.exactPixels += pixel == kInk ? 1 : 0;
            const bool between = qRed(pixel) >= 15 && qGreen(pixel) <= 255 && qBlue(pixel) <= 159;
            ink.onlyBlends = ink.onlyBlends && between;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// Where the characters' ink should fall, from the face font's own metrics:
// the cell (ascent + descent) is the control's height and the average
// character width is 90/800 of its width.
struct Expected {
    double left, top, right, bottom;
    // One pixel of antialiasing, and one pixel of the reference size in
    // which the font reports its bounds.
    double slackX, slackY;
};

Expected ExpectedInk(int width, int height, const QString& text)
{
    QFont font;
    font.setPixelSize(256);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    const double scaleY = height / (metrics.ascent() + metrics.descent());
    const double scaleX = width * 90.0 / 800.0 / metrics.averageCharWidth();
    const QRectF ink = metrics.tightBoundingRect(text);
    const double start = width / 2.0 - metrics.horizontalAdvance(text) * scaleX / 2;
    return Expected{start + ink.left() * scaleX, (metrics.ascent() + ink.top()) * scaleY,
                    start + ink.right() * scaleX, (metrics.ascent() + ink.bottom()) * scaleY,
                    1.0 + scaleX, 1.0 + scaleY};
}

TEST(FaceRenderTest, GroundOnlyBeforeTheFirstText)
{
    const QImage image = RenderFace(300, 60, nullptr);
    ASSERT_EQ(image.size(), QSize(300, 60));
    const Ink ink = Measure(image);
    EXPECT_EQ(ink.right, -1) << "a pixel other than the ground at " << ink.left << "," << ink.top;
}

TEST(FaceRenderTest, TextFillsTheHeightAndScalesWithTheWidth)
{
    const struct {
        int width, height;
    } sizes[] = {{100, 30}, {400, 50}, {800, 100}, {1600, 100}, {1920, 240}, {300, 300}};
    const QString text = QStringLiteral("12:34:56");
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const QImage image = RenderFace(size.width, size.height, "12:34:56");
        const Ink ink = Measure(image);
        ASSERT_GE(ink.right, 0) << "nothing drawn";
        EXPECT_GT(ink.exactPixels, 0) << "no pixel in exactly the text colour";
        EXPECT_TRUE(ink.onlyBlends) << "a colour that is not ground, ink or a blend";
        const Expected expected = ExpectedInk(size.width, size.height, text);
        EXPECT_NEAR(ink.left, expected.left, expected.slackX);
        EXPECT_NEAR(ink.right + 1, expected.right, expected.slackX);
        EXPECT_NEAR(ink.top, expected.top, expected.slackY);
        EXPECT_NEAR(ink.bottom + 1, expected.bottom, expected.slackY);
    }
}

TEST(FaceRenderTest, TwiceTheWidthGivesTwiceTheTextAtTheSameHeight)
{
    const Ink narrow = Measure(RenderFace(500, 80, "12:34:56"));
    const Ink wide = Measure(RenderFace(1000, 80, "12:34:56"));
    const double narrowWidth = narrow.right - narrow.left + 1;
    const double wideWidth = wide.right - wide.left + 1;
    EXPECT_NEAR(wideWidth, 2 * narrowWidth, 2.0);
    EXPECT_EQ(wide.top, narrow.top);
    EXPECT_EQ(wide.bottom, narrow.bottom);
}

TEST(FaceRenderTest, SymmetricTextIsCentredWithinAPixel)
{
    for (const int width : {200, 333, 800, 1921}) {
        SCOPED_TRACE(width);
        const Ink ink = Measure(RenderFace(width, 90, "00:00:00"));
        const Expected expected = ExpectedInk(width, 90, QStringLiteral("00:00:00"));
        // Where the font's side bearings differ, the ink is off centre by
        // exactly that much.
        const double bearingShift = (expected.left - (width - expected.right)) / 2;
        const double centre = (ink.left + ink.right + 1) / 2.0;
        EXPECT_NEAR(centre, width / 2.0 + bearingShift, 1.0);
    }
}

TEST(FaceRenderTest, RepaintsOnlyForANewTextAndBeforeSetTextReturns)
{
    FaceHarness harness;
    int afterFirst = -1, afterSame = -1, afterNew = -1, afterBack = -1;
    harness.Run([&](FaceHarness& h) {
        QApplication::processEvents();  // the first exposure's paint
        const int start = h.Counter().Paints();
        h.Clock().SetText("12:34:56");
        afterFirst = h.Counter().Paints() - start;
        for (int i = 0; i < 9; ++i) {
            h.Clock().SetText("12:34:56");
        }
        afterSame = h.Counter().Paints() - start;
        h.Clock().SetText("12:34:57");
        afterNew = h.Counter().Paints() - start;
        h.Clock().SetText("12:34:5");  // a prefix is a different text
        afterBack = h.Counter().Paints() - start;
    });
    EXPECT_EQ(afterFirst, 1);
    EXPECT_EQ(afterSame, 1);
    EXPECT_EQ(afterNew, 2);
    EXPECT_EQ(afterBack, 3);
}

// How much of an image is ink, as the sum of each pixel's share of it.
double InkAmount(const QImage& image)
{
    double amount = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            amount += (qGreen(image.pixel(x, y)) - qGreen(kGround)) / 255.0;
        }
    }
    return amount;
}

// The face's text as the backend paints it at one weight.
QImage PaintAtWeight(int weight)
{
    QImage image(600, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    platform::QtFontCache fonts;
    platform::QtPaintContext context(painter, image.size(), fonts);
    context.SetLogicalExtent(800, 100);
    context.FillSolidRect({0, 0, 800, 100}, platform::Rgb(15, 0, 0));
    context.SetTextColor(platform::Rgb(255, 255, 159));
    EXPECT_TRUE(context.SelectFont({100, 90, weight}));
    context.DrawTextTopCentred("12:34:56", {0, 0, 800, 100});
    return image;
}

// Bold in every locale: where the system's font has no bold face (the
// Japanese one, run again under LANG=ja_JP.UTF-8), the outlines are
// emboldened. A bold face has a fifth more ink than the regular one at
// least; no bold at all would give the same.
TEST(FaceRenderTest, TheFaceIsBoldWhateverTheSystemsFont)
{
    const double regular = InkAmount(PaintAtWeight(400));
    const double bold = InkAmount(PaintAtWeight(700));
    EXPECT_GT(regular, 0.0);
    EXPECT_GT(bold, regular * 1.2) << "regular " << regular << ", bold " << bold;
}

// Every minute of a day, each with a different second, so that every pair of
// neighbouring characters a time can hold comes up.
std::vector<std::string> TimesOfADay()
{
    std::vector<std::string> times;
    for (int minute = 0; minute < 24 * 60; ++minute) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", minute / 60, minute % 60,
                      (minute * 7) % 60);
        times.emplace_back(text);
    }
    return times;
}

// text drawn by draw onto the ground, in a painter scaled as the face's is.
template <typename Draw>
QImage Drawn(QSize size, double scale, Draw draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter painter(&image);
    painter.translate(size.width() / 2.0, 0.0);
    painter.scale(scale * 0.9, scale);
    painter.setPen(QColor(kInk));
    painter.setBrush(QColor(kInk));
    draw(painter);
    return image;
}

// The glyph-by-glyph line is the shaped line: the same glyphs at the same
// places, the same width, the same outlines. Run again under the Japanese
// locale, whose system font is another.
TEST(FaceRenderTest, GlyphLineDrawsTheShapedLineOfEveryTime)
{
    const QFont font = platform::QtFontCache().ForWeight(700).font;
    const platform::GlyphLine line(font);
    const QFontMetricsF metrics(font);
    const QSize size(150, 40);
    const double scale = size.height() / (metrics.ascent() + metrics.descent());
    int differing = 0;
    std::string firstDiffering;
    for (const std::string& time : TimesOfADay()) {
        ASSERT_TRUE(line.Covers(time)) << time;
        const QString shaped = QString::fromStdString(time);
        ASSERT_EQ(line.Width(time), metrics.horizontalAdvance(shaped)) << time;
        const QPointF origin(-line.Width(time) / 2, metrics.ascent());
        const QImage expected = Drawn(size, scale, [&](QPainter& painter) {
            painter.setFont(font);
            painter.drawText(origin, shaped);
        });
        const QImage glyphs = Drawn(size, scale, [&](QPainter& painter) {
            painter.drawGlyphRun(origin, line.Run(time));
        });
        if (glyphs != expected && differing++ == 0) {
            firstDiffering = time;
        }
    }
    EXPECT_EQ(differing, 0) << "first at " << firstDiffering;

    for (const std::string time : {"00:00:00", "12:34:56", "23:59:59", "18:07:41"}) {
        SCOPED_TRACE(time);
        const QPointF origin(-line.Width(time) / 2, metrics.ascent());
        QPainterPath shapedOutline;
        shapedOutline.addText(origin, font, QString::fromStdString(time));
        const auto filled = [&](const QPainterPath& outline) {
            return Drawn(size, scale, [&](QPainter& painter) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(outline, QColor(kInk));
            });
        };
        EXPECT_TRUE(filled(line.Outline(time, origin)) == filled(shapedOutline));
        EXPECT_GT(Measure(filled(shapedOutline)).exactPixels, 0);
    }
}

TEST(FaceRenderTest, GlyphLineLeavesOtherTextToShaping)
{
    const platform::GlyphLine line(platform::QtFontCache().ForWeight(700).font);
    EXPECT_TRUE(line.Covers(""));
    EXPECT_TRUE(line.Covers("12:34:56 AM"));
    EXPECT_FALSE(line.Covers("時計"));
    EXPECT_FALSE(line.Covers("12\t34"));
    EXPECT_FALSE(line.Covers("\x7f"));
    EXPECT_FALSE(platform::GlyphLine().Covers("1"));
}

}  // namespace
