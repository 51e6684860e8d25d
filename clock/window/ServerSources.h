// The sources the clock asks, from the servers given: each address of a
// name is a source of its own, for the choice among them and for a kiss,
// so that a pool's members vote one each and one member's DENY or RATE
// holds for that member alone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clock/window/CommandLine.h"

struct ServerSource {
    std::string host;  // what each query asks: a name, or one address
    std::uint16_t port = kNtpPort;
    std::string name;  // as the tip names it
    bool nts = false;  // port is then the key exchange's
};

// addresses: each server's, as text, as its host resolved at start-up;
// none where it did not resolve (yet). An address that an earlier server
// reached already (the same one given twice, two names of one address, or
// spellings of it), an NTS name given twice, and a name not found given
// twice are asked once, as the earlier. A name found on several addresses
// gives one source per address, named "HOST (ADDRESS)", each asking its
// address alone. An address given, a name found on one address, and a name
// not found stay one source that looks the name up at each query, so that
// a server whose address moves is followed and a network that comes up
// later is used.
std::vector<ServerSource> ServerSources(const std::vector<ServerOption>& servers,
                                        const std::vector<std::vector<std::string>>& addresses);

// What a source asks, whatever its spelling: the same for two sources that
// ask one server (an NTS name, an address or a name, and its port).
std::string ServerSourceKey(const ServerSource& source);

// The servers kept in the settings, chosen in the window: up to
// kMaxTimeServers entries under "servers/1" and on, each HOST[:PORT] or
// empty.
std::vector<std::string> KeptServerEntries(
    const std::function<std::optional<std::string>(const std::string& key)>& read);
std::vector<std::pair<std::string, std::string>> ServerEntryValues(
    const std::vector<std::string>& entries);
// What is wrong with entries as typed (the first wrong one, or one that
// names the same server as an earlier one); kNone when each is empty or a
// server as --server takes it.
struct ServerEntriesIssue {
    enum class Kind { kNone, kTooMany, kNotAServer, kTooLong, kNoNts, kTwice };
    Kind kind = Kind::kNone;
    std::size_t entry = 0;   // which, from 0
    std::string text;        // as typed, its first 60 bytes
    std::size_t sameAs = 0;  // kTwice: the earlier entry
};
ServerEntriesIssue ServerEntriesIssueOf(const std::vector<std::string>& entries);
// It for the user, in the desktop's language; empty for kNone.
std::string ServerEntriesProblem(const std::vector<std::string>& entries);
// It for stderr, in English as the log is.
std::string ServerEntriesLogText(const ServerEntriesIssue& issue);
// The servers the entries name, blanks left out; none when they are all
// blank or one is wrong.
std::vector<ServerOption> ServerEntriesOptions(const std::vector<std::string>& entries);
