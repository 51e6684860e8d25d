// chronyd of a test's own, in the foreground, never touching the system
// clock (-x), with its configuration and log in a folder of the test's.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// A UDP port of 127.0.0.1 free at this moment; chronyd sets SO_REUSEPORT,
// so a leftover instance on a fixed port would answer some of the queries.
inline std::uint16_t FreeUdpPort()
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

class ChronyProcess {
public:
    // folder/NAME.conf holds lines, with no command port; CLOCK_CHRONYD
    // names the program, else chronyd on the PATH.
    ChronyProcess(const std::string& folder, const std::string& name, const std::string& lines)
    {
        const std::string config = folder + "/" + name + ".conf";
        std::ofstream(config) << lines << "cmdport 0\n"
                              << "bindcmdaddress /\n"
                              << "pidfile " << folder << "/" << name << ".pid\n";
        const std::string log = folder + "/" + name + ".log";
        m_pid = fork();
        if (m_pid == 0) {
            if (freopen(log.c_str(), "w", stderr) == nullptr) {
                _exit(127);
            }
            const char* chronyd = std::getenv("CLOCK_CHRONYD");
            execlp(chronyd != nullptr ? chronyd : "chronyd", "chronyd", "-d", "-x", "-u", "root",
                   "-f", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ChronyProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ChronyProcess(const ChronyProcess&) = delete;
    ChronyProcess& operator=(const ChronyProcess&) = delete;

    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};
