#include "tests/support/DialogDriver.h"

#include <QCoreApplication>
#include <QTimer>

#include "clock/window/ClockApp.h"
#include "platform/Application.h"
#include "tests/support/RecordingSoundPlayer.h"

ClockSources SimulatedSources(SimulatedClocks& clocks, OffsetSource& source,
                              unsigned queriesPerSync)
{
    ClockSources sources;
    sources.now = [&clocks] { return clocks.Now(); };
    sources.steady = [&clocks] { return clocks.Steady(); };
    sources.offsets = {&source};
    sources.schedule = [] { return AlarmMap(); };
    // No schedule, so nothing plays.
    static RecordingSoundPlayer silent(false);
    sources.sound = &silent;
    sources.zone = ZoneSource{&platform::ZoneStandardBiasMinutesAt, &platform::ZoneBiasMinutesAt};
    sources.resyncMilliseconds = kResyncMilliseconds;
    sources.burst.queries = queriesPerSync;
    sources.burst.spacing = std::chrono::milliseconds(0);
    return sources;
}

ClockSources BuiltInSources()
{
    static SntpOffsetSource server(kTimeServer, kNtpPort, timekeeping::kQueryLimitMilliseconds);
    return ProgramSources({&server}, {kTimeServer}, kResyncMilliseconds);
}

void RunDialog(CClockDlg& clock, const std::function<void()>& body)
{
    // A timer's event, not a posted one: Qt holds back in a nested loop the
    // posted events queued behind the one being delivered, which would keep
    // the window's notifications from the body's loops.
    QTimer::singleShot(1, [&clock, body] {
        body();
        clock.OnCancel();
    });
    clock.DoModal();
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool SyncToTheEnd(CClockDlg& clock)
{
    clock.OnTimer(ID_TIMER_RESYNC);
    return PumpUntil([&clock] { return !clock.SynchronizationPending(); },
                     std::chrono::seconds(20));
}
