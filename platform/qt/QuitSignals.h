// SIGTERM and SIGINT for the Qt backend: the handler only sets a flag and
// writes a byte to a pipe of its own, and the event loop, reading it, runs
// the close request
// (the one a close box or Escape makes), so that the window ends its own way:
// its sound stopped before the images it plays are freed.
#pragma once

#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>

namespace platform {

class QuitSignals final {
public:
    // From here on a signal is caught, and QuitRequested tells it.
    QuitSignals();
    // Once the application exists: close runs on the thread of its event
    // loop, at once if a signal came already.
    void Listen(std::function<void()> close);
    // The signals' former handlers come back.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void Drain();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_close;
    struct sigaction m_formerTerm {};
    struct sigaction m_formerInt {};
};

}  // namespace platform
