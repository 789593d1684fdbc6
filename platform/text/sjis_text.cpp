// CP932 <-> UTF-8 through glibc's iconv.
#include "platform/text/sjis_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// One conversion through a fresh descriptor: iconv descriptors carry state and are not
// shared between threads, and these conversions are rare enough that opening one is cheap.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string output;
    output.resize(input.size() * 4 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                std::size_t used = output.size() - outLeft;
                output.resize(output.size() * 2);
                out = output.data() + used;
                outLeft = output.size() - used;
                continue;
            }
            ok = false;  // EILSEQ or EINVAL: invalid or truncated input
            break;
        }
    }
    // Flush any shift state; CP932 and UTF-8 have none, but the call is cheap and correct.
    if (ok && iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        ok = false;
    }
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace

bool SjisEndsWithChar(std::string_view sjis, char c)
{
    std::size_t last = std::string_view::npos;
    for (SjisChar ch : SjisChars(sjis)) {
        last = ch.offset;
    }
    return last != std::string_view::npos && last == sjis.size() - 1 && sjis[last] == c;
}

std::optional<std::string> SjisToUtf8(std::string_view sjis)
{
    return Convert("UTF-8", "CP932", sjis);
}

std::optional<std::string> Utf8ToSjis(std::string_view utf8)
{
    return Convert("CP932", "UTF-8", utf8);
}

std::string SjisLiteral(std::string_view utf8)
{
    std::optional<std::string> sjis = Utf8ToSjis(utf8);
    if (!sjis) {
        std::fprintf(stderr, "internal error: text not representable in CP932: %.*s\n",
                     static_cast<int>(utf8.size()), utf8.data());
        std::abort();
    }
    return *sjis;
}

std::string SjisToUtf8ForDisplay(std::string_view sjis)
{
    if (std::optional<std::string> whole = SjisToUtf8(sjis)) {
        return *whole;
    }
    // Character by character, so one bad byte costs only itself.
    std::string shown;
    std::size_t i = 0;
    while (i < sjis.size()) {
        std::size_t length = 1;
        if (IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
            length = 2;
        }
        std::optional<std::string> piece = SjisToUtf8(sjis.substr(i, length));
        if (piece) {
            shown += *piece;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X",
                          static_cast<unsigned char>(sjis[i]));
            shown += escaped;
            length = 1;
        }
        i += length;
    }
    return shown;
}

}  // namespace platform
