// Long copies between buffers that do not overlap: whole screens, whole images. Used by the
// pixel converter and the blit kernels when a transfer is one block.
#pragma once

#include <cstddef>

// Copies `bytes` bytes from `from` to `to`; the two ranges must not overlap. Blocks of
// kStringCopyBytes and more go by the processor's string move where it is quick for them;
// every other size, and every size in a sanitizer build (whose checks see only the C
// library's copies), goes by memmove.
void MoveBytes(void* to, const void* from, std::size_t bytes);

inline constexpr std::size_t kStringCopyBytes = 64 * 1024;

// The ways MoveBytes may take for a long block: tests compare them.
enum class BlockCopyWay : int { kLibrary = 0, kStringMove = 1 };

// True when this build and processor can take `way`.
bool BlockCopyWayAvailable(BlockCopyWay way);

// Makes MoveBytes take `way` for long blocks; false (and no change) when it is not available.
bool ChooseBlockCopyWay(BlockCopyWay way);

// The way long blocks take now.
BlockCopyWay ActiveBlockCopyWay();
