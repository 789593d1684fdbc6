// A server on 127.0.0.1 (a port of the system's choice) that plays scripted replies to the
// connections it accepts, one script per connection in order: it reads each request (its head
// and the body its Content-Length names), then sends the reply in pieces, then closes, resets
// or holds the connection silent until released. Runs its own thread; every wait is bounded, so
// a test that goes wrong ends. Used by the network tests and the download benchmark.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback_server {

struct Reply {
    std::vector<std::string> pieces;  // sent one send call each, in order
    enum class End { Close, Reset, Silent } end = End::Close;
};

class Server {
public:
    explicit Server(std::vector<Reply> replies);
    ~Server();  // releases silent connections, stops and joins the thread
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t Port() const { return port_; }
    bool Listening() const { return listening_ >= 0; }
    // The requests received so far, one per connection.
    std::vector<std::string> Requests() const;
    // Lets connections held silent close.
    void Release();

private:
    void Run();
    bool ReadRequest(int socket, std::string* request);

    std::vector<Reply> replies_;
    int listening_ = -1;
    int wake_[2] = {-1, -1};     // written once at the stop
    int release_[2] = {-1, -1};  // written by Release
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> released_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace loopback_server
