// Reference renderings for the window tests, on Qt's offscreen platform:
//   face_render face WIDTH HEIGHT TEXT OUT.png   the clock face showing TEXT
//   face_render tip TEXT OUT.png                 a tooltip showing TEXT
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QToolTip>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/JapaneseFont.h"
#include "tests/face/FaceHarness.h"

namespace {

int RenderFace(int width, int height, const char* text, const char* out)
{
    bool saved = false;
    FaceHarness harness;
    harness.Run([&](FaceHarness& h) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->resize(width, height);
        }
        h.Clock().SetText(text);
        QWidget* face = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            face = face != nullptr ? face : widget->findChild<QWidget*>("clock");
        }
        saved = face != nullptr && face->grab().toImage().save(out);
    });
    return saved ? 0 : 1;
}

int RenderTip(const char* text, const char* out)
{
    // As the clock's own tips.
    platform::UseJapaneseFontForTips();
    QWidget anchor;
    anchor.show();
    QToolTip::showText(QPoint(100, 100), QString::fromUtf8(text), &anchor);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget->grab().toImage().save(out) ? 0 : 1;
        }
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "face") == 0) {
        return RenderFace(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    }
    if (argc == 4 && std::strcmp(argv[1], "tip") == 0) {
        return RenderTip(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: face_render face WIDTH HEIGHT TEXT OUT.png | tip TEXT OUT.png\n");
    return 2;
}
