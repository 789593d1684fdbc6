// The tracked heap over malloc.
#include "media/core/tracked_memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "media/core/log.h"
#include "media/core/number_utils.h"
#include "platform/text/sjis_text.h"

namespace {

// The fields are all the bytes in front of the guard, and the assert checks that the guard is
// exactly that size, so every memcpy and memcmp of kFieldBytes covers each field.
constexpr std::size_t kFieldBytes = offsetof(TrackedAllocHeader, guard);
static_assert(kFieldBytes == sizeof(TrackedAllocHeader::guard), "guard covers the fields");

// The list runs from the sentinel, which the first block links to, through next, while newest is
// the tail that is walked back through previous; newest stays null until the first allocation.
struct TrackedHeap {
    TrackedAllocHeader sentinel{};
    TrackedAllocHeader* newest = nullptr;
    // The counter wraps at 65536, so two live blocks can share an id.
    std::uint16_t nextId = 0;
    std::uint64_t liveBytes = 0;
    std::uint32_t liveBlocks = 0;
    TrackedMemoryTrace trace;
};

TrackedHeap g_heap;

// This must run after every change to a header's fields, links included, or CheckTrackedBlock
// reports that header as damaged; null lets callers pass a missing neighbour.
void RefreshGuard(TrackedAllocHeader* header)
{
    if (header != nullptr) {
        std::memcpy(header->guard, header, kFieldBytes);
    }
}

TrackedAllocHeader* HeaderOf(void* block)
{
    return reinterpret_cast<TrackedAllocHeader*>(static_cast<unsigned char*>(block) - sizeof(TrackedAllocHeader));
}

const unsigned char* DataOf(const TrackedAllocHeader& header)
{
    return reinterpret_cast<const unsigned char*>(&header) + sizeof(TrackedAllocHeader);
}

bool Traced(std::uint64_t size)
{
    const TrackedMemoryTrace& trace = g_heap.trace;
    // The starting watchedSize of 0 traces only zero-byte blocks; a negative value traces every
    // size.
    return trace.watchedSize < 0 || static_cast<std::uint64_t>(trace.watchedSize) == size || trace.traceAll;
}

void LogTotals()
{
    // 0.0009765625 is 1/1024, so 2048 bytes prints as 2.000kb.
    AddLogFormat("\tTotal size:%llu(%.3fkb)  Alloc num:%u", static_cast<unsigned long long>(g_heap.liveBytes),
                 static_cast<double>(g_heap.liveBytes) * 0.0009765625, g_heap.liveBlocks);
}

// A block behind its header, linked in. Zeroed blocks come from calloc, which hands large
// blocks over as fresh pages already zero instead of writing every byte of them (a movie's frame
// planes are such blocks).
void* AllocateLinked(std::size_t size, const char* tag, int line, bool zeroed)
{
    // Without this test, size plus the 96-byte header could wrap around to a small allocation.
    if (size > std::numeric_limits<std::size_t>::max() - sizeof(TrackedAllocHeader)) {
        DumpTrackedAllocations();
        return nullptr;
    }
    const std::size_t total = size + sizeof(TrackedAllocHeader);
    auto* header = static_cast<TrackedAllocHeader*>(zeroed ? std::calloc(1, total) : std::malloc(total));
    if (header == nullptr) {
        DumpTrackedAllocations();
        return nullptr;
    }
    // malloc leaves the header undefined, so it is zeroed here, giving a zero unused field and a
    // terminator after the tag.
    std::memset(header, 0, sizeof(TrackedAllocHeader));
    std::string_view tagText = tag != nullptr ? tag : "";
    // Keeping only the last 15 characters leaves byte 16 zero; a 20-character tag loses its first
    // 5.
    if (tagText.size() > 15) {
        tagText = tagText.substr(tagText.size() - 15);
    }
    std::memcpy(header->tag, tagText.data(), tagText.size());
    header->id = g_heap.nextId++;
    header->line = static_cast<std::int16_t>(line);
    header->size = size;

    if (g_heap.newest == nullptr) {
        g_heap.newest = &g_heap.sentinel;
    }
    TrackedAllocHeader* previous = g_heap.newest;
    previous->next = header;
    header->previous = previous;
    header->next = nullptr;
    g_heap.newest = header;
    RefreshGuard(header);
    // The previous header's next link has changed, so its guard is refreshed too.
    RefreshGuard(previous);

    g_heap.liveBytes += size;
    g_heap.liveBlocks += 1;
    if (Traced(size)) {
        OutputLogText("mem alloc  ");
        AddLeakDumpLine(*header);
    }
    if (g_heap.trace.logTotals) {
        LogTotals();
    }
    if (g_heap.trace.checkAll) {
        CheckTrackedBlock();
    }
    return header + 1;
}

}  // namespace

