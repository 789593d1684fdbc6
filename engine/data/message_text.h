// The backslash codes of texts that scripts show: value codes ("\v[n]", "\s[n]", "\udb[t:d:f]"
// and the others) become the current values, display codes become the coded form that the text
// drawer and the message window read (0x01, a code byte, argument bytes). Used by the message,
// choice, string and picture commands and by the message window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/message_text_source.h"

// Code bytes of the coded form; each follows the byte kCodedTextEscape.
inline constexpr char kCodedTextEscape = 0x01;
inline constexpr char kCodeBackslash = 0x01;      // an escaped backslash
inline constexpr char kCodeColour = 0x02;         // + colour row
inline constexpr char kCodeFontSize = 0x03;       // + size
inline constexpr char kCodeLineHeight = 0x04;     // + height
inline constexpr char kCodeStyleSecond = 0x05;
inline constexpr char kCodeStyleFirst = 0x06;
inline constexpr char kCodeLetterSpacing = 0x07;  // + pixels
inline constexpr char kCodeRuby = 0x09;           // the rest of the bracket follows as text
inline constexpr char kCodeInstantOn = 0x0A;
inline constexpr char kCodeInstantOff = 0x0B;
inline constexpr char kCodeSpeed = 0x0C;          // + high byte, low byte
inline constexpr char kCodeDot = 0x0E;
inline constexpr char kCodeBang = 0x0F;
inline constexpr char kCodeCaret = 0x10;

// Expansion stops substituting after this many value codes in one call, and before a value
// would make the text longer than kMaxExpandedTextBytes; the codes left then stay plain text.
// A string variable may hold its own code ("\s[0]" in string variable 0, which a player can
// type), and without the bound such a text would expand forever.
inline constexpr int kMaxValueSubstitutions = 4096;
inline constexpr std::size_t kMaxExpandedTextBytes = std::size_t{1} << 20;

// The shown form of `text`: value codes replaced by the values `source` gives, carriage
// returns removed, "@n" first lines taken into system variable 0, display codes turned into the
// coded form. `mapEventId` and `commonEventId` name the event that shows the text (for "\self"
// and "\cself"). A missing "]" or ":" is shown in the error box and the code is cut short.
// The result may hold zero bytes: it is always carried with its length. `mode` is accepted
// for the callers that pass one and changes nothing.
std::string ExpandMessageText(std::string_view text, std::int32_t mapEventId,
                              std::int32_t commonEventId, MessageTextSource& source,
                              std::int32_t mode = 0);

// Turns the escaped backslash, the second and first style codes back into "\", "\E" and "\N"
// and drops colour codes with their argument; other bytes stay as they are.
std::string ReverseMessageCodes(std::string_view coded);

// With `part` 0, a message's first page: up to the first line feed that comes before an "@"
// or the first blank line; with 1, the rest (from the "@" or after the blank line), empty when
// there is no break; with any other value, empty. Carriage returns are removed first.
std::string SplitMessagePage(std::string_view text, std::int32_t part);
