// Scanning helpers shared by the value and display codes of message text: the number inside a
// code's brackets and the search for a code's separators with its error report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/message_text_source.h"

// The number that starts at `at`, read as the C runtime's strtol reads it: leading white
// space, an optional sign, then digits up to the first other byte. A value outside the 32-bit
// range is clamped to it; no digits, or `at` at or past the end, give 0.
std::int32_t ReadCodeNumber(std::string_view text, std::size_t at);

// The id a code names, from parts that may lie far outside the id space: computed in 64 bits
// and kept to its low 32 bits, as the 32-bit id arithmetic of stored texts always gave.
std::int32_t WrapVariableRef(std::int64_t id);

// Position of the first `separator` at or after `searchFrom`. When there is none, the error box
// shows `message` with an empty second line and `fallback` stands in, moved back to the last
// byte of the text when it lies past it (a code at the very end of a text).
std::size_t FindCodeSeparator(std::string_view text, char separator, std::size_t searchFrom,
                              std::size_t fallback, const std::string& message, MessageTextSource& source);

// The first place at or after `from` where `pattern` starts, as std::string_view::find gives
// it. Texts of codes are dense in backslashes, which every opening starts with: candidates are
// filtered on their first, second and last bytes sixteen places at a time.
std::size_t FindCodeOpening(std::string_view text, std::string_view pattern, std::size_t from);

// False only when no value code can start anywhere in `text`: no backslash is followed by "v",
// "s" or "u", nor by "c" and then "s" or "d". A long text of display codes alone is passed over
// in one look rather than searched once per kind of value code.
bool MayHoldValueCode(std::string_view text);

// Where to resume the search for a code after one was replaced at `at`: nothing before `at`
// held the code, but the new bytes may complete a code that starts a few bytes earlier.
std::size_t ResumeSearchAfterReplacement(std::size_t at);
