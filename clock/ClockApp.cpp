#include "clock/ClockApp.h"

#include "clock/AlarmSchedule.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "res/resource.h"

ClockSources ProgramSources(OffsetSource& server, unsigned resyncMilliseconds)
{
    ClockSources sources;
    sources.now = &CNtpTime::Now;
    sources.steady = &ReadSteadyClocks;
    sources.offsets = &server;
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
    SntpOffsetSource server(m_options.host, m_options.port, timekeeping::kQueryLimitMilliseconds,
                            m_utcNow);
    ClockSources sources = ProgramSources(server, m_resyncMilliseconds);
    sources.now = m_utcNow;
    sources.serverName = m_options.host;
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
