// Fuzzes the framed receive with peer bytes that arrive in fuzzer-chosen pieces through the
// scripted network driver, no socket involved: only whole messages are ever handed out, every
// length header is checked before anything is allocated, and reads of fuzzer-chosen lengths take
// exactly what was sent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/http_fuzz_input.h"
#include "fuzz/scripted_peer_fuzz.h"
#include "media/core/log.h"
#include "media/network/network_lifecycle.h"
#include "media/network/network_sockets.h"
#include "platform/clock/clock.h"
#include "tools/lib/scripted_network.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    scripted_peer_fuzz::Clock();
    const http_fuzz_input::Layout input = http_fuzz_input::Read(data, size);
    if (input.pieces.empty()) {
        return 0;
    }
    scripted_network::Peer peer = scripted_peer_fuzz::PeerFor(input);
    scripted_network::QueuePeer(peer);
    SetNetworkRawMode(0);
    const NetworkHandle handle = ConnectNetWork(0x0100007F, 7000);
    if (handle < 0) {
        __builtin_trap();
    }
    // What the peer's framing says: the whole messages in the reply, in order.
    std::string messages;
    std::size_t at = 0;
    while (input.reply.size() - at >= 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(input.reply.data() + at);
        const std::uint64_t length = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint64_t>(p[3]) << 24;
        if (input.reply.size() - at - 4 < length) {
            break;
        }
        messages.append(input.reply, at + 4, static_cast<std::size_t>(length));
        at += 4 + static_cast<std::size_t>(length);
    }
    std::string taken;
    std::size_t choice = 0;
    const int passes = static_cast<int>(input.reply.size()) + 16;
    for (int i = 0; i < passes; ++i) {
        ProcessNetworkMessages(1);
        const int waiting = GetNetWorkDataLength(handle);
        if (waiting < 0) {
            break;  // refused (a length past the bound) and closed
        }
        if (static_cast<std::size_t>(waiting) > messages.size() - taken.size()) {
            __builtin_trap();  // more complete bytes than whole messages sent
        }
        const int want = waiting == 0 ? 1 : 1 + static_cast<int>(input.pieces[choice++ % 4] % static_cast<std::size_t>(waiting));
        char buffer[256];
        const int length = want > 256 ? 256 : want;
        const int result = NetWorkRecv(handle, buffer, length);
        if (result == 0) {
            taken.append(buffer, static_cast<std::size_t>(length));
        } else if (length <= waiting && GetNetWorkDataLength(handle) >= 0) {
            __builtin_trap();  // complete bytes that could not be read, with no error since
        }
    }
    if (std::string_view(messages).substr(0, taken.size()) != taken) {
        __builtin_trap();  // bytes handed out that are not the messages' bytes
    }
    TermNetwork();
    return 0;
}
