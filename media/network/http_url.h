// Taking a download's URL apart and building what goes on the wire: host, port, the
// %-encoded request target, the saved file's name and the POST body. Pure code on the caller's
// text, used by the HTTP downloads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Room of the download's fields, each with its terminating zero: longer texts are refused.
inline constexpr std::size_t kHttpHostRoom = 128;
inline constexpr std::size_t kHttpTargetRoom = 256;
inline constexpr std::size_t kHttpFileNameRoom = 128;

struct HttpUrlParts {
    std::string host;
    std::string path;      // from the "/" after the host, "/" when there is none
    std::string fileName;  // after the last "/" of the path, "index.htm" when nothing follows
    int port = -1;         // -1 when the URL names none
};

// Splits "scheme://host[:port]/path" (the scheme is not looked at): 0, or -1 without "//" or
// with a port past 65535. A port below 1 counts as none.
int SplitHttpUrl(std::string_view url, HttpUrlParts* parts);

// %-encodes: space as "+", letters, digits and ". _ - *" kept, and "/ : %" kept too unless
// `component` (a form value); every other byte as "%XX". Outside component mode a Shift-JIS
// lead byte and its trail byte are encoded together.
std::string EncodeUrlText(std::string_view text, bool component);
// The length EncodeUrlText would give.
std::size_t MeasureEncodedUrlText(std::string_view text, bool component);

// The proxy settings a download is sent through (all empty and off at start).
struct HttpProxySettings {
    bool use = false;
    std::string host;
    int port = 0;
};

struct HttpRequestPlace {
    std::string host;      // the server (or proxy) to connect to and name in "Host:"
    std::string target;    // the request target: the encoded path, or the whole URL for a proxy
    std::string fileName;  // the name to save under
    int port = 80;
};

// Everything a request needs from its URL: 0, or -1 when the URL cannot be split or a part
// does not fit its room.
int BuildHttpRequestTarget(std::string_view url, const HttpProxySettings& proxy, HttpRequestPlace* place);

// Builds "name=value&..." from a null-terminated list, each value encoded as a form component:
// the body's length (0 and an empty body for an empty list), or -1 for a null list, an element
// without "=" or a body too long to send.
int BuildPostBody(const char* const* list, std::string* body);

// True for a name a download may create in the current directory: not empty, not "." or "..",
// and no "\\", "/", ":" or control byte in any of its single-byte characters.
bool IsSafeDownloadFileName(std::string_view name);
