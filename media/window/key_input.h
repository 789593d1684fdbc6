// The key-input lines: up to 20 one-line text fields the engine creates, activates, reads and
// draws; every pump pass feeds the active one from the character ring. Text is Shift-JIS and
// a double-byte character is always moved over, deleted and inserted whole. Callers hold the
// API lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/core/core_api.h"

constexpr int kKeyInputLineCount = 20;
constexpr int kKeyInputColourCount = 12;

struct KeyInputRecord {
    bool used = false;
    int check = 0;
    bool finished = false;
    bool cancelled = false;
    int length = 0;
    int maxLength = 0;
    int cursor = 0;
    std::unique_ptr<char[]> text;  // maxLength + 1 bytes, zero-terminated
    bool cancelAllowed = false;
    bool singleByteOnly = false;
    bool digitsOnly = false;
};

struct KeyInputState {
    std::uint32_t colours[kKeyInputColourCount] = {};
    bool blinkEnabled = false;
    std::uint32_t blinkTime = 0;
    std::uint32_t blinkPeriod = 500;
    bool cursorShown = true;
    KeyInputHandle active = -1;
    int font = -1;
    KeyInputRecord lines[kKeyInputLineCount];
    int nextCheck = 0;
};

KeyInputState& KeyInput();
// The record of a valid handle, else null.
KeyInputRecord* FindKeyInputLine(KeyInputHandle handle);
// Cursor blink: time now, cursor shown.
int ResetCursorBlink();
// Feeds the active line from the ring (run by every pump pass): 0, -1 for a bad active handle.
int ProcessKeyInput();
int DeleteAllKeyInputHandles();

int SetKeyInputColorsImpl(const std::int64_t colours[kKeyInputColourCount]);
KeyInputHandle CreateKeyInputHandleImpl(int maxLength, int cancelAllowed, int singleByteOnly, int digitsOnly);
int DeleteKeyInputHandleImpl(KeyInputHandle handle);
int ActivateKeyInputHandleImpl(KeyInputHandle handle);
int GetKeyInputHandleStateImpl(KeyInputHandle handle);
int CopyKeyInputHandleTextImpl(char* destination, std::size_t destinationSize, KeyInputHandle handle);
int DrawKeyInputHandleTextImpl(int x, int y, KeyInputHandle handle);

// Byte length of the first n characters of a text (stopping at its terminator), and the
// number of characters that start in its first n bytes.
int GetByteOffsetOfChars(const char* text, int n);
int CountCharsInBytes(const char* text, int n);
// The length of the longest start of `text` (length bytes) of at most `limit` bytes that ends
// on a character boundary.
std::size_t SjisPrefixFitting(const char* text, std::size_t length, std::size_t limit);

// Draws text (or a box) clipped to the draw area, wrapping what passes the area's right edge
// onto the next lines from its left edge. font -1 is the default font.
int DrawWrappedText(int x, int y, int lineStep, const char* text, std::uint32_t colour, std::uint32_t edgeColour,
                    int font);
int DrawWrappedBox(int x1, int y1, int x2, int y2, int lineStep, std::uint32_t colour, int fill);
