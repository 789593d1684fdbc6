// The scrambling of engine data-file and save bodies, and the C-runtime generator it is built on.
// Stored files depend on both bit for bit. Used by the data-file reader and writer and by saves.
#pragma once

#include <cstdint>
#include <span>

// The C runtime's generator, carried exactly: a 32-bit state, 1 before the first seeding;
// each draw sets state = state * 214013 + 2531011 and yields (state >> 16) & 0x7FFF.
// Process-wide and unlocked (main thread only); the codec re-seeds it on every call.
void CRuntimeSrand(std::uint32_t seed);
int CRuntimeRand();

// Codec modes: at or below kCodecEncode the byte sum of the plain bytes goes into *checkByte
// before scrambling; kCodecScramble only scrambles or unscrambles; at or above kCodecVerify the
// sum of the bytes (taken after the passes) is compared with *checkByte.
inline constexpr int kCodecEncode = -1;
inline constexpr int kCodecScramble = 0;
inline constexpr int kCodecVerify = 1;

// Scrambles or unscrambles data[start, end) in place by XOR with up to three generator streams
// (seedCount 0 to 3, strides 1, 2 and 5), and writes or verifies the one-byte check sum. With
// seedCount above 0 and every seed 0 nothing happens. A range outside `data` is clipped to it.
// False only on a verify mismatch (the file was altered or is broken); what that means for the
// game is the caller's to decide.
bool DataFileCodec(std::span<std::uint8_t> data, std::int64_t start, std::int64_t end, int seedCount,
                   const std::uint8_t* seeds, int mode, std::uint8_t* checkByte);
