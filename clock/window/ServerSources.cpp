/*
 * Decides which time sources to ask from the servers given and the addresses found for them, and
 * handles the server entries kept in the settings. Entries are read by KeptServerEntries, checked
 * by ServerEntriesIssueOf, turned into options by ServerEntriesOptions and written back through
 * ServerEntryValues. An entry's index is its identity along that path: blank entries keep their
 * place, and messages number entries from 1. Servers are compared by ServerKey, so that different
 * spellings of one server count as the same.
 */
#include "clock/window/ServerSources.h"

#include <algorithm>

#include "clock/shown/Texts.h"

namespace {

std::string Lowered(std::string text)
{
    for (char& c : text) {
        // ASCII letters only, so the result does not depend on the locale.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// What one server is, whatever its spelling: an NTS name, an address, or
// a name not found yet, with the port.
std::string ServerKey(const char* kind, const std::string& host, std::uint16_t port)
{
    // A space separates the parts without ambiguity, as ParseServer refuses a host that holds one.
    // The kind keeps an NTS server apart from a plain one at the same host and port.
    return std::string(kind) + " " + Lowered(host) + " " + std::to_string(port);
}

}  // namespace

// Walks the servers in order, and the first to claim an address keeps it. A plain server may yield
// several sources, one for each new address, or none when all of its addresses were claimed
// before.
std::vector<ServerSource> ServerSources(const std::vector<ServerOption>& servers,
                                        const std::vector<std::vector<std::string>>& addresses)
{
    std::vector<ServerSource> sources;
    // An address is asked as one source, however many names reach it, so
    // that it has one vote and one share of the bounds on requests.
    std::vector<std::string> taken;
    // Claims a key: true the first time, false for a repeat. Calling it changes taken, so each key
    // should be tried once per server.
    const auto take = [&taken](const std::string& key) {
        if (std::find(taken.begin(), taken.end(), key) != taken.end()) {
            return false;
        }
        taken.push_back(key);
        return true;
    };
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const ServerOption& server = servers[i];
        const std::string name = ServerOptionText(server);
        const std::vector<std::string> none;
        // addresses runs parallel to servers. A list that is too short counts as nothing found.
        const std::vector<std::string>& found = i < addresses.size() ? addresses[i] : none;
        // NTS's key exchange is with the name, which its certificate holds.
        if (server.nts) {
            if (take(ServerKey("nts", server.host, server.port))) {
                sources.push_back(ServerSource{server.host, server.port, name, true});
            }
            continue;
        }
        std::vector<std::string> fresh;
        for (const std::string& address : found) {
            if (take(ServerKey("address", address, server.port))) {
                fresh.push_back(address);
            }
        }
        // A server with no address yet, or with a single new one, stays under its own host. If two
        // were found and one is already taken, the one left is listed by address, as "name
        // (address)". If the only one found is taken, the loop below has nothing to add.
        if (found.empty() ? take(ServerKey("name", server.host, server.port))
                          : found.size() == 1 && fresh.size() == 1) {
            sources.push_back(ServerSource{server.host, server.port, name, false});
            continue;
        }
        for (const std::string& address : fresh) {
            sources.push_back(
                ServerSource{address, server.port, name + " (" + address + ")", false});
        }
    }
    return sources;
}

std::string ServerSourceKey(const ServerSource& source)
{
    // Here a name and an address share the kind "host", unlike in ServerSources, so these keys
    // must not be compared with the ones claimed there.
    return ServerKey(source.nts ? "nts" : "host", source.host, source.port);
}

namespace {

std::string EntryKey(std::size_t index)
{
    // Index 0 is "servers/1". Reading and writing both use this key, so a change to it would leave
    // entries already stored unread.
    return "servers/" + std::to_string(index + 1);
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<std::string> KeptServerEntries(
    const std::function<std::optional<std::string>(const std::string& key)>& read)
{
    std::vector<std::string> entries;
    // Always gives kMaxTimeServers entries, with a missing one as an empty string, so that each
    // stays at its own index.
    for (std::size_t i = 0; i < kMaxTimeServers; ++i) {
        entries.push_back(read(EntryKey(i)).value_or(std::string()));
    }
    return entries;
}

std::vector<std::pair<std::string, std::string>> ServerEntryValues(
    const std::vector<std::string>& entries)
{
    std::vector<std::pair<std::string, std::string>> values;
    // Covers every key, not just the entries passed: with two entries, the third key on gets an
    // empty value, so that storing the values overwrites what an earlier, longer list left there.
    // Entries past kMaxTimeServers are left out.
    for (std::size_t i = 0; i < kMaxTimeServers; ++i) {
        values.emplace_back(EntryKey(i), i < entries.size() ? Trimmed(entries[i]) : std::string());
    }
    return values;
}

// Reports the first entry with a problem and looks no further. Blank entries are skipped but still
// count as places.
ServerEntriesIssue ServerEntriesIssueOf(const std::vector<std::string>& entries)
{
    std::vector<std::pair<std::string, std::size_t>> seen;  // each server's key, its entry
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string entry = Trimmed(entries[i]);
        ServerOption server;
        if (entry.empty()) {
            continue;
        }
        ServerEntriesIssue issue;
        issue.entry = i;
        // Bounds what a message repeats of an entry to 60 bytes.
        issue.text = entry.substr(0, 60);
        // Repeats are looked for before the other rules, so a repeated server past the limit is
        // reported as a repeat, not as one too many. The key is made from the parsed server, so
        // letter case, or a default port written out, does not hide one. Text that does not parse
        // has no key and goes on to FitServer, which names the problem.
        if (ParseServerOption(entry, server)) {
            const std::string key = ServerKey(server.nts ? "nts" : "host", server.host, server.port);
            const auto same = std::find_if(seen.begin(), seen.end(),
                                           [&key](const auto& kept) { return kept.first == key; });
            if (same != seen.end()) {
                issue.kind = ServerEntriesIssue::Kind::kTwice;
                issue.sameAs = same->second;
                return issue;
            }
            seen.emplace_back(key, i);
        }
        // The place is the entry's index with blanks counted, so text at index kMaxTimeServers is
        // too many even if earlier entries are empty.
        switch (FitServer(entry, i, server)) {
        case ServerFit::kTooMany:
            issue.kind = ServerEntriesIssue::Kind::kTooMany;
            return issue;
        case ServerFit::kNotAServer:
            issue.kind = ServerEntriesIssue::Kind::kNotAServer;
            return issue;
        case ServerFit::kTooLong:
            issue.kind = ServerEntriesIssue::Kind::kTooLong;
            return issue;
        case ServerFit::kNoNts:
            issue.kind = ServerEntriesIssue::Kind::kNoNts;
            return issue;
        case ServerFit::kFits:
            break;
        }
    }
    return ServerEntriesIssue();
}

// Words the first issue in the shown texts, for the user; an empty string means that there is
// none.
std::string ServerEntriesProblem(const std::vector<std::string>& entries)
{
    const ServerEntriesIssue issue = ServerEntriesIssueOf(entries);
    const std::string number = std::to_string(issue.entry + 1);
    switch (issue.kind) {
    case ServerEntriesIssue::Kind::kNone:
        break;
    case ServerEntriesIssue::Kind::kTooMany:
        return Filled(CLOCK_TEXT(SERVERS_TOO_MANY), {std::to_string(kMaxTimeServers)});
    case ServerEntriesIssue::Kind::kNotAServer:
        return Filled(CLOCK_TEXT(SERVER_NOT_HOST_PORT), {number, issue.text});
    case ServerEntriesIssue::Kind::kTooLong:
        return Filled(CLOCK_TEXT(SERVER_TOO_LONG), {number, std::to_string(kMaxHostLength)});
    case ServerEntriesIssue::Kind::kNoNts:
        return Filled(CLOCK_TEXT(USAGE_NO_NTS), {issue.text});
    case ServerEntriesIssue::Kind::kTwice:
        return Filled(CLOCK_TEXT(SERVER_TWICE), {number, std::to_string(issue.sameAs + 1)});
    }
    return std::string();
}

// The same cases as ServerEntriesProblem, but in fixed English wording. A new kind needs a case in
// both.
std::string ServerEntriesLogText(const ServerEntriesIssue& issue)
{
    const std::string number = std::to_string(issue.entry + 1);
    switch (issue.kind) {
    case ServerEntriesIssue::Kind::kNone:
        break;
    case ServerEntriesIssue::Kind::kTooMany:
        return "more than " + std::to_string(kMaxTimeServers) + " time servers";
    case ServerEntriesIssue::Kind::kNotAServer:
        return "server " + number + ": \"" + issue.text + "\" is not HOST[:PORT]";
    case ServerEntriesIssue::Kind::kTooLong:
        return "server " + number + ": a name has at most " + std::to_string(kMaxHostLength)
            + " characters";
    case ServerEntriesIssue::Kind::kNoNts:
        return "this build has no NTS: " + issue.text;
    case ServerEntriesIssue::Kind::kTwice:
        return "server " + number + " is server " + std::to_string(issue.sameAs + 1) + " again";
    }
    return std::string();
}

// All or nothing: one bad entry gives an empty list, not the good ones among them. Entries that
// are all blank give the same, so a caller that must tell the two apart has to ask
// ServerEntriesIssueOf.
std::vector<ServerOption> ServerEntriesOptions(const std::vector<std::string>& entries)
{
    std::vector<ServerOption> servers;
    if (ServerEntriesIssueOf(entries).kind != ServerEntriesIssue::Kind::kNone) {
        return servers;
    }
    for (const std::string& entry : entries) {
        ServerOption server;
        // Past the check above only blank entries fail to parse, so they alone are skipped, and
        // the order of the rest is kept.
        if (ParseServerOption(Trimmed(entry), server)) {
            servers.push_back(server);
        }
    }
    return servers;
}
