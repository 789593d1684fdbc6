// Fuzzes the HTTP reply reader (status line, header lines, body) with server replies that arrive
// in fuzzer-chosen pieces through the scripted network driver, no socket involved: every reply
// must end the download done or failed within a bounded number of pump passes, with sizes that
// agree with what was kept, and leave no block behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/http_fuzz_input.h"
#include "fuzz/scripted_peer_fuzz.h"
#include "media/core/log.h"
#include "media/core/tracked_memory.h"
#include "media/network/http_download.h"
#include "media/network/network_lifecycle.h"
#include "media/network/network_sockets.h"
#include "platform/clock/clock.h"
#include "platform/paths/windows_paths.h"
#include "tools/lib/scripted_network.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::VirtualClock& clock = scripted_peer_fuzz::Clock();
    const http_fuzz_input::Layout input = http_fuzz_input::Read(data, size);
    if (input.pieces.empty()) {
        return 0;
    }
    scripted_network::Peer peer = scripted_peer_fuzz::PeerFor(input);
    peer.breakAfterReply = (input.flags & 2) != 0;
    peer.waitForRequest = true;
    scripted_network::QueuePeer(peer);
    const bool toMemory = (input.flags & 4) == 0;
    SetHttpHeadRequests((input.flags & 8) != 0 ? 1 : 0);
    const char* const post[] = {"a=b c", nullptr};
    // A file target is saved in a folder of the run's own, removed as the run ends; libFuzzer's
    // own paths are relative to the directory it started in, which is put back before returning.
    static const fuzz_support::TemporaryFolder saved("http");
    const std::string startedIn = platform::GetCurrentDirectoryPath().value_or("");
    if (!toMemory) {
        platform::SetCurrentDirectoryPath(platform::NativePathToWindows(saved.Path().string()).value_or(""));
    }
    void* block = nullptr;
    const int slot = StartHttpDownloadImpl("http://fuzz.test/fuzz.bin", toMemory ? nullptr : "", toMemory ? &block : nullptr,
                                           (input.flags & 16) != 0 ? post : nullptr);
    if (slot < 0) {
        __builtin_trap();
    }
    // Each pass lets one more piece arrive and a second pass; silence ends on the minute.
    const int passes = static_cast<int>(input.reply.size()) + 200;
    for (int i = 0; i < passes && GetHttpDownloadStateImpl(slot) == -1; ++i) {
        RunNetworkPump();
        StepAllHttpDownloads();
        clock.AdvanceMilliseconds(1000);
    }
    const int state = GetHttpDownloadStateImpl(slot);
    const int total = GetHttpDownloadTotalSizeImpl(slot);
    const int received = GetHttpDownloadReceivedSizeImpl(slot);
    if (state == -1 || received < 0 || static_cast<std::size_t>(received) > input.reply.size() ||
        (total >= 0 && received > total && (input.flags & 8) == 0)) {
        __builtin_trap();
    }
    if (toMemory && (state == 0) != (block != nullptr) && (input.flags & 8) == 0) {
        __builtin_trap();  // a done memory download has its block, a failed one none
    }
    if (block != nullptr && received > 0) {
        // The kept body is bytes the server sent, in order.
        const std::string_view body(static_cast<const char*>(block), static_cast<std::size_t>(received));
        if (std::string_view(input.reply).find(body) == std::string_view::npos) {
            __builtin_trap();
        }
    }
    CloseHttpDownloadImpl(slot);
    FreeTracked(block);
    TermNetwork();
    platform::SetCurrentDirectoryPath(startedIn);
    return 0;
}
