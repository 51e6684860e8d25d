// The clock's entry point.
#include "clock/ClockApp.h"
#include "platform/Application.h"

namespace {

CClockApp theApp;

BOOL InitInstance()
{
    return theApp.InitInstance();
}

}  // namespace

int main(int argc, char** argv)
{
    return platform::RunApplication(argc, argv, &InitInstance);
}
