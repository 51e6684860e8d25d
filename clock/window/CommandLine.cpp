/*
 * Reads the clock's arguments into a CommandLine, and formats servers, usage and version back into
 * text. Each server given goes through FitServer, which relies on ParseServerOption and, below it,
 * ParseServer and ParsePort; these write their outputs only on success. The first error ends the
 * parse, and the caller learns of it from action and error. The usage passes through
 * WithoutNtsOptions where NTS is not built, and UnwrappedText reshapes such a text for a box that
 * wraps its own lines.
 */
#include "clock/window/CommandLine.h"

#include <algorithm>
#include <cstdlib>

#include "clock/shown/Texts.h"

#ifndef CLOCK_VERSION
#error "CLOCK_VERSION comes from the build"
#endif

namespace {

constexpr const char* kServerOption = "--server";
constexpr const char* kNtsTrustOption = "--nts-trust";

// Accepts digits only, so a sign or a space, which strtoul would let through, is refused. Five
// digits at most keep the value far from overflow: "99999" is converted and then refused as above
// 65535. On false, port keeps its value.
bool ParsePort(const std::string& digits, std::uint16_t& port)
{
    if (digits.empty() || digits.size() > 5
        || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 10);
    if (value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

CommandLine UsageError(std::string error)
{
    CommandLine result;
    result.action = CommandLine::Action::kUsageError;
    result.error = std::move(error);
    return result;
}

// Splits text into host and port, the port being defaultPort unless written. "[2001:db8::1]:123"
// gives host "2001:db8::1" and port 123. Both outputs are set only at the end, so a refused text
// leaves the caller's values alone.
bool ParseServer(const std::string& text, std::uint16_t defaultPort, std::string& host,
                 std::uint16_t& port)
{
    std::uint16_t parsedPort = defaultPort;
    std::string parsedHost;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        // A close at 1 is "[]", brackets around nothing.
        if (close == std::string::npos || close == 1) {
            return false;
        }
        parsedHost = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        // Brackets are for IPv6 only, so what they hold must have a colon: "[host]" is refused.
        // After them comes nothing, or a colon and a valid port; "[::1]:" fails because ParsePort
        // refuses an empty text.
        if (parsedHost.find(':') == std::string::npos
            || (!rest.empty() && (rest.front() != ':' || !ParsePort(rest.substr(1), parsedPort)))) {
            return false;
        }
    } else {
        const std::size_t colon = text.find(':');
        // Two colons or more make the whole text an address. "2001:db8::1:123" is therefore a host
        // with the default port, and only brackets can give an IPv6 address another one.
        if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
            parsedHost = text;  // a bare IPv6 address: its colons are not a port's
        } else if (colon != std::string::npos) {
            parsedHost = text.substr(0, colon);
            if (!ParsePort(text.substr(colon + 1), parsedPort)) {
                return false;
            }
        } else {
            parsedHost = text;
        }
    }
    // No name or address holds these; "-x" would be an option mistaken for one.
    if (parsedHost.empty() || parsedHost.front() == '-'
        || parsedHost.find_first_of(" \t\r\n[]/\\") != std::string::npos) {
        return false;
    }
    host = parsedHost;
    port = parsedPort;
    return true;
}

}  // namespace

bool ParseServerOption(const std::string& text, std::string& host, std::uint16_t& port)
{
    return ParseServer(text, kNtpPort, host, port);
}

bool ParseServerOption(const std::string& text, ServerOption& server)
{
    static const std::string kNtsPrefix = "nts:";
    // The prefix must go before the split at the colon, or "nts:host" would be read as a host
    // "nts" with "host" for its port. It is matched in lower case only.
    const bool nts = text.compare(0, kNtsPrefix.size(), kNtsPrefix) == 0;
    std::string host;
    std::uint16_t port = 0;
    if (!ParseServer(nts ? text.substr(kNtsPrefix.size()) : text,
                     nts ? kNtsKeyExchangePort : kNtpPort, host, port)) {
        return false;
    }
    server.host = host;
    server.port = port;
    server.nts = nts;
    return true;
}

