// The least a Qt program on X11 can do to flip a window at each second, with
// the clock's own timer and frame output: a OneShotTimer armed for just after
// the next second of the system clock 0.37 s behind (apart from xclock's
// flips, as the clock's are in flip_lag.py), and one put of a frame of the
// window's size, filled with the ground or the ink in turn. Its CPU time
// beside xclock (bench/timer_floor.py) is the floor that the clock stands
// on: what Qt's loop and one frame a second cost, before the face is painted
// or the time is kept.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <ctime>

#include "platform/qt/OneShotTimer.h"
#include "platform/qt/X11FrameOutput.h"

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kPhaseNanoseconds = 370000000;  // timer_floor.py's PHASE, negated

// From now to 1 ns past the next second of the system clock moved by the phase.
std::chrono::nanoseconds UntilNextSecond()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t into = (now.tv_nsec - kPhaseNanoseconds + kNanosecondsPerSecond)
        % kNanosecondsPerSecond;
    return std::chrono::nanoseconds(kNanosecondsPerSecond - into + 1);
}

// A window whose pixels only the puts below make.
class PutWindow final : public QWidget {
public:
    PutWindow()
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (!platform::X11FrameOutput::Available()) {
        return 1;
    }
    PutWindow window;
    window.setWindowTitle("timer floor");
    window.resize(132, 42);
    window.show();

    platform::X11FrameOutput output;
    QImage frame(window.size(), QImage::Format_RGB32);
    unsigned flips = 0;
    platform::OneShotTimer timer([&] {
        timer.Start(UntilNextSecond());
        frame.fill(flips++ % 2 == 0 ? qRgb(15, 0, 0) : qRgb(255, 255, 159));
        if (!output.Put(static_cast<std::uint32_t>(window.winId()), frame, frame.size())) {
            QApplication::exit(1);  // a window that takes no RGB32 frames
        }
    });
    timer.Start(UntilNextSecond());
    return application.exec();
}
