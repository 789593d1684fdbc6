// URL splitting, %-encoding and POST bodies.
#include "media/window/http_url.h"

#include <limits>

#include "media/core/text_utils.h"
#include "platform/text/sjis_walk.h"

namespace {

// Upper-case digits for the %XX escapes.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Letters, digits and . _ - * are kept in both modes. A path also keeps / : %, so an existing %XX
// in a path passes through unchanged. A space never gets here.
bool KeptAsIs(unsigned char byte, bool component)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
        return true;
    }
    if (byte == '.' || byte == '_' || byte == '-' || byte == '*') {
        return true;
    }
    return !component && (byte == '/' || byte == ':' || byte == '%');
}

// Walks the text as the encoding does, calling out(byte, encoded) per byte.
template <typename Out>
void WalkEncoding(std::string_view text, bool component, Out&& out)
{
    // Spaces always become '+'. In component mode '&' becomes %26.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ') {
            out('+', false);
        } else if (KeptAsIs(byte, component)) {
            out(static_cast<char>(byte), false);
        } else {
            out(static_cast<char>(byte), true);
            // The trail byte goes with its lead byte, even a letter; a lead byte in the last
            // place stands alone.
            if (!component && platform::IsSjisLeadByte(byte) && i + 1 < text.size()) {
                ++i;
                out(text[i], true);
            }
        }
    }
}

}  // namespace

int SplitHttpUrl(std::string_view url, HttpUrlParts* parts)
{
    const std::size_t slashes = url.find("//");
    if (slashes == std::string_view::npos) {
        return -1;
    }
    std::string_view rest = url.substr(slashes + 2);
    const std::size_t pathStart = rest.find('/');
    std::string_view host = rest.substr(0, pathStart);
    parts->path = pathStart == std::string_view::npos ? std::string("/") : std::string(rest.substr(pathStart));
    parts->port = -1;
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        // The number after the colon, as the library's number reader finds it.
        const std::string_view after = host.substr(colon + 1);
        std::size_t at = 0;
        // Non-digits other than '-' are skipped, so ":x80" gives 80.
        while (at < after.size() && !(after[at] >= '0' && after[at] <= '9') && after[at] != '-') {
            ++at;
        }
        bool negative = false;
        if (at < after.size() && after[at] == '-') {
            negative = true;
            ++at;
        }
        std::int64_t value = 0;
        bool anyDigit = false;
        while (at < after.size() && after[at] >= '0' && after[at] <= '9') {
            anyDigit = true;
            value = value * 10 + (after[at] - '0');
            // A number above 65535 fails the whole split.
            if (value > 65535) {
                return -1;
            }
            ++at;
        }
        // "-5", "0" or no digits leave port -1, while the host is still cut at the colon.
        if (anyDigit && !negative && value >= 1) {
            parts->port = static_cast<int>(value);
        }
        host = host.substr(0, colon);
    }
    parts->host = std::string(host);
    const std::size_t lastSlash = parts->path.rfind('/');
    // The path always starts with '/', so rfind always finds one. A path ending in '/' gets
    // index.htm.
    parts->fileName = parts->path.substr(lastSlash + 1);
    if (parts->fileName.empty()) {
        parts->fileName = "index.htm";
    }
    return 0;
}

std::string EncodeUrlText(std::string_view text, bool component)
{
    std::string encoded;
    // The measure walks the same steps, so the reserve is exact.
    encoded.reserve(MeasureEncodedUrlText(text, component));
    WalkEncoding(text, component, [&](char byte, bool escape) {
        if (escape) {
            const auto value = static_cast<unsigned char>(byte);
            encoded += '%';
            encoded += kHexDigits[value >> 4];
            encoded += kHexDigits[value & 15];
        } else {
            encoded += byte;
        }
    });
    return encoded;
}

std::size_t MeasureEncodedUrlText(std::string_view text, bool component)
{
    std::size_t length = 0;
    // Each escaped byte becomes three characters, "%" and two hex digits.
    WalkEncoding(text, component, [&](char, bool escape) { length += escape ? 3 : 1; });
    return length;
}

// Through a proxy, the target is the absolute URL with the original host and any given port, and
// the request goes to the proxy host, on port 80 when the proxy port is outside 1..65535. Without
// a proxy, the target is the encoded path on the URL's host, on port 80 by default.
int BuildHttpRequestTarget(std::string_view url, const HttpProxySettings& proxy, HttpRequestPlace* place)
{
    HttpUrlParts parts;
    if (SplitHttpUrl(url, &parts) != 0) {
        return -1;
    }
    const std::string path = EncodeUrlText(parts.path, false);
    if (proxy.use && !proxy.host.empty()) {
        place->target = "http://" + parts.host;
        if (parts.port != -1) {
            place->target += ':';
            place->target += std::to_string(parts.port);
        }
        place->target += path;
        place->host = proxy.host;
        place->port = proxy.port >= 1 && proxy.port <= 65535 ? proxy.port : 80;
    } else {
        place->target = path;
        place->host = parts.host;
        place->port = parts.port == -1 ? 80 : parts.port;
    }
    place->fileName = parts.fileName;
    // The fields hold what fits with the terminator; a longer part would be cut or overrun.
    if (place->host.size() >= kHttpHostRoom || parts.host.size() >= kHttpHostRoom ||
        place->target.size() >= kHttpTargetRoom || place->fileName.size() >= kHttpFileNameRoom) {
        return -1;
    }
    return 0;
}

// Joins a null-terminated list of "name=value" texts with '&'. Each name and its '=' are kept raw
// and each value is component-encoded, so {"a=x y", "b=&"} gives "a=x+y&b=%26". An element without
// '=' fails the whole body and leaves it empty. The result is the body length.
int BuildPostBody(const char* const* list, std::string* body)
{
    body->clear();
    if (list == nullptr) {
        return -1;
    }
    std::string built;
    for (const char* const* element = list; *element != nullptr; ++element) {
        const std::string_view text(*element);
        const std::size_t equals = FindCharMbcs(text, '=');
        if (equals == kTextNotFound) {
            return -1;
        }
        // Puts '&' before every element but the first.
        if (!built.empty() || element != list) {
            built += '&';
        }
        built.append(text.substr(0, equals + 1));
        built += EncodeUrlText(text.substr(equals + 1), true);
        // Keeps the length returnable as an int.
        if (built.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            return -1;
        }
    }
    *body = std::move(built);
    return static_cast<int>(body->size());
}

// Rejects empty, ".", ".." and any single-byte character that is a control byte, DEL, '\\', '/' or
// ':'. Double-byte characters are passed over whole, so a trail byte equal to '\\' does not reject
// the name.
bool IsSafeDownloadFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const platform::SjisChar c : platform::SjisChars(name)) {
        if (c.IsDoubleByte()) {
            continue;
        }
        const auto byte = static_cast<unsigned char>(name[c.offset]);
        if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '/' || byte == ':') {
            return false;
        }
    }
    return true;
}
