// The least a Qt program on X11 can do to flip a window at each second, as
// the clock's face flips: a timerfd armed for just after the next second of
// the system clock 0.37 s behind (apart from xclock's flips, as the clock's
// are in flip_lag.py), read through Qt's event loop, and one PutImage of a
// frame of the window's size, filled with the ground or the ink in turn.
// Its CPU time beside xclock (bench/timer_floor.py) is the floor that the
// clock stands on: what Qt's loop and one frame a second cost, before the
// face is painted or the time is kept.
#include <QApplication>
#include <QImage>
#include <QSocketNotifier>
#include <QWidget>

#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <ctime>

namespace {

constexpr long kPhaseNanoseconds = 370000000;  // timer_floor.py's PHASE, negated

// Arms timer for 1 ns past the next second of the system clock moved by the phase.
void ArmForNextSecond(int timer)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec due{};
    due.it_value.tv_sec = now.tv_nsec < kPhaseNanoseconds ? now.tv_sec : now.tv_sec + 1;
    due.it_value.tv_nsec = kPhaseNanoseconds + 1;
    timerfd_settime(timer, TFD_TIMER_ABSTIME, &due, nullptr);
}

// A timerfd closed when it goes.
class TimerFd final {
public:
    TimerFd() : m_fd(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {}
    ~TimerFd()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    TimerFd(const TimerFd&) = delete;
    TimerFd& operator=(const TimerFd&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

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
    auto* const x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    const TimerFd timer;
    if (x11 == nullptr || timer.Fd() < 0) {
        return 1;
    }
    PutWindow window;
    window.setWindowTitle("timer floor");
    window.resize(132, 42);
    window.show();

    xcb_connection_t* const connection = x11->connection();
    const auto drawable = static_cast<xcb_window_t>(window.winId());
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, drawable, 0, nullptr);
    QImage frame(window.size(), QImage::Format_RGB32);
    unsigned flips = 0;

    QSocketNotifier expired(timer.Fd(), QSocketNotifier::Read);
    QObject::connect(&expired, &QSocketNotifier::activated, [&] {
        std::uint64_t expirations = 0;
        if (read(timer.Fd(), &expirations, sizeof expirations) != sizeof expirations) {
            return;
        }
        ArmForNextSecond(timer.Fd());
        frame.fill(flips++ % 2 == 0 ? qRgb(15, 0, 0) : qRgb(255, 255, 159));
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc,
                      static_cast<std::uint16_t>(frame.width()),
                      static_cast<std::uint16_t>(frame.height()), 0, 0, 0, 24,
                      static_cast<std::uint32_t>(frame.sizeInBytes()), frame.constBits());
        xcb_flush(connection);
    });
    ArmForNextSecond(timer.Fd());
    const int result = application.exec();
    xcb_free_gc(connection, gc);
    return result;
}
