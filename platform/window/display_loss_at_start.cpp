// The start's end on a lost display: the report and code kept for the moment of the loss, and a
// fault handler that tells a fault of the display's loss (the server gone) from any other.
#include "platform/window/display_loss_at_start.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/system/environment.h"
#include "platform/window/display_connection.h"

namespace platform {
namespace {

// Written only while disarmed; read while armed, from whichever thread met the loss, with no
// allocation and nothing but plain system calls: the display library may hold its locks there,
// and a fault handler may run anywhere.
StartLossEnd g_end;
// Said before the report: which display went, as a start that finds none says which it looked for.
std::string g_lossLine;
std::atomic<bool> g_armed{false};
// Whether a guard holds the end, from its arming to the end of its hand-back.
std::atomic<bool> g_held{false};

// The local server's two addresses (its abstract socket and its socket file), from DISPLAY as it
// was when the end was armed; none for a server elsewhere, which only the display library's own
// report can tell gone.
struct ServerAddresses {
    bool local = false;
    sockaddr_un abstract{};
    socklen_t abstractLength = 0;
    sockaddr_un file{};
    socklen_t fileLength = 0;
};
ServerAddresses g_server;

// ":N", ":N.S", "unix:N" and "unix:N.S" name the local server N, listening on
// /tmp/.X11-unix/XN (and the abstract socket of that name).
ServerAddresses LocalServerOf(const std::string& display)
{
    ServerAddresses addresses;
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos || (colon != 0 && display.compare(0, colon, "unix") != 0)) {
        return addresses;
    }
    std::string number;
    for (std::size_t i = colon + 1; i < display.size() && display[i] >= '0' && display[i] <= '9'; ++i) {
        number += display[i];
    }
    if (number.empty() || number.size() > 9) {
        return addresses;
    }
    const std::string path = "/tmp/.X11-unix/X" + number;
    addresses.file.sun_family = AF_UNIX;
    std::memcpy(addresses.file.sun_path, path.c_str(), path.size() + 1);
    addresses.fileLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    addresses.abstract.sun_family = AF_UNIX;
    std::memcpy(addresses.abstract.sun_path + 1, path.c_str(), path.size());
    addresses.abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    addresses.local = true;
    return addresses;
}

// False only when the server refuses a new connection: it has gone. A server that is there but
// busy (its queue full) counts as there.
bool Answers(const sockaddr_un& address, socklen_t length)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true;
    }
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    const bool answers = connected == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answers;
}

// The line said before the start's report, from DISPLAY's value (empty when unset).
std::string DisplayLossLine(const std::string& display)
{
    return "the display went away while the game started: the connection to the display server" +
           (display.empty() ? std::string() : " at DISPLAY=" + display) + " was lost\n";
}

// With plain system calls only: called where the display library may hold its locks, or from a
// fault handler.
void WriteToStandardError(const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n <= 0) {
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

bool SameAddress(const sockaddr_un& a, socklen_t aLength, const sockaddr_un& b, socklen_t bLength)
{
    return aLength == bLength && std::memcmp(&a, &b, aLength) == 0;
}

// Descriptors looked through for our connections to the server.
constexpr int kMostDescriptors = 4096;

// True when the server has closed a connection of ours: a socket whose peer is the server's
// address with the peer's end shut. An ending server closes its clients first and may still take
// new connections for a while after.
bool ConnectionClosedByServer()
{
    for (int fd = 0; fd < kMostDescriptors; ++fd) {
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX ||
            (!SameAddress(peer, length, g_server.abstract, g_server.abstractLength) &&
             !SameAddress(peer, length, g_server.file, g_server.fileLength))) {
            continue;
        }
        pollfd state{fd, POLLRDHUP, 0};
        if (::poll(&state, 1, 0) == 1 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            return true;
        }
    }
    return false;
}

bool DisplayServerGone()
{
    if (DisplayConnectionLost()) {
        return true;
    }
    return g_server.local && (ConnectionClosedByServer() || (!Answers(g_server.abstract, g_server.abstractLength) &&
                                                             !Answers(g_server.file, g_server.fileLength)));
}

