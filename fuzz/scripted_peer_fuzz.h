// What the network fuzz targets share: one virtual clock with no log file and the scripted
// network as the driver, set up on first use, and the peer an input describes.
#pragma once

#include "fuzz/http_fuzz_input.h"
#include "media/core/log.h"
#include "media/network/network_sockets.h"
#include "platform/clock/clock.h"
#include "tools/lib/scripted_network.h"

namespace scripted_peer_fuzz {

inline platform::VirtualClock& Clock()
{
    static platform::VirtualClock clock(1000000);
    static const bool ready = [] {
        platform::InstallClock(&clock);
        SetLogFileDisabled(true);
        InstallNetworkDriver(&scripted_network::Driver());
        return true;
    }();
    (void)ready;
    return clock;
}

// Clears the scripted network and describes the peer of `input`: its reply, the pieces it
// arrives in, and (flag 1 clear) a close after the reply. The caller adds its own flags and
// queues it.
inline scripted_network::Peer PeerFor(const http_fuzz_input::Layout& input)
{
    scripted_network::Reset();
    scripted_network::Peer peer;
    peer.reply = input.reply;
    peer.pieces = input.pieces;
    peer.closeAfterReply = (input.flags & 1) == 0;
    return peer;
}

}  // namespace scripted_peer_fuzz
