// Expansion of message text codes in the fixed order of its steps, and the two helpers that cut
// messages into pages and turn the coded form partly back.
#include "engine/data/message_text.h"

#include <algorithm>

#include "engine/data/message_display_codes.h"
#include "engine/data/message_value_codes.h"

std::string ExpandMessageText(std::string_view text, std::int32_t mapEventId,
                              std::int32_t commonEventId, MessageTextSource& source,
                              std::int32_t /*mode*/)
{
    std::string expanded(text);
    // The value codes come before the backslash escape, so a value code right behind an
    // escaped backslash is still expanded, as stored texts expect.
    ExpandValueCodes(expanded, mapEventId, commonEventId, source);
    std::erase(expanded, '\r');
    EscapeBackslashPairs(expanded);
    TakeNumberLines(expanded, source);
    ExpandDisplayCodes(expanded, source);
    return expanded;
}

std::string ReverseMessageCodes(std::string_view coded)
{
    std::string text;
    text.reserve(coded.size() + coded.size() / 2);
    for (std::size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] != kCodedTextEscape || i + 1 >= coded.size()) {
            text += coded[i];
            continue;
        }
        switch (coded[i + 1]) {
        case kCodeBackslash:
            text += '\\';
            ++i;
            break;
        case kCodeColour:
            // The argument byte goes with the code; a code cut off at the end has none.
            i = std::min(i + 2, coded.size() - 1);
            break;
        case kCodeStyleSecond:
            text += "\\E";
            ++i;
            break;
        case kCodeStyleFirst:
            text += "\\N";
            ++i;
            break;
        default:
            text += coded[i];
            break;
        }
    }
    return text;
}

std::string SplitMessagePage(std::string_view text, std::int32_t part)
{
    std::string whole(text);
    std::erase(whole, '\r');
    // The "@" search starts at the second byte, so a text that opens with a line feed and an
    // "@" is not cut before its first line.
    const std::size_t beforeNumberLine = whole.size() > 1 ? whole.find("\n@", 1) : std::string::npos;
    const std::size_t blankLine = whole.find("\n\n");
    const std::size_t cut = std::min(beforeNumberLine, blankLine);
    if (part == 0) {
        return cut == std::string::npos ? whole : whole.substr(0, cut);
    }
    if (part == 1 && cut != std::string::npos) {
        // After a blank line the rest starts behind both line feeds, before an "@" at the "@".
        return whole.substr(cut == blankLine ? cut + 2 : cut + 1);
    }
    return std::string();
}
