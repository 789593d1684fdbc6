// The scripted loopback server's thread.
#include "tools/lib/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace loopback_server {

namespace {

// No wait of the server lasts longer than this; a test that stalls fails instead of hanging.
constexpr int kLongestWaitMilliseconds = 20000;
// The wait for the next connection is longer: the client can be a sanitized program that a
// loaded machine takes minutes to start (given up on sooner, the server accepted nothing and
// the program's request went unanswered). The stop still ends it at once.
constexpr int kLongestConnectionWaitMilliseconds = 180000;

// Waits for `events` on the socket or for the wake pipe, at most `limit` milliseconds: true when
// the socket is ready.
bool WaitFor(int socket, short events, int wake, int limit = kLongestWaitMilliseconds)
{
    pollfd entries[2] = {{socket, events, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(entries, 2, limit);
    // A wake byte makes this false even when the socket is also ready, so a stop wins over pending
    // I/O. POLLHUP and POLLERR count as ready so that the caller's next call sees the error.
    return ready > 0 && (entries[0].revents & (events | POLLHUP | POLLERR)) != 0 && (entries[1].revents & POLLIN) == 0;
}

bool SendAll(int socket, const std::string& bytes, int wake)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A full buffer
        // or an interrupt waits for writability, and a stop, timeout or any other result ends the
        // send with false.
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(socket, POLLOUT, wake)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

Server::Server(std::vector<Reply> replies) : replies_(std::move(replies))
{
    // The pipes are non-blocking so that the writes in Release and the destructor never block. If
    // either pipe fails, no socket or thread is made and Listening() stays false.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(release_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the system picks a port, which getsockname then reads
    // back.
    socklen_t length = sizeof where;
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(listening_, 16) != 0 || ::getsockname(listening_, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        if (listening_ >= 0) {
            ::close(listening_);
        }
        listening_ = -1;
        return;
    }
    port_ = ntohs(where.sin_port);
    // The thread starts last, once the socket is listening and port_ is set.
    thread_ = std::thread([this] { Run(); });
}

Server::~Server()
{
    // Both flags are set before the wake byte, so Run sees them once woken. The wake pipe is never
    // read, so after this byte every wait, including a silent hold, returns at once.
    stopping_ = true;
    released_ = true;
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wake_[1], &byte, 1);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // Descriptors are closed only after the join, so the thread never uses a closed one.
    for (int fd : {listening_, wake_[0], wake_[1], release_[0], release_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::vector<std::string> Server::Requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void Server::Release()
{
    // released_ makes later silent replies skip their hold, and the byte ends a hold in progress.
    // The release pipe is never drained, so it stays readable after the first call.
    released_ = true;
    const char byte = 2;
    [[maybe_unused]] ssize_t ignored = ::write(release_[1], &byte, 1);
}

bool Server::ReadRequest(int socket, std::string* request)
{
    char buffer[4096];
    for (;;) {
        std::size_t headEnd = request->find("\r\n\r\n");
        std::size_t headLength = headEnd != std::string::npos ? headEnd + 4 : std::string::npos;
        // A bare-LF head end counts only when no CRLF CRLF is present.
        if (headLength == std::string::npos && (headEnd = request->find("\n\n")) != std::string::npos) {
            headLength = headEnd + 2;
        }
        if (headLength != std::string::npos) {
            const std::string head = request->substr(0, headLength);
            const std::size_t field = head.find("Content-Length: ");
            const std::size_t body =
                field == std::string::npos ? 0 : std::strtoul(head.c_str() + field + 16, nullptr, 10);
            if (request->size() >= headLength + body) {
                return true;
            }
        }
        if (!WaitFor(socket, POLLIN, wake_[0])) {
            return false;
        }
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        // A result of 0 means the peer closed the connection before the request was complete.
        if (got <= 0) {
            return false;
        }
        request->append(buffer, static_cast<std::size_t>(got));
    }
}

void Server::Run()
{
    for (const Reply& reply : replies_) {
        // Each reply serves one accepted connection, in order. The thread ends after the last
        // reply, on a stop, on a wait timeout or on an accept failure.
        if (stopping_ || !WaitFor(listening_, POLLIN, wake_[0], kLongestConnectionWaitMilliseconds)) {
            return;
        }
        const int socket = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            return;
        }
        const int yes = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::string request;
        // The result is ignored: a partial or empty request is still recorded and still gets its
        // reply.
        ReadRequest(socket, &request);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        for (const std::string& piece : reply.pieces) {
            if (!SendAll(socket, piece, wake_[0])) {
                // A failed send skips the remaining pieces, but the end action below still
                // applies.
                break;
            }
        }
        if (reply.end == Reply::End::Silent) {
            // A silent reply holds the connection open until release, stop or the wait limit, then
            // closes it.
            if (!released_) {
                pollfd wake[2] = {{wake_[0], POLLIN, 0}, {release_[0], POLLIN, 0}};
                ::poll(wake, 2, kLongestWaitMilliseconds);
            }
        } else if (reply.end == Reply::End::Reset) {
            // A zero linger time makes the close below reset the connection instead of closing it
            // normally.
            const linger hard{1, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        ::close(socket);
    }
}

}  // namespace loopback_server
