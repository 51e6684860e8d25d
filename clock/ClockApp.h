// CClockApp: the program. It starts the socket layer, then runs the clock's
// window until it is closed.
#pragma once

#include <cstdint>
#include <string>

#include "clock/TimeServer.h"
#include "time/SystemTime.h"

class CClockApp final {
public:
    // resyncMilliseconds: how often the window asks the time server again.
    explicit CClockApp(unsigned resyncMilliseconds);

    // The server every query asks; the built-in one unless set.
    void SetTimeServer(std::string host, std::uint16_t port);

    // FALSE always: the program ends when the window closes.
    BOOL InitInstance();

private:
    const unsigned m_resyncMilliseconds;
    std::string m_host = kTimeServer;
    std::uint16_t m_port = kNtpPort;
};
