#include "clock/window/ClockApp.h"

#include <future>
#include <memory>
#include <vector>

#include "clock/alarms/AlarmSchedule.h"
#include "clock/sync/BurstPlan.h"
#ifdef CLOCK_NTS
#include "clock/sync/NtsOffsetSource.h"
#endif
#include "clock/shown/Texts.h"
#include "clock/window/ServerSources.h"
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

namespace {

// The lookup at start-up is short: a name that takes longer stays one
// source, looked up again at each of its queries.
constexpr std::uint32_t kStartUpLookupMilliseconds = 1000;

// Each server's addresses, the names looked up together; an NTS server's
// name stays one source, and is not looked up here.
std::vector<ServerSource> StartUpSources(const std::vector<ServerOption>& servers)
{
    std::vector<std::future<std::vector<std::string>>> lookups;
    for (const ServerOption& server : servers) {
        lookups.push_back(std::async(std::launch::async, [server] {
            std::vector<SocketAddress> found;
            std::vector<std::string> texts;
            if (!server.nts && ResolveServerWithin(server.host.c_str(), server.port, found,
                                    kStartUpLookupMilliseconds, nullptr)) {
                for (const SocketAddress& address : found) {
                    std::string text = AddressText(address);
                    if (!text.empty()) {
                        texts.push_back(std::move(text));
                    }
                }
            }
            return texts;
        }));
    }
    std::vector<std::vector<std::string>> addresses;
    for (std::future<std::vector<std::string>>& lookup : lookups) {
        addresses.push_back(lookup.get());
    }
    return ServerSources(servers, addresses);
}

}  // namespace

CClockApp::CClockApp(unsigned resyncMilliseconds, CNtpTime (*utcNow)())
    : m_resyncMilliseconds(resyncMilliseconds), m_utcNow(utcNow)
{
}

void CClockApp::UseCommandLine(const CommandLine& options, const std::string& program)
{
    m_options = options;
    m_program = program;
}

bool CClockApp::InitInstance()
{
    if (!platform::StartSockets()) {
        platform::ShowMessageBox(IDP_SOCKETS_INIT_FAILED,
                                 ClockText(IDP_SOCKETS_INIT_FAILED, SOCKETS_INIT_FAILED_TEXT));
        return false;
    }
    const std::unique_ptr<platform::Settings> settings =
        platform::OpenSettings([](const std::string& problem) {
            platform::ReportDiagnostic("settings: " + problem);
        });
    // Until the window ends for good: it opens again when the servers
    // chosen in it changed.
    for (;;) {
        std::vector<std::string> kept;
        if (settings != nullptr) {
            kept = KeptServerEntries(
                [&settings](const std::string& key) { return settings->Read(key); });
        }
        std::vector<ServerOption> asked = m_options.servers;
        if (!m_options.serversGiven) {
            if (const std::string problem = ServerEntriesProblem(kept); !problem.empty()) {
                platform::ReportDiagnostic("settings: " + problem + "; the built-in server is asked");
            } else if (std::vector<ServerOption> chosen = ServerEntriesOptions(kept);
                       !chosen.empty()) {
                asked = std::move(chosen);
            }
        }
        std::vector<std::unique_ptr<OffsetSource>> servers;
        std::vector<OffsetSource*> offsets;
        std::vector<std::string> names;
        for (const ServerSource& source : StartUpSources(asked)) {
#ifdef CLOCK_NTS
            if (source.nts) {
                servers.push_back(std::make_unique<NtsOffsetSource>(
                    source.host, source.port, m_options.ntsTrust,
                    timekeeping::kQueryLimitMilliseconds, m_utcNow));
            }
#endif
            if (!source.nts) {
                servers.push_back(std::make_unique<SntpOffsetSource>(
                    source.host, source.port, timekeeping::kQueryLimitMilliseconds, m_utcNow));
            }
            offsets.push_back(servers.back().get());
            names.push_back(source.name);
        }
        ClockSources sources = ProgramSources(offsets, names, m_resyncMilliseconds);
        sources.now = m_utcNow;
        sources.daylightSaving = m_options.daylightSaving;
        sources.settings = settings.get();
        sources.onTop = m_options.onTop;
        sources.programName = m_program;
        sources.keptServers = kept;
        sources.serversFromCommandLine = m_options.serversGiven;
        CClockDlg dialog(sources);
        if (dialog.DoModal() != kReopenResult) {
            break;
        }
    }
    return false;
}