// Writes what ParseServerOption reads back as the same server. The usual port is left out, so an
// IPv6 host can then go bare; with another port it needs brackets to keep its colons apart from
// the port's: host "2001:db8::1" and port 1123 give "[2001:db8::1]:1123".
std::string ServerOptionText(const ServerOption& server)
{
    const std::uint16_t usual = server.nts ? kNtsKeyExchangePort : kNtpPort;
    const std::string prefix = server.nts ? "nts:" : "";
    if (server.port == usual) {
        return prefix + server.host;
    }
    const bool ipv6 = server.host.find(':') != std::string::npos;
    return prefix + (ipv6 ? "[" + server.host + "]" : server.host) + ":"
        + std::to_string(server.port);
}

// Goes through the arguments from left to right and stops at the first that settles the action:
// --help wins over a mistake after it, but not over one before it. An option's value is taken as
// it stands, so in "--server --help" the second word is the server's text, and is refused for its
// leading dash.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine result;
    std::vector<ServerOption> servers;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            result.action = CommandLine::Action::kHelp;
            return result;
        }
        if (argument == "--version") {
            result.action = CommandLine::Action::kVersion;
            return result;
        }
        if (argument == "--daylight-saving") {
            result.daylightSaving = true;
            continue;
        }
        if (argument == "--on-top") {
            result.onTop = true;
            continue;
        }
        if (argument == "--verbose") {
            result.verbose = true;
            continue;
        }
        const std::string trustWithEquals = std::string(kNtsTrustOption) + "=";
        if (argument == kNtsTrustOption || argument.compare(0, trustWithEquals.size(),
                                                            trustWithEquals) == 0) {
            // The check must come before the ++i below, which would otherwise step past the last
            // argument.
            if (argument == kNtsTrustOption && i + 1 == arguments.size()) {
                return UsageError(CLOCK_TEXT(USAGE_TRUST_MISSING));
            }
            result.ntsTrust = argument == kNtsTrustOption ? arguments[++i]
                                                          : argument.substr(trustWithEquals.size());
            // An empty ntsTrust means the system's certificates, so an empty file name is an error
            // rather than a silent fall back to them.
            if (result.ntsTrust.empty()) {
                return UsageError(CLOCK_TEXT(USAGE_TRUST_MISSING));
            }
            continue;
        }
        std::string value;
        const std::string withEquals = std::string(kServerOption) + "=";
        if (argument == kServerOption) {
            if (i + 1 == arguments.size()) {
                return UsageError(CLOCK_TEXT(USAGE_SERVER_MISSING));
            }
            value = arguments[++i];
        } else if (argument.compare(0, withEquals.size(), withEquals) == 0) {
            value = argument.substr(withEquals.size());
        } else {
            return UsageError(Filled(CLOCK_TEXT(USAGE_UNKNOWN_OPTION), {argument}));
        }
        ServerOption server;
        // servers.size() is the new server's place counted from 0, so the first one past the limit
        // is reported as too many before its text is looked at.
        switch (FitServer(value, servers.size(), server)) {
        case ServerFit::kTooMany:
            return UsageError(Filled(CLOCK_TEXT(USAGE_TOO_MANY_SERVERS),
                                     {std::to_string(kMaxTimeServers)}));
        case ServerFit::kNotAServer:
            return UsageError(Filled(CLOCK_TEXT(USAGE_NOT_A_SERVER), {value}));
        case ServerFit::kTooLong:
            return UsageError(Filled(CLOCK_TEXT(SERVER_TOO_LONG),
                                     {std::to_string(servers.size() + 1),
                                      std::to_string(kMaxHostLength)}));
        case ServerFit::kNoNts:
            return UsageError(Filled(CLOCK_TEXT(USAGE_NO_NTS), {value}));
        case ServerFit::kFits:
            break;
        }
        servers.push_back(server);
    }
    // result.servers starts with the built-in server. It is replaced as a whole, not added to, and
    // only when at least one server was given.
    if (!servers.empty()) {
        result.servers = servers;
        result.serversGiven = true;
    }
    return result;
}

// The checks run from the place to the text, the length and the build, and the first that fails is
// the one reported. server is written only for kFits.
ServerFit FitServer(const std::string& text, std::size_t place, ServerOption& server)
{
    if (place >= kMaxTimeServers) {
        return ServerFit::kTooMany;
    }
    ServerOption parsed;
    if (!ParseServerOption(text, parsed)) {
        return ServerFit::kNotAServer;
    }
    if (parsed.host.size() > kMaxHostLength) {
        return ServerFit::kTooLong;
    }
    if (parsed.nts && !kNtsBuilt) {
        return ServerFit::kNoNts;
    }
    server = parsed;
    return ServerFit::kFits;
}

