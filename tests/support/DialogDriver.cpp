#include "tests/support/DialogDriver.h"

#include <QCoreApplication>
#include <QTimer>

#include "clock/window/ClockApp.h"
#include "platform/Application.h"
#include "tests/support/RecordingSoundPlayer.h"

ClockParts SimulatedParts(SimulatedClocks& clocks, OffsetSource& source)
{
    ClockParts parts;
    parts.now = [&clocks] { return clocks.Now(); };
    parts.steady = [&clocks] { return clocks.Steady(); };
    parts.offsets = {&source};
    parts.schedule = [] { return LoadedSchedule(); };
    // No schedule, so nothing plays.
    static RecordingSoundPlayer silent(false);
    parts.sound = &silent;
    parts.zone = ZoneSource{&platform::ZoneStandardBiasMinutesAt, &platform::ZoneBiasMinutesAt};
    return parts;
}

ClockOptions QuickBursts(unsigned queriesPerSync)
{
    ClockOptions options;
    options.burst.queries = queriesPerSync;
    options.burst.spacing = std::chrono::milliseconds(0);
    return options;
}

ClockParts BuiltInParts()
{
    static SntpOffsetSource server(kTimeServer, kNtpPort, timekeeping::kQueryLimitMilliseconds);
    return ProgramParts({&server}, {kTimeServer});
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
