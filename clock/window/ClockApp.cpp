/*
 * Takes the program from its command line to its exit code. RunClockProgram answers help, version
 * and usage errors itself, and otherwise has the platform run CClockApp::InitInstance. That starts
 * the sockets and then loops: it picks the servers to ask, looks up their addresses, makes a
 * source for each and shows the clock as a modal dialog, going round again when the dialog asks to
 * be reopened. The settings and the servers' standings live outside the loop and outlast each
 * window, while the sources and parts are made anew for each.
 */
#include "clock/window/ClockApp.h"

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "clock/alarms/AlarmSchedule.h"
#include "clock/shown/Texts.h"
#include "clock/sync/BurstPlan.h"
#include "clock/sync/ServerOffsetSource.h"
#include "clock/sync/SyncDriver.h"
#include "clock/window/ClockTemplate.h"
#include "clock/window/ServerSources.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "platform/Texts.h"
#include "res/resource.h"

// The parts hold plain pointers to the sources, so the caller must keep the sources alive for as
// long as the parts are in use. Servers and names belong together by index. InitInstance puts its
// own clock in place of now.
ClockParts ProgramParts(std::vector<OffsetSource*> servers, std::vector<std::string> names)
{
    ClockParts parts;
    parts.now = &CNtpTime::Now;
    parts.steady = &ReadSteadyClocks;
    parts.offsets = std::move(servers);
    parts.serverNames = std::move(names);
    parts.schedule = &LoadScheduleReportingSkips;
    parts.sound = &platform::SystemSoundPlayer();
    parts.zone = ZoneSource{&platform::ZoneStandardBiasMinutesAt, &platform::ZoneBiasMinutesAt};
    return parts;
}

