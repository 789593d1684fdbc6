// Fuzzes the LZ decoder of packed archive members with arbitrary blocks: it must refuse or
// fill exactly the unpacked size, never writing past its output or reading past its input; the
// check that runs before a reader allocates must agree with it on every block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/core/lz_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned char> packed(data, data + size);  // exact size: overreads are caught
    LzPackedHead head{};
    if (!ReadLzPackedHead(packed.data(), packed.size(), &head)) {
        if (DecompressArchiveData(packed.data(), packed.size(), nullptr, 0) != -1 ||
            CheckArchiveData(packed.data(), packed.size()) != -1) {
            __builtin_trap();
        }
        return 0;
    }
    // Capacities below, at and above the promised size (kept small so runs stay fast).
    const std::uint64_t promised = head.unpackedSize;
    const std::int64_t checked = CheckArchiveData(packed.data(), packed.size());
    if (checked != -1 && static_cast<std::uint64_t>(checked) != promised) {
        __builtin_trap();
    }
    for (std::uint64_t capacity : {promised > 0 ? promised - 1 : 0, promised, promised + 7}) {
        if (capacity > (1u << 22)) {
            continue;
        }
        // One spare byte keeps the buffer non-null at capacity 0 (null only asks for the size).
        std::vector<unsigned char> out(capacity + 1);
        const std::int64_t n = DecompressArchiveData(packed.data(), packed.size(), out.data(), capacity);
        if (n != -1 && (static_cast<std::uint64_t>(n) != promised || promised > capacity)) {
            __builtin_trap();
        }
        if (capacity >= promised && n != checked) {
            __builtin_trap();  // the check passed a block decoding refuses, or the reverse
        }
    }
    return 0;
}
