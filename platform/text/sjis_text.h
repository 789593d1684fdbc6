// Conversion between the program's Shift-JIS (code page 932) text and the UTF-8 of Linux.
// Used wherever text leaves or enters the program: file names, captions, message boxes, stderr.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/sjis_walk.h"

namespace platform {

// True when the last character of a Shift-JIS text is the single byte `c` (not the second
// byte of a double-byte character, as 0x5C is in "ソ").
bool SjisEndsWithChar(std::string_view sjis, char c);

// CP932 bytes to UTF-8; nullopt when the bytes are not valid CP932 (nothing is guessed).
std::optional<std::string> SjisToUtf8(std::string_view sjis);

// UTF-8 to CP932 bytes; nullopt when the text is not valid UTF-8 or holds a character
// that CP932 cannot represent.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);

// For the program's own fixed texts written in source as UTF-8: the CP932 bytes.
// A text that CP932 cannot hold is a programming error and aborts. Code writes such texts as
// SJIS_TEXT("...") (below), which converts each text once.
std::string SjisLiteral(std::string_view utf8);

// For diagnostics only (stderr, message boxes): UTF-8 where the bytes decode, and each byte
// that does not shown as \xNN, so a broken text is still visible and never silently altered.
std::string SjisToUtf8ForDisplay(std::string_view sjis);

}  // namespace platform

// The program's one way of writing its own Shift-JIS texts: UTF-8 in the source, converted to
// CP932 on first use and kept for the rest of the run. Gives a const std::string&.
// The engine, which reaches the platform only through its system services, has the same macro
// from engine/base/system_services.h.
// The text is never destroyed: one first used late in the run would be destroyed early at the
// exit, before the objects made ahead of it, and a line that a library end at the exit logs (an
// exit handler's, a static object's destructor) would read it freed.
#ifndef SJIS_TEXT
#define SJIS_TEXT(utf8)                                     \
    ([]() -> const std::string& {                           \
        static const std::string* const sjisTextConverted = \
            new std::string(::platform::SjisLiteral(utf8)); \
        return *sjisTextConverted;                          \
    }())
#endif
