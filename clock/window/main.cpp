// The clock's entry point: the command line first, then the window.
#include <string>
#include <vector>

#include "clock/shown/Texts.h"
#include "clock/window/ClockApp.h"
#include "clock/window/ClockDlg.h"
#include "clock/window/ClockTemplate.h"
#include "clock/window/CommandLine.h"
#include "platform/Application.h"
#include "platform/Texts.h"
#include "res/resource.h"

// Hourly. The tests build a clock that asks every few seconds, to watch a
// resynchronisation happen.
#ifndef CLOCK_RESYNC_MILLISECONDS
#define CLOCK_RESYNC_MILLISECONDS kResyncMilliseconds
#endif

// The system's UTC clock. The tests build a clock whose UTC clock they set
// ahead and back, to watch the clock keep such steps off its face.
#ifdef CLOCK_SHIFTED_UTC
#include "clock/window/ShiftedUtc.h"
#define CLOCK_UTC_NOW ShiftedUtcNow
#else
#define CLOCK_UTC_NOW CNtpTime::Now
#endif

namespace {

CClockApp theApp(CLOCK_RESYNC_MILLISECONDS, &CLOCK_UTC_NOW);

bool InitInstance()
{
    return theApp.InitInstance();
}

// Exit codes of the command line's own answers.
constexpr int kExitUsageError = 2;

}  // namespace

int main(int argc, char** argv)
{
    UseTextSource(TextSource{&platform::TranslatedText, &platform::LongDateText});
    const std::string program = ProgramNameOf(argc > 0 ? argv[0] : "");
    const CommandLine options =
        ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    const auto show = [](const std::string& text, bool isError) {
        platform::ShowCommandLineText(
            platform::CommandLineText{text, isError, UnwrappedText(text), CLOCK_TEXT(CLOCK_CAPTION)});
    };
    switch (options.action) {
    case CommandLine::Action::kHelp:
        show(UsageText(program), false);
        return 0;
    case CommandLine::Action::kVersion:
        show(VersionText(program), false);
        return 0;
    case CommandLine::Action::kUsageError:
        show(program + ": " + options.error + "\n" + UsageText(program), true);
        return kExitUsageError;
    case CommandLine::Action::kRun:
        break;
    }
    theApp.UseCommandLine(options, program);
    return platform::RunApplication(argc, argv, ClockApplicationId(), &InitInstance);
}
