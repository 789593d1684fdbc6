// Full paths and temporary files.
#include "media/core/full_path.h"

#include <atomic>
#include <cstdio>

#include "media/core/file_access.h"
#include "platform/clock/calendar.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"

namespace {

// Callers pass only bytes at a character start, so the second byte of a double-byte character is
// never tested here.
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Drops the last element of a full path, keeping the drive ("Z:") and anything up to a slash.
void DropLastElement(std::string& out)
{
    std::size_t cut = out.size();
    std::size_t lastBackslash = std::string::npos;
    std::size_t keepFrom = 0;  // the last element never reaches back past a colon or slash
    // Double-byte characters are skipped whole, so a second byte of 0x5C never becomes a cut
    // point.
    for (const platform::SjisChar c : platform::SjisChars(out)) {
        if (c.IsDoubleByte()) {
            continue;
        }
        const char byte = out[c.offset];
        if (byte == '\\') {
            lastBackslash = c.offset;
        } else if (byte == ':' || byte == '/') {
            keepFrom = c.offset + 1;
            // A backslash seen before the last colon or slash is no longer a cut point.
            lastBackslash = std::string::npos;
        }
    }
    // "C:\a\b" is cut at the backslash before "b", giving "C:\a"; "C:\a" gives "C:"; "C:" has no
    // backslash and stays "C:", so ".." never climbs past the drive.
    if (lastBackslash != std::string::npos && lastBackslash >= keepFrom) {
        cut = lastBackslash;
    } else {
        cut = keepFrom;
    }
    out.resize(cut);
}

}  // namespace

int BuildFullPath(const char* relative, std::string& out, const char* base)
{
    std::string baseText;
    if (base != nullptr) {
        baseText = base;
    } else {
        FileGetDir(baseText);
    }
    // A null relative path returns the base unchanged, with no trimming of trailing separators.
    if (relative == nullptr) {
        out = baseText;
        return 0;
    }
    std::string_view rest(relative);
    std::string result;
    if (!rest.empty() && IsSeparator(rest[0])) {
        // With base "C:\work", "\x" becomes "C:" here and "C:\x" after the loop.
        result = baseText.substr(0, 2);
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[1] == ':') {
        result = std::string(rest.substr(0, 2));
        rest.remove_prefix(2);
        if (!rest.empty() && rest[0] == '\\') {
            rest.remove_prefix(1);
        }
    } else {
        result = baseText;
        // Trailing separators are trimmed so each element adds exactly one backslash, e.g.
        // "C:\dir\" becomes "C:\dir"; the SJIS check keeps a double-byte character whose second
        // byte is 0x5C.
        while (!result.empty() && IsSeparator(result.back()) && platform::SjisEndsWithChar(result, result.back())) {
            result.pop_back();
        }
    }
    // With base "C:\game", "data\..\save\.\x.dat" gives "C:\game\data", then "C:\game", then
    // "C:\game\save\x.dat".
    std::size_t i = 0;
    while (i < rest.size()) {
        std::size_t end = i;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            end += platform::SjisCharLength(rest, end);
        }
        const std::string_view element = rest.substr(i, end - i);
        // "a\\b" returns -1 and leaves out unchanged, but a single trailing separator ("a\") just
        // ends the loop.
        if (element.empty()) {
            return -1;
        }
        if (element == "..") {
            DropLastElement(result);
        } else if (element != ".") {
            result += '\\';
            result += element;
        }
        // The step skips the separator; at the end of the text, i passes the size and the loop
        // stops.
        i = end + 1;
    }
    out = result;
    return 0;
}

std::optional<platform::WritableFile> CreateTempFile(std::string* name)
{
    // One counter is shared by all calls, and fetch_add gives each attempt its own value, even
    // within one clock second or across threads.
    static std::atomic<std::uint32_t> counter{0};
    std::string folder = platform::GetTempFolderPath();
    if (!platform::SjisEndsWithChar(folder, '\\')) {
        folder += '\\';
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint32_t unique =
            static_cast<std::uint32_t>(platform::UnixTimeNow()) * 31u + counter.fetch_add(1) * 7919u;
        char suffix[16];
        // The mask keeps the low 20 bits, so there are at most five hex digits and the text fits
        // the 16-byte buffer.
        std::snprintf(suffix, sizeof(suffix), "%X.tmp", unique & 0xFFFFFu);
        std::string full;
        if (BuildFullPath(("tmp" + std::string(suffix)).c_str(), full, folder.c_str()) != 0) {
            return std::nullopt;
        }
        // New-only: a name another file already holds is passed over, never deleted.
        std::optional<platform::WritableFile> file = platform::WritableFile::Open(full, platform::WritableFile::Mode::NewOnly);
        if (file) {
            // The name is written only when a file was opened.
            if (name != nullptr) {
                *name = full;
            }
            return file;
        }
    }
    // Reached when all 100 generated names failed to open.
    return std::nullopt;
}
