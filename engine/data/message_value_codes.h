// The value codes of message text ("\v[n]", "\vk[n]", "\self[n]", "\cself[n]", "\udb[t:d:f]",
// "\cdb[", "\sdb[", "\s[n]"), replaced by the current values. Used by ExpandMessageText.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/message_text_source.h"

// Replaces the value codes of `text` in place, code by code in the fixed order, each code
// repeated (first occurrence first) until none is left, within the bounds of
// kMaxValueSubstitutions and kMaxExpandedTextBytes; a "\cself[" code with a number of 10 or
// more names no value and stays plain text.
void ExpandValueCodes(std::string& text, std::int32_t mapEventId, std::int32_t commonEventId,
                      MessageTextSource& source);
