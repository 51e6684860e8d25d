// A plain Qt window on Wayland that paints the system clock's second at each
// boundary, as any clock would: the figure the clock's lead is measured
// beside in presentation_lag.py. It asks the compositor's presentation
// feedback through the clock's own face output and prints a line a frame,
// "HH:MM:SS commit +0.270 ms presented +25.512 ms refresh 16.667 ms", times
// after the second's boundary.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/qt/FaceOutput.h"
#include "platform/qt/OneShotTimer.h"
#include "platform/qt/WaylandFaceOutput.h"

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::int64_t RealtimeNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * kNanosecondsPerSecond + now.tv_nsec;
}

class SecondsWindow final : public QWidget {
public:
    void SetOutput(platform::FaceOutput* output) { m_output = output; }
    void SetText(const char* text) { m_text = QString::fromLatin1(text); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_output != nullptr) {
            m_output->OnPaintEvent([this](QPainter& painter, QSize size) {
                painter.fillRect(QRect(QPoint(0, 0), size), QColor(15, 0, 0));
                painter.setPen(QColor(255, 255, 159));
                painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, m_text);
            });
        }
    }

private:
    platform::FaceOutput* m_output = nullptr;
    QString m_text;
};

struct Committed {
    std::uint64_t frame = 0;
    std::int64_t boundary = 0;   // realtime ns
    std::int64_t committed = 0;  // realtime ns
    char text[9] = {};
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SecondsWindow window;
    window.setWindowTitle("boundary commit");
    window.resize(240, 80);
    std::unique_ptr<platform::FaceOutput> output = platform::MakeWaylandFaceOutput(window);
    if (output == nullptr) {
        std::fprintf(stderr, "no presentation feedback here\n");
        return 1;
    }
    window.SetOutput(output.get());
    window.show();
    Committed last;
    std::unique_ptr<platform::OneShotTimer> timer;
    const auto untilNext = [] {
        return std::chrono::nanoseconds(kNanosecondsPerSecond
                                        - RealtimeNanoseconds() % kNanosecondsPerSecond + 1);
    };
    timer = std::make_unique<platform::OneShotTimer>([&] {
        timer->Start(untilNext());
        platform::Presentation* presentation = output->GetPresentation();
        if (presentation == nullptr) {
            QApplication::exit(1);
            return;
        }
        for (const platform::FramePresented& told : presentation->TakePresented()) {
            if (told.frame == last.frame && !told.discarded) {
                std::printf("%s commit %+.3f ms presented %+.3f ms refresh %.3f ms\n", last.text,
                            static_cast<double>(last.committed - last.boundary) / 1e6,
                            static_cast<double>(last.committed - last.boundary
                                                + told.latency.count())
                                / 1e6,
                            static_cast<double>(told.refresh.count()) / 1e6);
                std::fflush(stdout);
            }
        }
        const std::int64_t now = RealtimeNanoseconds();
        const std::time_t seconds = static_cast<std::time_t>(now / kNanosecondsPerSecond);
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        std::strftime(last.text, sizeof last.text, "%H:%M:%S", &parts);
        window.SetText(last.text);
        output->RedrawNow({});
        last.committed = RealtimeNanoseconds();
        last.boundary = now - now % kNanosecondsPerSecond;
        last.frame = presentation->LastFrame();
    });
    timer->Start(untilNext());
    return application.exec();
}