namespace {

// The lookup at start-up is short: a name that takes longer stays one
// source, looked up again at each of its queries.
constexpr std::uint32_t kStartUpLookupMilliseconds = 1000;

// Each server's addresses, the names looked up together; an NTS server's
// name stays one source, and is not looked up here.
std::vector<ServerSource> StartUpSources(const std::vector<ServerOption>& servers)
{
    // Asked to end meanwhile, the lookups are cut short.
    std::atomic<bool> abandon{false};
    // Declared after abandon on purpose: the futures are destroyed first, and a future from
    // std::async waits for its thread, so no lookup is left reading a flag that is gone.
    std::vector<std::future<std::vector<std::string>>> lookups;
    for (const ServerOption& server : servers) {
        // With launch::async the lookups run side by side, so four slow names share about one
        // limit of 1000 ms instead of adding up to 4000. The policy matters to the wait below too:
        // a deferred task would never report ready, and that loop would not end. The server is
        // copied into the thread, the flag shared.
        lookups.push_back(std::async(std::launch::async, [server, &abandon] {
            std::vector<SocketAddress> found;
            std::vector<std::string> texts;
            // An NTS server, or a name not found in time, gives an empty list and no error.
            if (!server.nts
                && ResolveServerWithin(server.host.c_str(), server.port, found,
                                       kStartUpLookupMilliseconds, &abandon)
                    == Lookup::kFound) {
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
        // The wait is cut into slices of kGiveUpLatency so that a request to quit is noticed
        // between them. Once set, the flag stays set for the lookups still to be collected.
        while (lookup.wait_for(SyncDriver::kGiveUpLatency) != std::future_status::ready) {
            abandon = abandon || platform::QuitRequested();
        }
        // Collected in the order asked, empty lists included, so that addresses[i] belongs to
        // servers[i].
        addresses.push_back(lookup.get());
    }
    return ServerSources(servers, addresses);
}

// Exit codes of the command line's own answers.
constexpr int kExitUsageError = 2;

}  // namespace

CClockApp::CClockApp(const ClockBuild& build, CommandLine options, std::string program)
    : m_build(build), m_options(std::move(options)), m_program(std::move(program))
{
}

// Both returns give false, after a failed start and after the clock was closed alike: the whole
// run happens inside DoModal, and nothing is left to do afterwards.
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
    // Each server's standing (its requests, its stop, its slowed period)
    // holds for the whole run, across every window the servers chosen in
    // one open: by what each query asks.
    std::map<std::string, TimeKeeper::Standing> standings;
    for (;;) {
        // Read again on each round, since the window just closed may have changed the choice.
        // Without settings the list stays empty.
        std::vector<std::string> kept;
        if (settings != nullptr) {
            kept = KeptServerEntries(
                [&settings](const std::string& key) { return settings->Read(key); });
        }
        std::vector<ServerOption> asked = m_options.servers;
        // Servers given on the command line win over the kept ones. Kept entries with an issue are
        // reported and set aside as a whole, and an empty choice changes nothing; in both cases
        // the options' own servers are asked.
        if (!m_options.serversGiven) {
            if (const ServerEntriesIssue issue = ServerEntriesIssueOf(kept);
                issue.kind != ServerEntriesIssue::Kind::kNone) {
                platform::ReportDiagnostic("settings: " + ServerEntriesLogText(issue)
                                           + "; the built-in server is asked");
            } else if (std::vector<ServerOption> chosen = ServerEntriesOptions(kept);
                       !chosen.empty()) {
                asked = std::move(chosen);
            }
        }
        // This list owns the sources, and offsets only points to them. The dialog is declared
        // later in the same round, so it is destroyed before the sources it uses.
        std::vector<std::unique_ptr<OffsetSource>> servers;
        std::vector<OffsetSource*> offsets;
        std::vector<std::string> names;
        std::vector<std::string> asks;  // each one's key among the standings
        for (const ServerSource& source : StartUpSources(asked)) {
            std::unique_ptr<OffsetSource> server =
                MakeServerOffsetSource(source.host, source.port, source.nts, m_options.ntsTrust,
                                       timekeeping::kQueryLimitMilliseconds, m_build.utcNow);
            // A source that could not be made is left out of all four lists at once, which keeps
            // an index pointing to the same server in each.
            if (server != nullptr) {
                offsets.push_back(server.get());
                names.push_back(source.name);
                asks.push_back(ServerSourceKey(source));
                servers.push_back(std::move(server));
            }
        }
        ClockParts parts = ProgramParts(offsets, names);
        parts.now = m_build.utcNow;
        parts.settings = settings.get();
        // Each source gets an entry, empty when it was not asked before in this run, so that the
        // standings line up with the offsets.
        for (const std::string& ask : asks) {
            const auto found = standings.find(ask);
            parts.standings.push_back(found != standings.end()
                                          ? std::optional<TimeKeeper::Standing>(found->second)
                                          : std::nullopt);
        }
        ClockOptions chosen;
        chosen.resyncMilliseconds = m_build.resyncMilliseconds;
        chosen.daylightSaving = m_options.daylightSaving;
        chosen.onTop = m_options.onTop;
        chosen.verbose = m_options.verbose;
        chosen.programName = m_program;
        chosen.keptServers = kept;
        chosen.serversFromCommandLine = m_options.serversGiven;
        CClockDlg dialog(std::move(parts), std::move(chosen));
        // It opens again, its parts made anew, when the servers chosen in
        // it changed.
        if (dialog.DoModal() != kReopenResult) {
            return false;
        }
        const std::vector<TimeKeeper::Standing> ended = dialog.Standings();
        // Stored by key and not by position, as the next round may list other servers or another
        // order. A server sent 30 requests within the hour starts the next window with those 30
        // counted against kMaxRequestsPerHour, 32, and one dropped now finds its standing again if
        // chosen later.
        for (std::size_t server = 0; server < ended.size() && server < asks.size(); ++server) {
            standings[asks[server]] = ended[server];
        }
    }
}

int RunClockProgram(int argc, char** argv, const ClockBuild& build)
{
    // Set before anything else, since the usage text, the caption and the messages below are
    // looked up through it.
    UseTextSource(TextSource{&platform::TranslatedText, &platform::LongDateText});
    const std::string program = ProgramNameOf(argc > 0 ? argv[0] : "");
    // With argc 3 this passes arguments 1 and 2. With argc 0 the range is empty, and argv[0] is
    // not read above.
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
        // The error comes first and the usage after it, marked as an error, and the exit code is 2
        // where help and version give 0.
        show(program + ": " + options.error + "\n" + UsageText(program), true);
        return kExitUsageError;
    case CommandLine::Action::kRun:
        break;
    }
    CClockApp app(build, options, program);
    // The lambda refers to app on this stack frame, which lasts until RunApplication returns.
    return platform::RunApplication(argc, argv, ClockApplicationId(),
                                    [&app] { return app.InitInstance(); });
}
