// For the tests only: the clock with a UTC clock the tests set ahead and
// back (ShiftedUtc.h), to watch it keep such steps off its face.
#include "clock/window/ClockApp.h"
#include "clock/window/ShiftedUtc.h"

int main(int argc, char** argv)
{
    ClockBuild build;
    build.utcNow = &ShiftedUtcNow;
    return RunClockProgram(argc, argv, build);
}
