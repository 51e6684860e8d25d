// The clock's entry point: the shipped build of the program.
#include "clock/window/ClockApp.h"

int main(int argc, char** argv)
{
    return RunClockProgram(argc, argv, ClockBuild());
}
