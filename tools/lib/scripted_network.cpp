// Scripted peers behind the network driver table.
#include "tools/lib/scripted_network.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>

namespace scripted_network {

namespace {

// Keeps every scripted peer in one static world and exposes it through a NetworkDriver table.
// QueuePeer lines up scripts, OpenSocket copies the front script into a new peer whose socket id
// is its index, and Connect, Send, Receive and Poll then act on that peer. Poll moves a reply on
// one piece at a time. Peers are only removed by Reset, so ids are not reused and closed sockets
// stay readable through PeerAt.
struct World {
    std::deque<Peer> queued;
    // Each peer is held by unique_ptr, so references returned by PeerAt stay valid while later
    // connections grow the vector.
    std::vector<std::unique_ptr<Peer>> peers;  // by socket id
    platform::VirtualClock* clock = nullptr;
    // Only a connect refused at once sets this, and only Reset clears it.
    int lastError = 0;
};

World& TheWorld()
{
    static World world;
    return world;
}

Peer* PeerOf(int socket)
{
    World& world = TheWorld();
    if (socket < 0 || static_cast<std::size_t>(socket) >= world.peers.size()) {
        return nullptr;
    }
    return world.peers[static_cast<std::size_t>(socket)].get();
}

// A peer that waits for the request answers once its head and the body its length names are in.
bool RequestComplete(const Peer& peer)
{
    const std::string& sent = peer.sent;
    std::size_t headEnd = sent.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
        headEnd += 4;
    } else if ((headEnd = sent.find("\n\n")) != std::string::npos) {
        headEnd += 2;
    } else {
        return false;
    }
    const std::string head = sent.substr(0, headEnd);
    const std::size_t length = head.find("Content-Length: ");
    std::size_t body = 0;
    if (length != std::string::npos) {
        // The number after the 16-character label is read, and a head without the label means no
        // body. Example: a head ending in Content-Length: 5 and a blank line is complete once five
        // more bytes follow it.
        body = static_cast<std::size_t>(std::strtoul(head.c_str() + length + 16, nullptr, 10));
    }
    return sent.size() >= headEnd + body;
}

// The whole reply has arrived (and the peer's close with it, when it closes).
bool AllArrived(const Peer& peer)
{
    return peer.arrived == peer.reply.size() && !(peer.waitForRequest && !RequestComplete(peer));
}

bool Drained(const Peer& peer)
{
    return peer.arrived == peer.reply.size() && peer.taken == peer.reply.size();
}

void Deliver(Peer& peer)
{
    if (peer.arrived >= peer.reply.size() || (peer.waitForRequest && !RequestComplete(peer))) {
        return;
    }
    std::size_t size = peer.reply.size();
    if (!peer.pieces.empty()) {
        // With pieces 3 and 10 and a 20-byte reply, successive polls bring arrived to 3, 13, then
        // 20. The last size repeats and the sum is clamped to the reply. A piece of 0 still
        // delivers one byte.
        size = peer.pieces[std::min(peer.piece, peer.pieces.size() - 1)];
        peer.piece += 1;
    }
    peer.arrived = std::min(peer.reply.size(), peer.arrived + std::max<std::size_t>(size, 1));
}

int LookUp(const char* host, NetworkAddress* address)
{
    const std::string_view name(host);
    if (name == "missing") {
        return -1;
    }
    if (name == "ipv6only") {
        return -2;
    }
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(host, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) == 4) {
        for (int i = 0; i < 4; ++i) {
            address->ipv4[i] = static_cast<std::uint8_t>(parts[i]);
        }
        return 0;
    }
    const std::uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(address->ipv4, loopback, 4);
    return 0;
}

int OpenSocket()
{
    World& world = TheWorld();
    // The script is copied when the socket opens, so edits through QueuePeer's reference count
    // only until then; after that, edits go through PeerAt.
    Peer script = world.queued.empty() ? Peer{} : world.queued.front();
    if (!world.queued.empty()) {
        world.queued.pop_front();
    }
    script.open = true;
    world.peers.push_back(std::make_unique<Peer>(std::move(script)));
    return static_cast<int>(world.peers.size() - 1);
}

int Connect(int socket, const NetworkAddress& address)
{
    Peer* peer = PeerOf(socket);
    if (peer == nullptr) {
        return -1;
    }
    peer->connectedTo = address;
    switch (peer->connect) {
    case ConnectMode::AtOnce:
        return 0;
    case ConnectMode::RefusedAtOnce:
        TheWorld().lastError = 10061;
        return -1;
    // AfterPoll, Never and RefusedLater all report a connect under way and leave the outcome to
    // Poll.
    default:
        peer->connecting = true;
        return 1;
    }
}

