#include "clock/ServerSources.h"

std::vector<ServerSource> ServerSources(const std::vector<ServerOption>& servers,
                                        const std::vector<std::vector<std::string>>& addresses)
{
    std::vector<ServerSource> sources;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const ServerOption& server = servers[i];
        const std::string name = ServerOptionText(server);
        if (i >= addresses.size() || addresses[i].size() < 2) {
            sources.push_back(ServerSource{server.host, server.port, name});
            continue;
        }
        for (const std::string& address : addresses[i]) {
            sources.push_back(ServerSource{address, server.port, name + " (" + address + ")"});
        }
    }
    return sources;
}
