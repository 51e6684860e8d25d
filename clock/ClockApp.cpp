#include "clock/ClockApp.h"

#include <memory>
#include <vector>

#include "clock/AlarmSchedule.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "res/resource.h"

ClockSources ProgramSources(std::vector<OffsetSource*> servers, std::vector<std::string> names,
                            unsigned resyncMilliseconds)
{
    ClockSources sources;
    sources.now = &CNtpTime::Now;
    sources.steady = &ReadSteadyClocks;
    sources.offsets = std::move(servers);
    sources.serverNames = std::move(names);
    sources.schedule = &LoadScheduleReportingSkips;
    sources.sound = &platform::SystemSoundPlayer();
    sources.zone = ZoneSource{&platform::ZoneStandardBiasMinutesAt, &platform::ZoneBiasMinutesAt};
    sources.resyncMilliseconds = resyncMilliseconds;
    return sources;
}

CClockApp::CClockApp(unsigned resyncMilliseconds, CNtpTime (*utcNow)())
    : m_resyncMilliseconds(resyncMilliseconds), m_utcNow(utcNow)
{
}

void CClockApp::UseCommandLine(const CommandLine& options)
{
    m_options = options;
}

BOOL CClockApp::InitInstance()
{
    if (!platform::StartSockets()) {
        platform::ShowMessageBox(IDP_SOCKETS_INIT_FAILED, SOCKETS_INIT_FAILED_TEXT);
        return FALSE;
    }
    std::vector<std::unique_ptr<SntpOffsetSource>> servers;
    std::vector<OffsetSource*> asked;
    std::vector<std::string> names;
    for (const ServerOption& option : m_options.servers) {
        servers.push_back(std::make_unique<SntpOffsetSource>(
            option.host, option.port, timekeeping::kQueryLimitMilliseconds, m_utcNow));
        asked.push_back(servers.back().get());
        names.push_back(ServerOptionText(option));
    }
    ClockSources sources = ProgramSources(asked, names, m_resyncMilliseconds);
    sources.now = m_utcNow;
    sources.daylightSaving = m_options.daylightSaving;
    const std::unique_ptr<platform::Settings> settings =
        platform::OpenSettings([](const std::string& problem) {
            platform::ReportDiagnostic("settings: " + problem);
        });
    sources.settings = settings.get();
    sources.onTop = m_options.onTop;
    CClockDlg dialog(sources);
    dialog.DoModal();
    return FALSE;
}
