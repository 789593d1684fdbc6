// Byte-string and Shift-JIS routines of the library: searching, comparing, case and byte-kind
// tests that respect double-byte characters. Used by the log, the file layer and archives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Returned by the searching routines when nothing is found.
inline constexpr std::size_t kTextNotFound = std::string_view::npos;

// Replaces `out` with `text`.
void CopyText(std::string& out, std::string_view text);
// Appends `text` to `out`.
void AppendText(std::string& out, std::string_view text);

// Offset of the first occurrence of `what` in `text`; kTextNotFound when absent or when
// `what` is empty.
std::size_t FindTextInText(std::string_view text, std::string_view what);

// Offset of the first (last) single-byte character `c`, never matching the second byte of a
// double-byte character (0x5C is the second byte of "ソ"). A lead byte in the last place ends
// the text. kTextNotFound when absent.
std::size_t FindCharMbcs(std::string_view text, char c);
std::size_t FindLastCharMbcs(std::string_view text, char c);

// 0 when the two texts are equal, 1 otherwise.
int CompareText(std::string_view a, std::string_view b);

// Turns a-z into A-Z in place, leaving double-byte characters alone.
void UpperCaseMbcs(std::string& text);

// Compares n bytes: 0 when equal, 1 at the first difference; for n below 1, 0 when n is 0 and
// 1 otherwise.
int CompareBytesCounted(const void* a, const void* b, std::int64_t n);
// Compares n bytes: 0 when equal (or n below 1), 1 otherwise.
int CompareBytes(const void* a, const void* b, std::int64_t n);
// Fills n bytes with `value`; nothing for n below 1.
void FillBytes(void* destination, int value, std::int64_t n);
// Copies n bytes forward one by one, so an overlapping destination just above the source
// repeats the source's bytes (run copies rely on it); nothing for n below 1.
void CopyBytes(void* destination, const void* source, std::int64_t n);
// Copies n bytes as if through a temporary (backward when the destination lies above).
void MoveBytes(void* destination, const void* source, std::int64_t n);

// Scanning `text` from its start: 1 when the byte at `index` is the lead byte of a double-byte
// character, 2 when it is the second byte of one (0x40-0xFC except 0x7F after a lead byte), 0
// for a single-byte character or an index past the end.
int GetSjisByteKind(std::string_view text, std::size_t index);
