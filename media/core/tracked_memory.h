// The library's tracked heap: every record and buffer the library allocates for itself carries
// a header naming where it was made, linked into one list of live blocks with a guard copy, so
// that blocks left at the end can be listed and an overwritten header detected. Callers hold
// the API lock (or own the object on their thread); the allocator takes no lock.
#pragma once

#include <cstddef>
#include <cstdint>

// The header in front of every tracked block. Links are full pointers, so the header is 48
// bytes of fields and a 48-byte guard copy of them: 96 bytes, keeping blocks 16-byte aligned.
struct TrackedAllocHeader {
    char tag[16];          // last 15 characters of the tag text, zero-terminated
    std::uint16_t id;      // from a counter wrapping at 65536
    std::int16_t line;     // source line
    std::uint32_t unused;  // zero
    std::uint64_t size;    // bytes as requested
    TrackedAllocHeader* previous;
    TrackedAllocHeader* next;
    unsigned char guard[48];
};
static_assert(sizeof(TrackedAllocHeader) == 96, "tracked header layout");

// `size` usable bytes behind a header, or null when the heap refuses or `size` plus the header
// does not fit in size_t (a size near the top of the range must not wrap to a small block).
// On failure the live blocks are dumped to the log first.
void* AllocTracked(std::size_t size, const char* tag, int line);
// The same, with the bytes set to zero.
void* AllocTrackedZeroed(std::size_t size, const char* tag, int line);
// Frees a tracked block; null does nothing.
void FreeTracked(void* block);

// 0 when every live header matches its guard; -1 (and the damaged block in the log) otherwise.
int CheckTrackedBlock();
// Writes the list of live blocks, newest first, with their totals to the log.
void DumpTrackedAllocations();
// Writes one block's dump line to the log.
void AddLeakDumpLine(const TrackedAllocHeader& header);

std::uint64_t GetTrackedLiveBytes();
std::uint32_t GetTrackedLiveBlocks();

// Debugging switches, all 0 at start and changed by no public function: trace blocks of the
// watched size (every size when negative), trace all, log the totals after each change, check
// every header on each change.
struct TrackedMemoryTrace {
    std::int64_t watchedSize = 0;
    bool traceAll = false;
    bool logTotals = false;
    bool checkAll = false;
};
TrackedMemoryTrace& TrackedMemoryTraceSettings();