void* AllocTracked(std::size_t size, const char* tag, int line)
{
    return AllocateLinked(size, tag, line, false);
}

void* AllocTrackedZeroed(std::size_t size, const char* tag, int line)
{
    return AllocateLinked(size, tag, line, true);
}

void FreeTracked(void* block)
{
    if (block == nullptr) {
        return;
    }
    TrackedAllocHeader* header = HeaderOf(block);
    g_heap.liveBytes -= header->size;
    g_heap.liveBlocks -= 1;
    // The check runs before unlinking, so the block being freed is checked as well.
    if (g_heap.trace.checkAll) {
        CheckTrackedBlock();
    }
    TrackedAllocHeader* previous = header->previous;
    TrackedAllocHeader* next = header->next;
    if (previous != nullptr) {
        previous->next = next;
    }
    if (next != nullptr) {
        next->previous = previous;
    }
    // Freeing the newest block moves the tail back; freeing the only block leaves it at the
    // sentinel, where the walks stop at once.
    if (g_heap.newest == header) {
        g_heap.newest = previous;
    }
    RefreshGuard(previous);
    RefreshGuard(next);
    // Tracing happens before free because AddLeakDumpLine reads the header and its data.
    if (Traced(header->size)) {
        OutputLogText("mem free  ");
        AddLeakDumpLine(*header);
    }
    if (g_heap.trace.logTotals) {
        LogTotals();
    }
    std::free(header);
}

int CheckTrackedBlock()
{
    for (TrackedAllocHeader* header = g_heap.newest; header != nullptr && header != &g_heap.sentinel;
         header = header->previous) {
        if (std::memcmp(header, header->guard, kFieldBytes) != 0) {
            OutputLogText(SJIS_TEXT("以下のメモリ確保情報が破損しました"));
            AddLeakDumpLine(*header);
            // Only the first damaged header met, counting from the newest, is logged.
            return -1;
        }
    }
    return 0;
}

void DumpTrackedAllocations()
{
    OutputLogText("\n");
    AddLogFormat("Alloc memory dump");
    for (TrackedAllocHeader* header = g_heap.newest; header != nullptr && header != &g_heap.sentinel;
         header = header->previous) {
        AddLeakDumpLine(*header);
    }
    LogTotals();
    OutputLogText("\n");
}

void AddLeakDumpLine(const TrackedAllocHeader& header)
{
    // The extra zero ends the copy even when the header's tag bytes were overwritten.
    char tag[sizeof header.tag + 1] = {};
    std::memcpy(tag, header.tag, sizeof header.tag);
    std::string line = FormatText("\tsize:%llu(%.3fkb)  file:%s  line:%d  ID:%d  data:<",
                                  static_cast<unsigned long long>(header.size),
                                  static_cast<double>(header.size) * 0.0009765625, tag, header.line,
                                  static_cast<int>(header.id));
    // At most 16 data bytes are shown, both as characters and in hex.
    std::size_t shown = header.size < 16 ? static_cast<std::size_t>(header.size) : 16;
    const unsigned char* data = DataOf(header);
    for (std::size_t i = 0; i < shown; ++i) {
        // Control bytes and bytes above 127 (negative as signed char) would break the line.
        line.push_back(data[i] < 32 || data[i] > 127 ? '.' : static_cast<char>(data[i]));
    }
    line += "> [";
    for (std::size_t i = 0; i < shown; ++i) {
        char hex[4];
        // "%02x " needs three characters plus the terminator, which exactly fills hex.
        std::snprintf(hex, sizeof hex, "%02x ", data[i]);
        line += hex;
    }
    // The last blank becomes the closing bracket; an empty block still gets its bracket.
    if (shown > 0) {
        line.back() = ']';
    } else {
        line.push_back(']');
    }
    line.push_back('\n');
    OutputLogText(line);
}

std::uint64_t GetTrackedLiveBytes()
{
    return g_heap.liveBytes;
}

std::uint32_t GetTrackedLiveBlocks()
{
    return g_heap.liveBlocks;
}

TrackedMemoryTrace& TrackedMemoryTraceSettings()
{
    return g_heap.trace;
}
