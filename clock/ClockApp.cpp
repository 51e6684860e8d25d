#include "clock/ClockApp.h"

#include <memory>
#include <vector>

#include "clock/AlarmSchedule.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "res/resource.h"

ClockSources ProgramSources(OffsetSource& server, unsigned resyncMilliseconds)
{
    ClockSources sources;
    sources.now = &CNtpTime::Now;
    sources.steady = &ReadSteadyClocks;
    sources.offsets = {&server};
    sources.serverNames = {kTimeServer};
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
    for (const ServerOption& option : m_options.servers) {
        servers.push_back(std::make_unique<SntpOffsetSource>(
            option.host, option.port, timekeeping::kQueryLimitMilliseconds, m_utcNow));
    }
    ClockSources sources = ProgramSources(*servers.front(), m_resyncMilliseconds);
    sources.offsets.clear();
    sources.serverNames.clear();
    for (std::size_t i = 0; i < servers.size(); ++i) {
        sources.offsets.push_back(servers[i].get());
        sources.serverNames.push_back(ServerOptionText(m_options.servers[i]));
    }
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
