#include "platform/qt/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Application.h"

namespace platform {

namespace {

// The write end, for the handler; -1 while no QuitSignals exists.
volatile std::sig_atomic_t g_writeEnd = -1;
volatile std::sig_atomic_t g_quitRequested = 0;

void OnQuitSignal(int)
{
    g_quitRequested = 1;
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: nothing is lost by dropping this.
    [[maybe_unused]] const ssize_t written = write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

bool QuitRequested()
{
    return g_quitRequested != 0;
}

QuitSignals::QuitSignals()
{
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe the signals keep their default: they end the
        // program at once.
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_writeEnd = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_formerTerm);
    sigaction(SIGINT, &action, &m_formerInt);
}

QuitSignals::~QuitSignals()
{
    if (m_pipe[0] < 0) {
        return;
    }
    sigaction(SIGTERM, &m_formerTerm, nullptr);
    sigaction(SIGINT, &m_formerInt, nullptr);
    g_writeEnd = -1;
    m_notifier.reset();  // before its descriptor goes
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void QuitSignals::Listen(std::function<void()> close)
{
    if (m_pipe[0] < 0) {
        return;
    }
    m_close = std::move(close);
    // A byte already in the pipe makes it readable at the loop's first turn.
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

void QuitSignals::Drain()
{
    char bytes[64];
    while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_close();
}

}  // namespace platform
