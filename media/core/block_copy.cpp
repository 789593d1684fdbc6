// The long-block copy: the string move on processors that make it quick, memmove elsewhere.
#include "media/core/block_copy.h"

#include <cstring>

#include "platform/cpu/cpu_info.h"

// The sanitizers check the ranges of the C library's copies only, so their builds never take
// the string move.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BLOCK_COPY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define BLOCK_COPY_SANITIZED 1
#endif
#endif

#if (defined(__x86_64__) || defined(__i386__)) && !defined(BLOCK_COPY_SANITIZED)
#define BLOCK_COPY_STRING_MOVE 1
#endif

namespace {

#ifdef BLOCK_COPY_STRING_MOVE
void StringMove(void* to, const void* from, std::size_t bytes)
{
    // The direction flag is clear by the calling convention, so this copies forwards.
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
}
#endif

bool useStringMove = BlockCopyWayAvailable(BlockCopyWay::kStringMove);

} // namespace

bool BlockCopyWayAvailable(BlockCopyWay way)
{
    if (way == BlockCopyWay::kLibrary) return true;
#ifdef BLOCK_COPY_STRING_MOVE
    return way == BlockCopyWay::kStringMove && platform::CpuHasFastStringCopy();
#else
    return false;
#endif
}

bool ChooseBlockCopyWay(BlockCopyWay way)
{
    if (!BlockCopyWayAvailable(way)) return false;
    useStringMove = way == BlockCopyWay::kStringMove;
    return true;
}

BlockCopyWay ActiveBlockCopyWay()
{
    return useStringMove ? BlockCopyWay::kStringMove : BlockCopyWay::kLibrary;
}

void MoveBytes(void* to, const void* from, std::size_t bytes)
{
#ifdef BLOCK_COPY_STRING_MOVE
    if (useStringMove && bytes >= kStringCopyBytes) {
        StringMove(to, from, bytes);
        return;
    }
#endif
    std::memmove(to, from, bytes);
}
