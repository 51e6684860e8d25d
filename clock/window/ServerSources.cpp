#include "clock/window/ServerSources.h"

#include "clock/shown/Texts.h"

std::vector<ServerSource> ServerSources(const std::vector<ServerOption>& servers,
                                        const std::vector<std::vector<std::string>>& addresses)
{
    std::vector<ServerSource> sources;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const ServerOption& server = servers[i];
        const std::string name = ServerOptionText(server);
        // NTS's key exchange is with the name, which its certificate holds.
        if (server.nts || i >= addresses.size() || addresses[i].size() < 2) {
            sources.push_back(ServerSource{server.host, server.port, name, server.nts});
            continue;
        }
        for (const std::string& address : addresses[i]) {
            sources.push_back(
                ServerSource{address, server.port, name + " (" + address + ")", false});
        }
    }
    return sources;
}

namespace {

std::string EntryKey(std::size_t index)
{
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
    for (std::size_t i = 0; i < kMaxTimeServers; ++i) {
        entries.push_back(read(EntryKey(i)).value_or(std::string()));
    }
    return entries;
}

std::vector<std::pair<std::string, std::string>> ServerEntryValues(
    const std::vector<std::string>& entries)
{
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = 0; i < kMaxTimeServers; ++i) {
        values.emplace_back(EntryKey(i), i < entries.size() ? Trimmed(entries[i]) : std::string());
    }
    return values;
}

std::string ServerEntriesProblem(const std::vector<std::string>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string entry = Trimmed(entries[i]);
        ServerOption server;
        if (entry.empty()) {
            continue;
        }
        switch (FitServer(entry, i, server)) {
        case ServerFit::kTooMany:
            return Filled(CLOCK_TEXT(SERVERS_TOO_MANY), {std::to_string(kMaxTimeServers)});
        case ServerFit::kNotAServer:
            return Filled(CLOCK_TEXT(SERVER_NOT_HOST_PORT),
                          {std::to_string(i + 1), entry.substr(0, 60)});
        case ServerFit::kNoNts:
            return Filled(CLOCK_TEXT(USAGE_NO_NTS), {entry.substr(0, 60)});
        case ServerFit::kFits:
            break;
        }
    }
    return std::string();
}

std::vector<ServerOption> ServerEntriesOptions(const std::vector<std::string>& entries)
{
    std::vector<ServerOption> servers;
    if (!ServerEntriesProblem(entries).empty()) {
        return servers;
    }
    for (const std::string& entry : entries) {
        ServerOption server;
        if (ParseServerOption(Trimmed(entry), server)) {
            servers.push_back(server);
        }
    }
    return servers;
}
