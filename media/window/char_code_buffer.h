// The ring of typed characters: the window procedure and the input method put bytes in, the
// active key-input line takes whole characters out. 1025 bytes, 1024 of them usable. Callers
// hold the API lock.
#pragma once

#include <cstdint>

// Codes of the editing keys in the ring besides the plain bytes 8, 9, 13 and 27.
constexpr std::uint8_t kCharDelete = 0x10;
constexpr std::uint8_t kCharRight = 0x1C;
constexpr std::uint8_t kCharLeft = 0x1D;
constexpr std::uint8_t kCharUp = 0x1E;
constexpr std::uint8_t kCharDown = 0x1F;

// Appends one byte: 0, or -1 when the ring is full (the byte is dropped).
int PutCharCode(std::uint8_t code);
// Takes one character into out[0..1] (both zeroed first): 0 when none is ready (an empty ring,
// or a lead byte whose trail byte has not come), else its length 1 or 2. With remove 0 the
// ring is left as it was.
int GetCharCode(std::uint8_t out[2], int remove);
// Drops pending input, pumping messages between bytes while the window lives. 0.
int FlushCharCodeBuffer();
// Empties the ring without pumping.
void ClearCharCodeRing();
// Whether the byte is the ring code of a key-down table row (Delete and the arrows).
int IsKeyInputControlCode(std::uint8_t code);
// The ring code of a virtual key of the key-down table, or 0 for any other key.
std::uint8_t KeyDownCharCode(std::uint32_t virtualKey);
