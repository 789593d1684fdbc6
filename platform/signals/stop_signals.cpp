// The stop-signal watch: the handler only sets a flag.
#include "platform/signals/stop_signals.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

// Set only by the handler and read by StopSignalReceived; a volatile sig_atomic_t is the type a
// handler may store to.
volatile std::sig_atomic_t g_stopReceived = 0;
std::atomic<bool> g_watching{false};

void OnStopSignal(int)
{
    g_stopReceived = 1;
}

}  // namespace

void WatchStopSignals()
{
    // The exchange lets only the first caller, from any thread, install the handlers.
    if (g_watching.exchange(true)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalReceived()
{
    return g_stopReceived != 0;
}

}  // namespace platform
