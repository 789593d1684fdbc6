// A network driver that plays scripted peers instead of the machine's sockets: each connection
// the program opens takes the next script, whose reply arrives in pieces (one more piece at each
// poll), then stops, closes or breaks. What the program sends is kept for the test to compare.
// Used by the connection and download tests and by the fuzz targets, which feed untrusted bytes
// through it with no socket at all. Not thread-safe: one test at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/network/network_driver.h"
#include "platform/clock/clock.h"

namespace scripted_network {

enum class ConnectMode {
    AtOnce,        // connect succeeds at once
    AfterPoll,     // under way; the first poll finds it done
    Never,         // under way for ever (each waiting poll moves the virtual clock by its time)
    RefusedLater,  // under way; the first poll finds it refused
    RefusedAtOnce, // connect fails at once
};

struct Peer {
    ConnectMode connect = ConnectMode::AtOnce;
    std::string reply;                  // what the peer sends, in order
    std::vector<std::size_t> pieces;    // sizes of the pieces it arrives in (the last repeats);
                                        // empty: all at the first poll
    bool closeAfterReply = true;        // close once the whole reply was taken
    bool breakAfterReply = false;       // the connection breaks instead of closing
    std::int64_t sendLimit = -1;        // most bytes one send takes (0: the socket takes none)
    bool waitForRequest = false;        // nothing arrives before a whole HTTP request was sent

    // Filled while the program runs.
    std::string sent;
    NetworkAddress connectedTo{};
    std::size_t arrived = 0;   // reply bytes delivered to the socket so far
    std::size_t taken = 0;     // reply bytes the program has read
    std::size_t piece = 0;     // next piece
    bool open = false;
    bool connecting = false;
    bool closedByProgram = false;
};

// Forgets every peer and script; the next connection takes the first script queued after.
void Reset();
// Queues the script of the next connection and returns it (valid until Reset).
Peer& QueuePeer(Peer peer);
// The peer of the n-th connection the program opened (0 first).
Peer& PeerAt(std::size_t index);
std::size_t PeerCount();
// Polls that wait (a time-out above 0) move this clock on by their time-out when nothing is
// ready, so connect waits end on virtual time. Null: they return at once.
void UseClock(platform::VirtualClock* clock);
// The address every host name looks up to (a dotted address is taken as it is); "missing"
// is not found and "ipv6only" has no IPv4 address.
const NetworkDriver& Driver();

}  // namespace scripted_network