std::int64_t Send(int socket, const void* bytes, std::int64_t size)
{
    Peer* peer = PeerOf(socket);
    if (peer == nullptr || !peer->open || (peer->breakAfterReply && Drained(*peer))) {
        return kNetworkBroken;
    }
    std::int64_t take = size;
    if (peer->sendLimit >= 0) {
        take = std::min(take, peer->sendLimit);
    }
    // A send limit of 0 blocks any non-empty send, while an empty send returns 0 and appends
    // nothing.
    if (take <= 0 && size > 0) {
        return kNetworkWouldBlock;
    }
    peer->sent.append(static_cast<const char*>(bytes), static_cast<std::size_t>(take));
    return take;
}

std::int64_t Receive(int socket, void* bytes, std::int64_t size, bool peek)
{
    Peer* peer = PeerOf(socket);
    if (peer == nullptr || !peer->open) {
        return kNetworkBroken;
    }
    const std::size_t ready = peer->arrived - peer->taken;
    // When nothing is unread, a finished reply ends in a break or in a close read as 0, as the
    // script says; in every other case the read waits.
    if (ready == 0) {
        if (AllArrived(*peer) && peer->breakAfterReply) {
            return kNetworkBroken;
        }
        if (AllArrived(*peer) && peer->closeAfterReply) {
            return 0;
        }
        return kNetworkWouldBlock;
    }
    // A negative size reads nothing. A peek copies without moving taken, so the next read returns
    // the same bytes.
    const std::size_t count = std::min<std::size_t>(ready, static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    std::memcpy(bytes, peer->reply.data() + peer->taken, count);
    if (!peek) {
        peer->taken += count;
    }
    return static_cast<std::int64_t>(count);
}

int Accept(int, NetworkAddress*)
{
    return -1;
}

int Poll(NetworkPoll* sockets, int count, int timeoutMilliseconds)
{
    int readyCount = 0;
    for (int i = 0; i < count; ++i) {
        NetworkPoll& entry = sockets[i];
        entry.ready = 0;
        Peer* peer = PeerOf(entry.socket);
        if (peer == nullptr || !peer->open) {
            entry.ready = kNetworkError;
        } else if (peer->connecting) {
            if (peer->connect == ConnectMode::AfterPoll) {
                peer->connecting = false;
                entry.ready = kNetworkWritable;
            } else if (peer->connect == ConnectMode::RefusedLater) {
                peer->connecting = false;
                entry.ready = kNetworkError | kNetworkHangUp;
            }
        } else {
            // Every poll of a connected peer delivers one more piece, whether or not the entry
            // asks for reading.
            Deliver(*peer);
            if ((entry.wanted & kNetworkReadable) != 0 && peer->arrived > peer->taken) {
                entry.ready |= kNetworkReadable;
            }
            if ((entry.wanted & kNetworkWritable) != 0 && peer->sendLimit != 0) {
                entry.ready |= kNetworkWritable;
            }
            if (AllArrived(*peer) && (peer->closeAfterReply || peer->breakAfterReply)) {
                entry.ready |= kNetworkHangUp;
            }
        }
        readyCount += entry.ready != 0 ? 1 : 0;
    }
    if (readyCount == 0 && timeoutMilliseconds > 0 && TheWorld().clock != nullptr) {
        TheWorld().clock->AdvanceMilliseconds(static_cast<std::uint64_t>(timeoutMilliseconds));
    }
    return readyCount;
}

int PendingError(int socket)
{
    const Peer* peer = PeerOf(socket);
    if (peer == nullptr) {
        return 10038;
    }
    // A RefusedLater peer reports its refusal here whether or not a poll has seen it yet.
    return peer->connect == ConnectMode::RefusedLater ? 10061 : 0;
}

void Close(int socket)
{
    if (Peer* peer = PeerOf(socket)) {
        // The peer stays in the list, so later calls on this socket return broken or an error.
        peer->open = false;
        peer->closedByProgram = true;
    }
}

int LastError()
{
    return TheWorld().lastError;
}

}  // namespace

void Reset()
{
    World& world = TheWorld();
    world.queued.clear();
    world.peers.clear();
    world.lastError = 0;
}

Peer& QueuePeer(Peer peer)
{
    TheWorld().queued.push_back(std::move(peer));
    return TheWorld().queued.back();
}

Peer& PeerAt(std::size_t index)
{
    return *TheWorld().peers.at(index);
}

std::size_t PeerCount()
{
    return TheWorld().peers.size();
}

void UseClock(platform::VirtualClock* clock)
{
    TheWorld().clock = clock;
}

const NetworkDriver& Driver()
{
    // One static table serves the whole program, and its last entry does nothing.
    static const NetworkDriver driver = {
        "scripted", LookUp, OpenSocket, Connect, Send, Receive, Accept, Poll, PendingError, Close, LastError, [] {},
    };
    return driver;
}

}  // namespace scripted_network
