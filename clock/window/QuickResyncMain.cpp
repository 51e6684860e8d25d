// For the tests only: the clock asking its server every 4 s, to watch a
// resynchronisation happen.
#include "clock/window/ClockApp.h"

int main(int argc, char** argv)
{
    ClockBuild build;
    build.resyncMilliseconds = 4000;
    return RunClockProgram(argc, argv, build);
}
