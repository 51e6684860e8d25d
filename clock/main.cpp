// The clock's entry point.
#include "clock/ClockApp.h"
#include "clock/ClockDlg.h"
#include "platform/Application.h"

// Hourly. The tests build a clock that asks every few seconds, to watch a
// resynchronisation happen.
#ifndef CLOCK_RESYNC_MILLISECONDS
#define CLOCK_RESYNC_MILLISECONDS kResyncMilliseconds
#endif

namespace {

CClockApp theApp(CLOCK_RESYNC_MILLISECONDS);

BOOL InitInstance()
{
    return theApp.InitInstance();
}

}  // namespace

int main(int argc, char** argv)
{
    return platform::RunApplication(argc, argv, &InitInstance);
}
