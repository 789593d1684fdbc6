// Fuzzes the Shift-JIS scanners and path conversion with arbitrary bytes, as data files can
// name any bytes: nothing may read past the text, and conversions must refuse or round-trip.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/core/log.h"
#include "media/core/number_utils.h"
#include "media/core/text_utils.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A heap copy of exactly `size` bytes, so any read past the end is caught.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string_view view(text);

    std::string converted = ConvertLogLineEnds(view);
    if (converted.size() > size * 2) {
        __builtin_trap();
    }
    std::size_t first = FindCharMbcs(view, '\\');
    std::size_t last = FindLastCharMbcs(view, '\\');
    if ((first == kTextNotFound) != (last == kTextNotFound) || (first != kTextNotFound && first > last)) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i <= size && i < 64; ++i) {
        GetSjisByteKind(view, i);
    }
    std::string upper = text;
    UpperCaseMbcs(upper);
    ParseDecimalInt(view);

    if (std::optional<std::string> utf8 = platform::SjisToUtf8(view)) {
        std::optional<std::string> back = platform::Utf8ToSjis(*utf8);
        if (!back) {
            __builtin_trap();
        }
    }
    if (std::optional<std::string> native = platform::WindowsPathToNative(view)) {
        if (native->find('\\') != std::string::npos) {
            __builtin_trap();  // every separator became a slash
        }
    }
    platform::SjisToUtf8ForDisplay(view);
    return 0;
}
