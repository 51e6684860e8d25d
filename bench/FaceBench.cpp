// One repaint of the clock face (SetText with a new text) at a small and a
// large size, on Qt's offscreen platform: the window is painted at once
// there, before any window manager has mapped it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "tests/face/FaceHarness.h"

namespace {

void BM_FaceRepaint(benchmark::State& state)
{
    FaceHarness harness;
    harness.Run([&](FaceHarness& h) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        }
        QApplication::processEvents();
        const char* texts[] = {"12:34:56", "12:34:57"};
        int next = 0;
        const int paintsBefore = h.Counter().Paints();
        for (auto _ : state) {
            h.Clock().SetText(texts[next]);
            next ^= 1;
        }
        if (h.Counter().Paints() - paintsBefore != static_cast<int>(state.iterations())) {
            state.SkipWithError("a SetText did not repaint");
        }
    });
}
BENCHMARK(BM_FaceRepaint)->Args({100, 30})->Args({1920, 240})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
