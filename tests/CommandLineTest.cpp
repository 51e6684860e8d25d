/*
 * Checks how arguments and typed server entries become validated options, and how those options
 * become the list of sources to ask. Server text is parsed into host, port and NTS flag, written
 * back by ServerOptionText, and paired by position with resolved addresses to give the sources.
 * Entries chosen in the window go through the same server form and a round trip through numbered
 * keys. The later tests hold the usage text in its terminal layout, without the NTS options, and
 * unwrapped for a message box. Expectations that differ with NTS support branch on kNtsBuilt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clock/shown/Texts.h"
#include "clock/window/CommandLine.h"
#include "clock/window/ServerSources.h"

namespace {

using Action = CommandLine::Action;

// A refused text leaves both outputs as they were, so a caller can preset its defaults; an
// accepted one sets both, the port falling back to 123.
TEST(CommandLineTest, ServerForms)
{
    // The invalid rows' host and port are fillers, as the loop below expects the preset values for
    // them. The port rows stand at the edges of the range: 65535 passes, while 0 and 65536 do not.
    // A sign is refused too, so "+123" fails although common number parsers would take it.
    const struct {
        const char* text;
        bool valid;
        const char* host;
        std::uint16_t port;
    } rows[] = {
        {"time.example.org", true, "time.example.org", 123},
        {"time.example.org:1123", true, "time.example.org", 1123},
        {"192.0.2.7", true, "192.0.2.7", 123},
        {"192.0.2.7:65535", true, "192.0.2.7", 65535},
        {"[::1]", true, "::1", 123},
        {"[::1]:4123", true, "::1", 4123},
        {"[2001:db8::7]:123", true, "2001:db8::7", 123},
        {"2001:db8::7", true, "2001:db8::7", 123},  // bare: every colon is the address's
        {"", false, "", 0},
        {":123", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12a", false, "", 0},
        {"host:-1", false, "", 0},
        {"host:+123", false, "", 0},
        {"[::1", false, "", 0},
        {"[]", false, "", 0},
        {"[::1]123", false, "", 0},
        {"[::1]:", false, "", 0},
        {"[host]:123", false, "", 0},  // brackets hold an IPv6 address only
        {"-x", false, "", 0},
        {"two words", false, "", 0},
        {"a/b", false, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Neither preset value occurs in a row, so a parser that wrote its outputs before finding
        // the error, such as the host of "host:0", would fail the two checks below.
        std::string host = "unchanged";
        std::uint16_t port = 7;
        EXPECT_EQ(ParseServerOption(row.text, host, port), row.valid);
        EXPECT_EQ(host, row.valid ? row.host : "unchanged");
        EXPECT_EQ(port, row.valid ? row.port : 7);
    }
}

// "nts:" before any form asks with NTS, its key exchange on 4460 unless
// a port is given; the server is written back as it was given.
TEST(CommandLineTest, NtsServerForms)
{
    // The default port depends on the prefix, and so does what is written back:
    // "nts:time.example.org" has port 4460 and shows none, while "time.example.org:4460" keeps it
    // because 123 is the default there. The port alone does not turn NTS on. The prefix is matched
    // in lower case and once, so what is left of "nts:nts:host" would need "host" to be a port.
    const struct {
        const char* text;
        bool valid;
        const char* host;
        std::uint16_t port;
        bool nts;
        const char* written;
    } rows[] = {
        {"nts:time.example.org", true, "time.example.org", 4460, true, "nts:time.example.org"},
        {"nts:time.example.org:123", true, "time.example.org", 123, true,
         "nts:time.example.org:123"},
        {"nts:[::1]:4461", true, "::1", 4461, true, "nts:[::1]:4461"},
        {"nts:2001:db8::7", true, "2001:db8::7", 4460, true, "nts:2001:db8::7"},
        {"time.example.org", true, "time.example.org", 123, false, "time.example.org"},
        {"time.example.org:4460", true, "time.example.org", 4460, false, "time.example.org:4460"},
        {"nts:", false, "", 0, false, ""},
        {"nts:host:0", false, "", 0, false, ""},
        {"NTS:host", false, "", 0, false, ""},
        {"nts:nts:host", false, "", 0, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ServerOption server;
        EXPECT_EQ(ParseServerOption(row.text, server), row.valid);
        // A refused row has its result alone to check; this overload is not held here to leaving
        // its output untouched, unlike the one taking a host and a port.
        if (!row.valid) {
            continue;
        }
        EXPECT_EQ(server.host, row.host);
        EXPECT_EQ(server.port, row.port);
        EXPECT_EQ(server.nts, row.nts);
        EXPECT_EQ(ServerOptionText(server), row.written);
    }
    // The trust file stands between two servers to show that it belongs to the whole command line
    // and not to the server before it. NTS is a matter of the single server: the first has it, the
    // second has not.
    const CommandLine parsed = ParseCommandLine(
        {"--server", "nts:a.example", "--nts-trust", "/etc/a.pem", "--server", "b.example"});
    // The form with the prefix parses even without NTS, as the rows above have shown by now; the
    // refusal comes a step later, with an error naming the entry.
    if (!kNtsBuilt) {
        // Windows: refused, on the command line and in the servers dialog.
        EXPECT_EQ(parsed.action, Action::kUsageError);
        EXPECT_EQ(parsed.error, "この版は NTS を使えません: nts:a.example");
        EXPECT_EQ(ServerEntriesProblem({"b.example", "nts:a.example"}),
                  "この版は NTS を使えません: nts:a.example");
        // What follows needs a command line that was accepted with an NTS server in it.
        return;
    }
    EXPECT_EQ(ServerEntriesProblem({"b.example", "nts:a.example"}), "");
    ASSERT_EQ(parsed.action, Action::kRun);
    EXPECT_EQ(parsed.ntsTrust, "/etc/a.pem");
    // ASSERT ends the test if the count is off, because the next lines index the vector.
    ASSERT_EQ(parsed.servers.size(), 2u);
    EXPECT_TRUE(parsed.servers[0].nts);
    EXPECT_FALSE(parsed.servers[1].nts);
    EXPECT_EQ(ParseCommandLine({"--nts-trust=/x.pem"}).ntsTrust, "/x.pem");
    // The value can be absent in two ways, at the end of the arguments and as nothing after "=";
    // both give the same error.
    for (const auto& wrong : {std::vector<std::string>{"--nts-trust"},
                              std::vector<std::string>{"--nts-trust="}}) {
        const CommandLine missing = ParseCommandLine(wrong);
        EXPECT_EQ(missing.action, Action::kUsageError);
        EXPECT_EQ(missing.error, "--nts-trust には FILE が要ります");
    }
}

TEST(CommandLineTest, OptionsAndTheirErrors)
{
    using Args = std::vector<std::string>;
    // An empty host in a row means the last argument, used for the name of 253 letters: a pointer
    // into a temporary string would dangle once the table is built. In the kUsageError rows host
    // and port are not looked at. The help and version rows still expect the default server.
    const struct {
        Args arguments;
        Action action;
        const char* host;
        std::uint16_t port;
    } rows[] = {
        {{}, Action::kRun, kTimeServer, kNtpPort},
        {{"--server", "ntp.example:1123"}, Action::kRun, "ntp.example", 1123},
        {{"--server=[::1]:4123"}, Action::kRun, "::1", 4123},
        {{"--help"}, Action::kHelp, kTimeServer, kNtpPort},
        {{"-h"}, Action::kHelp, kTimeServer, kNtpPort},
        {{"--version"}, Action::kVersion, kTimeServer, kNtpPort},
        // Asking for help wins over what follows it, an error or not.
        {{"--help", "--bogus"}, Action::kHelp, kTimeServer, kNtpPort},
        {{"--bogus"}, Action::kUsageError, kTimeServer, kNtpPort},
        {{"server"}, Action::kUsageError, kTimeServer, kNtpPort},
        {{"--server"}, Action::kUsageError, kTimeServer, kNtpPort},
        {{"--server", "a:0"}, Action::kUsageError, kTimeServer, kNtpPort},
        {{"--server="}, Action::kUsageError, kTimeServer, kNtpPort},
        {{"--server", "a", "--server", "b", "--server", "c", "--server", "d", "--server", "e"},
         Action::kUsageError, kTimeServer, kNtpPort},
        {{"--server", "--version"}, Action::kUsageError, kTimeServer, kNtpPort},
        // A DNS name's longest, on every platform, and no longer.
        {{"--server", std::string(253, 'a')}, Action::kRun, "", kNtpPort},
        {{"--server", std::string(254, 'a')}, Action::kUsageError, kTimeServer, kNtpPort},
    };
    for (const auto& row : rows) {
        std::string joined;
        for (const std::string& argument : row.arguments) {
            joined += argument + " ";
        }
        SCOPED_TRACE(joined);
        // The argument after --server is taken as its value even when it looks like an option, so
        // "--server --version" is an error and not a request for the version.
        const CommandLine parsed = ParseCommandLine(row.arguments);
        EXPECT_EQ(parsed.action, row.action);
        // Holds in both directions: a usage error has a text to print, and the other actions have
        // none left over.
        EXPECT_EQ(parsed.action == Action::kUsageError, !parsed.error.empty());
        if (parsed.action != Action::kUsageError) {
            // ASSERT leaves the test before servers[0] could read an empty vector. One server is
            // expected even without --server, since the default fills the list.
            ASSERT_EQ(parsed.servers.size(), 1u);
            EXPECT_EQ(parsed.servers[0].host,
                      *row.host != '\0' ? std::string(row.host) : row.arguments.back());
            EXPECT_EQ(parsed.servers[0].port, row.port);
        }
    }
}

// Up to four servers, in the order given, each named as the user would
// write it.
TEST(CommandLineTest, SeveralServersAreKeptInOrder)
{
    const CommandLine parsed =
        ParseCommandLine({"--server", "a.example", "--server=[::1]:4123", "--server", "127.0.0.1:123",
                          "--server", "b.example:1123"});
    ASSERT_EQ(parsed.action, Action::kRun);
    std::vector<std::string> names;
    for (const ServerOption& server : parsed.servers) {
        names.push_back(ServerOptionText(server));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.example", "[::1]:4123", "127.0.0.1",
                                               "b.example:1123"}));
    // The list holds the default when no server is given, so its size cannot tell one given server
    // from none; serversGiven does.
    EXPECT_TRUE(parsed.serversGiven);
    EXPECT_FALSE(ParseCommandLine({"--on-top"}).serversGiven);
    // The fifth server makes the whole command line an error rather than being dropped.
    const CommandLine fifth = ParseCommandLine(
        {"--server", "a", "--server", "b", "--server", "c", "--server", "d", "--server", "e"});
    EXPECT_EQ(fifth.error, "--server は 4 回までです");
}

// Each address of a name found on several is a source of its own, asked
// alone; the rest ask what was given, looked up at each query.
TEST(CommandLineTest, ANameOnSeveralAddressesIsASourceEach)
{
    // Paired by position with the addresses below: servers[i] was resolved to addresses[i], so
    // both lists have five entries, and a name that was not found holds its place with an empty
    // list.
    const std::vector<ServerOption> servers{
        {"pool.example", 123}, {"one.example", 1123}, {"gone.example", 123},
        {"192.0.2.7", 123}, {"both.example", 4123}};
    const std::vector<std::vector<std::string>> addresses{
        {"192.0.2.1", "192.0.2.2", "2001:db8::3"}, {"192.0.2.4"}, {}, {"192.0.2.7"},
        {"2001:db8::5", "192.0.2.5"}};
    std::vector<std::string> asked;
    // A name is split when it has two or more addresses: pool.example gives three sources and
    // both.example two, with the address as host and the name kept in the label. one.example with
    // its single address and gone.example with none are asked by name, which makes 3 + 1 + 1 + 1 +
    // 2 = 8 sources.
    for (const ServerSource& source : ServerSources(servers, addresses)) {
        asked.push_back(source.host + " " + std::to_string(source.port) + " " + source.name);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "192.0.2.1 123 pool.example (192.0.2.1)",
                         "192.0.2.2 123 pool.example (192.0.2.2)",
                         "2001:db8::3 123 pool.example (2001:db8::3)",
                         "one.example 1123 one.example:1123",
                         "gone.example 123 gone.example",
                         "192.0.2.7 123 192.0.2.7",
                         "2001:db8::5 4123 both.example:4123 (2001:db8::5)",
                         "192.0.2.5 4123 both.example:4123 (192.0.2.5)"}));
}

// One address is one source, however many names or spellings reach it:
// the same server given twice, two names of one address, a pool that
// shares a member with a server given, an NTS name twice. The first to
// reach it keeps it; another port is another server.
TEST(CommandLineTest, AnAddressIsOneSourceHoweverItIsNamed)
{
    const struct {
        const char* what;
        std::vector<ServerOption> servers;
        std::vector<std::vector<std::string>> addresses;
        // Written as "host port name", in the order the sources are expected.
        std::vector<std::string> asked;
    } rows[] = {
        {"one address twice",
         {{"192.0.2.7", 123}, {"192.0.2.7", 123}, {"192.0.2.8", 123}},
         {{"192.0.2.7"}, {"192.0.2.7"}, {"192.0.2.8"}},
         {"192.0.2.7 123 192.0.2.7", "192.0.2.8 123 192.0.2.8"}},
        {"two names of one address, and its spellings",
         {{"a.example", 123}, {"b.example", 123}, {"A.EXAMPLE", 123}, {"192.0.2.7", 123}},
         {{"192.0.2.7"}, {"192.0.2.7"}, {"192.0.2.7"}, {"192.0.2.7"}},
         {"a.example 123 a.example"}},
        {"a pool that shares a member",
         {{"192.0.2.2", 123}, {"pool.example", 123}},
         {{"192.0.2.2"}, {"192.0.2.1", "192.0.2.2", "192.0.2.3"}},
         {"192.0.2.2 123 192.0.2.2", "192.0.2.1 123 pool.example (192.0.2.1)",
          "192.0.2.3 123 pool.example (192.0.2.3)"}},
        {"a name not found, twice in two spellings",
         {{"gone.example", 123}, {"Gone.Example", 123}}, {{}, {}}, {"gone.example 123 gone.example"}},
        {"another port is another server",
         {{"192.0.2.7", 123}, {"192.0.2.7", 1123}}, {{"192.0.2.7"}, {"192.0.2.7"}},
         {"192.0.2.7 123 192.0.2.7", "192.0.2.7 1123 192.0.2.7:1123"}},
        {"an NTS name twice", {{"nts.example", 4460, true}, {"NTS.example", 4460, true}}, {{}, {}},
         {"nts.example 4460 nts:nts.example"}},
        // Its certificate holds the name: asked by it, whatever it resolves to.
        {"an NTS name on two addresses", {{"nts.example", 4460, true}},
         {{"192.0.2.1", "192.0.2.2"}}, {"nts.example 4460 nts:nts.example"}},
    };
    // What keeps a source's standing across windows: its server, whatever the spelling.
    EXPECT_EQ(ServerSourceKey({"A.Example", 123, "A.Example", false}),
              ServerSourceKey({"a.example", 123, "a.example", false}));
    // NTS sets a source apart even at the same host and port, so a standing is not carried from
    // the plain server to the one asked with NTS.
    EXPECT_NE(ServerSourceKey({"a.example", 123, "a.example", false}),
              ServerSourceKey({"a.example", 123, "nts:a.example", true}));
    // The port is part of the key as well, as one host may run two servers.
    EXPECT_NE(ServerSourceKey({"a.example", 123, "a.example", false}),
              ServerSourceKey({"a.example", 124, "a.example:124", false}));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> asked;
        for (const ServerSource& source : ServerSources(row.servers, row.addresses)) {
            asked.push_back(source.host + " " + std::to_string(source.port) + " " + source.name);
        }
        EXPECT_EQ(asked, row.asked);
    }
}

// The servers chosen in the window: kept as typed (less blanks around),
// checked as --server is, blank lines left out.
TEST(CommandLineTest, TheServersChosenInTheWindowAreCheckedAndKept)
{
    // Positions matter below: the options drop the empty second and fourth lines, while the stored
    // values keep them.
    const std::vector<std::string> typed{" pool.example ", "", "[::1]:4123", ""};
    // An empty problem means that the entries can be used.
    EXPECT_EQ(ServerEntriesProblem(typed), "");
    std::vector<std::string> names;
    for (const ServerOption& server : ServerEntriesOptions(typed)) {
        names.push_back(ServerOptionText(server));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"pool.example", "[::1]:4123"}));

    // The map plays the settings store. Keys count from 1, and an empty line is written as an
    // empty value, which would overwrite what an earlier choice had left under that key. The
    // blanks around pool.example are gone before it is stored.
    std::map<std::string, std::string> store;
    for (const auto& [key, value] : ServerEntryValues(typed)) {
        store[key] = value;
    }
    EXPECT_EQ(store, (std::map<std::string, std::string>{{"servers/1", "pool.example"},
                                                         {"servers/2", ""},
                                                         {"servers/3", "[::1]:4123"},
                                                         {"servers/4", ""}}));
    // A key the store does not hold gives nullopt, distinct from a line that was stored empty.
    const auto read = [&store](const std::string& key) -> std::optional<std::string> {
        const auto found = store.find(key);
        return found != store.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
    EXPECT_EQ(KeptServerEntries(read),
              (std::vector<std::string>{"pool.example", "", "[::1]:4123", ""}));

    // For the user in the desktop's language; for stderr in English.
    const struct {
        // A problem names the line by its number counted from 1, gaps included: "A.Example:123" is
        // server 3 although it is the second one filled in. It equals a.example since case does
        // not count and 123 is the default port. The limit of 253 is on the name alone, without
        // "nts:" and the port. That check comes ahead of the one for NTS support, so its row reads
        // the same on a build without NTS.
        std::vector<std::string> entries;
        const char* problem;
        const char* logged;
    } rows[] = {
        {{"", "", "", ""}, "", ""},
        {{"host:0", "", "", ""}, "サーバー 1: \"host:0\" は HOST[:PORT] ではありません",
         "server 1: \"host:0\" is not HOST[:PORT]"},
        {{"a.example", "[::1", "", ""}, "サーバー 2: \"[::1\" は HOST[:PORT] ではありません",
         "server 2: \"[::1\" is not HOST[:PORT]"},
        {{"a", "b", "c", "d", "e"}, "時刻サーバーは 4 つまでです", "more than 4 time servers"},
        {{"a.example", "", "A.Example:123", ""}, "サーバー 3 はサーバー 1 と同じです",
         "server 3 is server 1 again"},
        {{"", "nts:" + std::string(254, 'a') + ":4460", "", ""}, "サーバー 2: 名前は 253 文字までです",
         "server 2: a name has at most 253 characters"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ServerEntriesProblem(row.entries), row.problem);
        // The log text is made from the issue and not from the translated problem, so stderr stays
        // in English whatever the desktop's language.
        EXPECT_EQ(ServerEntriesLogText(ServerEntriesIssueOf(row.entries)), row.logged);
        // One bad entry empties the whole list: "a.example" beside "[::1" is not returned alone.
        // The first row is empty for another reason, having nothing but blank lines.
        EXPECT_TRUE(ServerEntriesOptions(row.entries).empty());
    }
}

TEST(CommandLineTest, TheFlagsGoWithAnyServer)
{
    using Args = std::vector<std::string>;
    // A flag is off until named, and naming it twice is the same as once. Flags may stand before
    // or after --server and its value.
    const struct {
        Args arguments;
        bool daylightSaving;
        bool onTop;
        bool verbose;
    } rows[] = {
        {{}, false, false, false},
        {{"--daylight-saving"}, true, false, false},
        {{"--on-top"}, false, true, false},
        {{"--on-top", "--server", "a", "--daylight-saving"}, true, true, false},
        {{"--on-top", "--on-top"}, false, true, false},
        {{"--server", "a", "--verbose"}, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.size());
        const CommandLine parsed = ParseCommandLine(row.arguments);
        EXPECT_EQ(parsed.action, CommandLine::Action::kRun);
        EXPECT_EQ(parsed.daylightSaving, row.daylightSaving);
        EXPECT_EQ(parsed.onTop, row.onTop);
        EXPECT_EQ(parsed.verbose, row.verbose);
    }
    // An abbreviation is not completed to the full option, and a flag takes no value, not even
    // "=1".
    EXPECT_EQ(ParseCommandLine({"--daylight"}).action, CommandLine::Action::kUsageError);
    EXPECT_EQ(ParseCommandLine({"--on-top=1"}).action, CommandLine::Action::kUsageError);
}

TEST(CommandLineTest, TheProgramIsNamedAsItWasStarted)
{
    // Both kinds of separator count, whatever the platform, and the extension stays.
    EXPECT_EQ(ProgramNameOf("/usr/bin/sntp-clock"), "sntp-clock");
    EXPECT_EQ(ProgramNameOf("C:\\Tools\\clock.exe"), "clock.exe");
    EXPECT_EQ(ProgramNameOf("sntp-clock"), "sntp-clock");
    // The lines after the first align under the program's name.
    const std::string synopsis = "使い方: sntp-clock [--server [nts:]HOST[:PORT]]... "
                                 "[--nts-trust FILE]\n"
                                 "                   [--daylight-saving] [--on-top] [--verbose]\n"
                                 "        sntp-clock --help | --version\n";
    // rfind with position 0 can match at the start alone, so this tests for a prefix. Where NTS is
    // not built the expected synopsis goes through WithoutNtsOptions, whose own result is checked
    // in the next test.
    EXPECT_EQ(UsageText("sntp-clock").rfind(kNtsBuilt ? synopsis : WithoutNtsOptions(synopsis), 0),
              0u);
    // The major number is fixed here, so a release numbered 2 needs this line changed.
    EXPECT_EQ(VersionText("sntp-clock").rfind("sntp-clock 1.", 0), 0u);
}

// A build without NTS offers none: its usage leaves out the "nts:" form
// and --nts-trust, and keeps every other line.
TEST(CommandLineTest, TheUsageOfABuildWithoutNtsLeavesItOut)
{
    // The whole usage, as a build with NTS gives it.
    const std::string program = "clock.exe";
    // Fills the template in the order of its arguments: the name, as many blanks as the name is
    // long (9 for clock.exe) to indent the lines below it, the default server and the limit of
    // servers. Built here rather than by UsageText, it has the NTS options whatever the build.
    const std::string usage =
        Filled(CLOCK_TEXT(USAGE), {program, std::string(program.size(), ' '), kTimeServer,
                                   std::to_string(kMaxTimeServers)});
    // Stripped whatever the build, so a build with NTS tests the stripping as well.
    const std::string plain = WithoutNtsOptions(usage);
    EXPECT_EQ(UsageText(program), kNtsBuilt ? usage : plain);
    // The first synopsis line loses "[nts:]" and "[--nts-trust FILE]" with the blank before it,
    // but remains a line, so the synopsis adds nothing to the five lines counted at the end.
    EXPECT_EQ(plain.rfind("使い方: clock.exe [--server HOST[:PORT]]...\n"
                          "                  [--daylight-saving] [--on-top] [--verbose]\n",
                          0),
              0u)
        << plain;
    // find respects letter case, hence a search for both spellings.
    EXPECT_EQ(plain.find("nts"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("NTS"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Network Time Security"), std::string::npos) << plain;
    // Pieces of the lines that stay; a cut that ran too far would take one of them along.
    for (const char* kept : {"  --server HOST[:PORT]", "  --daylight-saving", "  --on-top",
                             "  --help", "  --version", "書かなければ 123)"}) {
        EXPECT_NE(plain.find(kept), std::string::npos) << kept;
    }
    // Five lines fewer: the two options, of three lines and two.
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n')
                  - std::count(plain.begin(), plain.end(), '\n'),
              5);
}

}  // namespace

namespace {

// What a message box shows: its own wrapping, so no line breaks of the
// terminal's within a paragraph, and each option on a line of its own.
TEST(CommandLineTest, TheUsageUnwrappedForABox)
{
    // A line break becomes a blank between Latin words ("One" and "two.") and nothing between
    // Japanese characters (表示 and し), as Japanese is written without blanks. The break stays after
    // a synopsis line, an error line and an empty line. An option moves to the start of its line
    // and its description to the next, after a tab, so the layout does not need a fixed-width
    // font.
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"Usage: a\n\nOne\ntwo.\n  --x   do\n        it\n", "Usage: a\n\nOne two.\n--x\n\tdo it\n"},
        {"Usage: a [--x]\n       a --y\n", "Usage: a [--x]\na --y\n"},
        {"a 1.0.0\n", "a 1.0.0\n"},
        {"a: unknown option: -q\nUsage: a\n", "a: unknown option: -q\nUsage: a\n"},
        {"a\n\n表示\nし、SNTP で\n合わせる\n  --x  一\n       二 and\n       three\n",
         "a\n\n表示し、SNTP で合わせる\n--x\n\t一二 and three\n"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UnwrappedText(row.text), row.expected);
    }
    const std::string usage = UnwrappedText(UsageText("clock.exe"));
    // The text up to the first empty line is the synopsis; its last line break belongs to the
    // "\n\n" that was found, so the expected text ends without one.
    EXPECT_EQ(usage.substr(0, usage.find("\n\n")),
              std::string("使い方: clock.exe [--server ") + (kNtsBuilt ? "[nts:]" : "")
                  + "HOST[:PORT]]..." + (kNtsBuilt ? " [--nts-trust FILE]" : "") + "\n"
                  + "[--daylight-saving] [--on-top] [--verbose]\n"
                  + "clock.exe --help | --version");
    // The expected text runs from the server's name to the limit of four without a line break, and
    // the break before --server shows that the option begins a line.
    EXPECT_NE(usage.find("\n--server HOST[:PORT]\n\t" + std::string(kTimeServer)
                         + " の代わりにこの時刻サーバーに問い合わせる(名前、IPv4 アドレスまたは "
                           "[IPv6] アドレス。ポートを書かなければ 123)。4 つまで書け、"),
              std::string::npos)
        << usage;
    // Two options in a row: the second starts right after the first's description, with no empty
    // line between them.
    EXPECT_NE(usage.find("\n--help\n\tこれを表示して終わる\n--version\n\tバージョンを表示して終わる\n"),
              std::string::npos)
        << usage;
}

}  // namespace