std::string UsageText(const std::string& program)
{
    const std::string usage = Filled(CLOCK_TEXT(USAGE), {program, std::string(program.size(), ' '),
                                                         kTimeServer,
                                                         std::to_string(kMaxTimeServers)});
    return kNtsBuilt ? usage : WithoutNtsOptions(usage);
}

// Works line by line and relies on the usage's layout: an option starts at exactly two spaces with
// "--", and its description follows on lines indented deeper. Changes to the usage text must keep
// to that, and to the exact spellings searched for here.
std::string WithoutNtsOptions(const std::string& usage)
{
    const auto erased = [](std::string line, const std::string& part) {
        for (std::size_t at; (at = line.find(part)) != std::string::npos;) {
            line.erase(at, part.size());
        }
        return line;
    };
    std::string out;
    bool dropping = false;  // an NTS option's lines
    for (std::size_t start = 0; start < usage.size();) {
        // A last line without a newline gives npos, which min turns into the text's end.
        const std::size_t end = std::min(usage.find('\n', start), usage.size());
        const std::string line = usage.substr(start, end - start);
        start = end + 1;
        const std::size_t indent = line.find_first_not_of(' ');
        // Each option line decides anew whether to drop. Deeper lines leave the decision as it is,
        // so an NTS option's description goes with it, and a blank or less indented line ends the
        // dropping.
        if (indent == 2 && line.compare(2, 2, "--") == 0) {
            dropping = line.compare(2, 13, "--server nts:") == 0
                || line.compare(2, 11, "--nts-trust") == 0;
        } else if (indent == std::string::npos || indent < 2) {
            dropping = false;
        }
        if (!dropping) {
            out += erased(erased(line, "[nts:]"), " [--nts-trust FILE]") + "\n";
        }
    }
    if (!usage.empty() && usage.back() != '\n') {
        out.pop_back();
    }
    return out;
}

// Takes one line at a time and delays its newline: lineOpen says that out ends in a line without
// one, so the next line can still be joined to it. Only what follows decides between a newline, a
// space and nothing.
std::string UnwrappedText(const std::string& text)
{
    std::string out;
    bool firstParagraph = true;
    bool lineOpen = false;  // out's last line goes on
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t indent = line.find_first_not_of(' ');
        // A blank line closes the open line and then adds the empty one. Blank lines at the very
        // start add nothing to out, yet they still end the first paragraph.
        if (indent == std::string::npos) {
            if (lineOpen) {
                out += '\n';
                lineOpen = false;
            }
            if (!out.empty()) {
                out += '\n';
            }
            firstParagraph = false;
            continue;
        }
        std::string content = line.substr(indent);
        // The indent is required: a line that starts with "--" at the margin is ordinary text and
        // may be joined to the one before.
        const bool option = indent > 0 && content.compare(0, 2, "--") == 0;
        if (option) {
            // The gap that aligns the descriptions in a terminal: in a box's
            // proportional font, the description goes under its option,
            // behind a tab, so that each option stays whole and they align.
            const std::size_t gap = content.find("  ");
            // For "--x   do" the gap is at 3 and the description at 6, giving "--x", a newline, a
            // tab and "do". An option without a gap stays as it is, and the next plain line is
            // joined to it.
            const std::size_t description =
                gap == std::string::npos ? gap : content.find_first_not_of(' ', gap);
            if (description != std::string::npos) {
                content = content.substr(0, gap) + "\n\t" + content.substr(description);
            }
        }
        if (lineOpen && !firstParagraph && !option) {
            // Japanese runs on without a space where a line broke it.
            const bool japaneseBreak = static_cast<unsigned char>(out.back()) >= 0x80
                || static_cast<unsigned char>(content.front()) >= 0x80;
            if (!japaneseBreak) {
                out += ' ';
            }
        } else if (lineOpen) {
            out += '\n';
        }
        out += content;
        lineOpen = true;
    }
    if (lineOpen) {
        out += '\n';
    }
    return out;
}

std::string VersionText(const std::string& program)
{
    // The literals are joined at compile time, so CLOCK_VERSION has to be a string literal.
    return program + " " CLOCK_VERSION "\n";
}

std::string ProgramNameOf(const std::string& argv0)
{
    // Both separators count on every platform. Without either, argv0 is returned whole; an
    // extension is kept.
    const std::size_t slash = argv0.find_last_of("/\\");
    return slash == std::string::npos ? argv0 : argv0.substr(slash + 1);
}