// For each signal: where a fault that is not the loss goes (the handler before the guards), what
// the arming replaced (the guard's end hands that back), and whether ours is installed. A fault
// that was not the loss hands its signal to the handler before the guards, and the next arming
// installs ours again. That handler is kept after the guard's end: a handler set in front of ours
// may still call ours in turn. Once one has stood in our place, a handler a later arming finds may
// be that one or call it, so it is never taken for the one before the guards: ours would hand the
// fault to it, it would call ours again, and the pair would pass the fault round without end.
struct FaultWatch {
    int signal;
    struct sigaction beforeTheGuards;
    struct sigaction replaced;
    std::atomic<bool> installed;
    // A handler has stood in our place: it, and any handler set since, may call ours.
    std::atomic<bool> displaced;
};
FaultWatch g_watches[] = {{SIGSEGV, {}, {}, {false}, {false}}, {SIGBUS, {}, {}, {false}, {false}}};

FaultWatch* WatchOf(int signal)
{
    for (FaultWatch& watch : g_watches) {
        if (watch.signal == signal) {
            return &watch;
        }
    }
    return nullptr;
}

void OnFault(int signal, siginfo_t* info, void* context);

// Whether ours is the signal's handler now; when it is not, the one there took our place.
bool OursInPlace(FaultWatch& watch)
{
    struct sigaction now {};
    const bool ours = ::sigaction(watch.signal, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) != 0 &&
                      now.sa_sigaction == OnFault;
    if (!ours) {
        watch.displaced = true;
    }
    return ours;
}

// A fault while armed and the server gone is the loss's; any other goes to the handler before the
// guards, which the faulting instruction, run again on return, then reaches. That holds also when
// ours was called by a handler set in front of it, which has had its turn: were it left in place,
// the fault would come round to it and to ours again without end. A signal sent (kill, raise: no
// instruction faulted) is never the loss's, and is sent again, to that handler, as it comes in.
void OnFault(int signal, siginfo_t* info, void* /*context*/)
{
    const int saved = errno;
    const bool sent = info == nullptr || info->si_code <= 0;
    if (!sent && g_armed.load() && DisplayServerGone()) {
        EndIfStartingOnDisplayLoss();
    }
    if (FaultWatch* watch = WatchOf(signal)) {
        OursInPlace(*watch);
        watch->installed = false;
        ::sigaction(watch->signal, &watch->beforeTheGuards, nullptr);
    }
    if (sent) {
        ::raise(signal);  // blocked until this handler returns
    }
    errno = saved;
}

// At the guard's end: what its arming replaced back, unless a handler set since (by a library
// while the game started) has taken our place; that one stays, in front of ours.
void HandBack(FaultWatch& watch)
{
    if (watch.installed.exchange(false) && OursInPlace(watch)) {
        ::sigaction(watch.signal, &watch.replaced, nullptr);
    }
}

void WatchFaults()
{
    for (FaultWatch& watch : g_watches) {
        if (watch.installed.load()) {
            continue;
        }
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(watch.signal, &action, &watch.replaced);
        if (!watch.displaced.load()) {
            watch.beforeTheGuards = watch.replaced;
        }
        watch.installed = true;
    }
}

void StopWatchingFaults()
{
    for (FaultWatch& watch : g_watches) {
        HandBack(watch);
    }
}

}  // namespace

StartLossGuard::StartLossGuard(StartLossEnd end)
{
    bool held = false;
    if (!g_held.compare_exchange_strong(held, true)) {
        return;
    }
    holdsTheEnd_ = true;
    g_end = std::move(end);
    g_end.exitCode &= 0xFF;
    const std::string display = ReadEnvironment("DISPLAY").value_or("");
    g_lossLine = DisplayLossLine(display);
    g_server = LocalServerOf(display);
    WatchDisplayConnections();
    WatchFaults();
    g_armed = true;
}

StartLossGuard::~StartLossGuard()
{
    if (!holdsTheEnd_) {
        return;
    }
    g_armed = false;
    StopWatchingFaults();
    g_held = false;
}

void EndIfStartingOnDisplayLoss()
{
    if (!g_armed.load()) {
        return;
    }
    WriteToStandardError(g_lossLine);
    WriteToStandardError(g_end.reportUtf8);
    ::_exit(g_end.exitCode);
}

}  // namespace platform
