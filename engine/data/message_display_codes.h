// The steps of message-text expansion that follow the value codes: escaped backslashes, the
// "@n" first lines, and the display codes turned into the coded form. Used by
// ExpandMessageText.
#pragma once

#include <string>

#include "engine/data/message_text_source.h"

// Turns every pair of backslashes into the escaped-backslash code, left to right.
void EscapeBackslashPairs(std::string& text);

// While the text begins with "@": the rest of that line, up to 9 bytes, is read as a number
// into system variable 0 (a longer line is reported and gives 0) and the line is removed.
// An "@" line without a line feed stays as it is.
void TakeNumberLines(std::string& text, MessageTextSource& source);

// Turns the display codes into the coded form, code by code in the fixed order, each in one
// pass that never goes back: a code without its "]" is reported once, even when its argument
// bytes spell it again (a "\sp[" whose number spells "\s"), and stays cut short where it is.
// The substitutions are also bounded by the text's length when this starts; what is left then
// stays plain text.
void ExpandDisplayCodes(std::string& text, MessageTextSource& source);
