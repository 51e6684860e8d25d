// The clock's command line, read before any window exists:
//
//   sntp-clock [--server [nts:]HOST[:PORT]]... [--nts-trust FILE]
//              [--daylight-saving] [--on-top] [--verbose]
//   sntp-clock --help | --version
//
// HOST is a name, an IPv4 address, or an IPv6 address in brackets
// ("[2001:db8::1]:123"); an IPv6 address without a port may go bare.
// "nts:" asks the server with Network Time Security, PORT being its key
// exchange's (4460 unless given), where the build has NTS.
// --server may be given up to kMaxTimeServers times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clock/sync/TimeServer.h"

// Whether this build speaks NTS, as the build chose (clock/sync/CMakeLists.txt).
constexpr bool kNtsBuilt = CLOCK_NTS != 0;
constexpr std::uint16_t kNtsKeyExchangePort = 4460;

struct ServerOption {
    std::string host = kTimeServer;
    std::uint16_t port = kNtpPort;  // the key exchange's for NTS
    bool nts = false;
};

struct CommandLine {
    enum class Action { kRun, kHelp, kVersion, kUsageError };
    Action action = Action::kRun;
    // The servers asked, in the order given; the built-in one alone when
    // none is.
    std::vector<ServerOption> servers{ServerOption()};
    bool serversGiven = false;  // by --server, over those kept in the settings
    bool daylightSaving = false;  // the zone's wall-clock time, not its standard time
    bool onTop = false;           // the window kept above others
    bool verbose = false;         // a line a second's frame on stderr
    std::string ntsTrust;         // certificates NTS trusts; empty: the system's
    std::string error;            // what was wrong, for kUsageError
};

// arguments: the command line without the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// "HOST", "HOST:PORT", "[IPV6]", "[IPV6]:PORT" or a bare IPv6 address;
// false when text is none of them or the port is not 1 to 65535.
bool ParseServerOption(const std::string& text, std::string& host, std::uint16_t& port);
// The same, or any of them after "nts:" (its port 4460 unless given).
bool ParseServerOption(const std::string& text, ServerOption& server);

// The longest name of a server, on every platform: a DNS name's longest,
// beyond any address's.
constexpr std::size_t kMaxHostLength = 253;

// The rules a server given must meet, the same for --server and for the
// servers chosen in the window: its place among those given (from 0) is
// within kMaxTimeServers, its text is a server whose name is at most
// kMaxHostLength, and NTS is built when it asks for NTS. kFits with server
// set; each caller words the others.
enum class ServerFit { kFits, kTooMany, kNotAServer, kTooLong, kNoNts };
ServerFit FitServer(const std::string& text, std::size_t place, ServerOption& server);

// The server as the user would write it: "HOST", or with its port when
// not the default ("HOST:PORT", "[IPV6]:PORT"), after "nts:" for NTS.
std::string ServerOptionText(const ServerOption& server);

// The usage, for --help and after a usage error; a build without NTS
// leaves NTS out of it.
std::string UsageText(const std::string& program);
// usage less its NTS: the "nts:" form of --server and --nts-trust, in the
// synopsis and as options.
std::string WithoutNtsOptions(const std::string& usage);
// text as a box that wraps its own lines shows it best: the lines of the
// first paragraph (the usage) each as they are, less their indent; in the
// others an option ("  --NAME …") starts a line and its description the
// next, behind a tab, and every other line continues the one before:
// after a space, or none where Japanese meets the break.
//
//   UnwrappedText("Usage: a\n\nOne\ntwo.\n  --x   do\n        it\n")
//       == "Usage: a\n\nOne two.\n--x\n\tdo it\n"
std::string UnwrappedText(const std::string& text);
// "NAME VERSION", for --version.
std::string VersionText(const std::string& program);
// The program's name as it was started: argv[0] without its folders.
std::string ProgramNameOf(const std::string& argv0);
