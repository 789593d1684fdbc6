// Texts too long for a save's text field.
#include "engine/base/save_walk.h"

#include "engine/base/system_services.h"
#include "media/media.h"

std::string_view SavableSegmentText(const std::string& text)
{
    // A short text is returned whole, as a view into the caller's string, which must outlive it.
    if (text.size() <= kLongestSegmentText) {
        return text;
    }
    std::size_t end = 0;
    for (system_services::SjisChar ch : system_services::SjisChars(text)) {
        // The cut falls at the end of the last whole character that fits, so a double-byte
        // character is never split.
        if (ch.offset + ch.length > kLongestSegmentText) {
            break;
        }
        end = ch.offset + ch.length;
    }
    OutputLogFormat("A text of %zu bytes is saved cut to its first %zu bytes\n", text.size(), end);
    return std::string_view(text).substr(0, end);
}
