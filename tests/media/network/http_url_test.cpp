/*
 * Tests the URL helpers: splitting an http URL into host, port, path and file name,
 * percent-encoding Shift JIS text as a path or as a form value, joining name=value pairs into a
 * POST body, fitting a request target into its fixed-size fields with or without a proxy, and
 * vetting download file names. Most tests are tables whose failure message carries the URL or text
 * of the failing row. The Shift JIS rows are built with platform::SjisLiteral, so the helpers see
 * Shift JIS bytes, not the UTF-8 spelling in the source.
 */
#include "media/network/http_url.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/sjis_text.h"

namespace {

TEST(HttpUrl, SplitsHostPortPathAndFileName)
{
    // One row per URL: the return SplitHttpUrl must give, then the parts it must fill. The parts
    // are checked only when result is 0, so failing rows leave them empty.
    struct Case {
        const char* url;
        int result;
        const char* host;
        const char* path;
        const char* fileName;
        int port;
    } cases[] = {
        {"http://host/a/b.txt", 0, "host", "/a/b.txt", "b.txt", -1},
        {"http://host", 0, "host", "/", "index.htm", -1},
        {"http://host/dir/", 0, "host", "/dir/", "index.htm", -1},
        {"http://host:8080/x", 0, "host", "/x", "x", 8080},
        {"ftp://host:0/x", 0, "host", "/x", "x", -1},      // a port below 1 is none
        {"//host:-5/x", 0, "host", "/x", "x", -1},
        {"http://host:/x", 0, "host", "/x", "x", -1},
        {"http://host:65535/x", 0, "host", "/x", "x", 65535},
        {"http://host:65536/x", -1, "", "", "", -1},
        {"http://host:99999999999999999999/x", -1, "", "", "", -1},
        {"host/a", -1, "", "", "", -1},
        {"", -1, "", "", "", -1},
    };
    for (const Case& c : cases) {
        HttpUrlParts parts;
        // ASSERT rather than EXPECT, so a wrong return stops the test before parts that may not
        // have been filled are compared.
        ASSERT_EQ(SplitHttpUrl(c.url, &parts), c.result) << c.url;
        if (c.result == 0) {
            EXPECT_EQ(parts.host, c.host) << c.url;
            EXPECT_EQ(parts.path, c.path) << c.url;
            EXPECT_EQ(parts.fileName, c.fileName) << c.url;
            EXPECT_EQ(parts.port, c.port) << c.url;
        }
    }
}

TEST(HttpUrl, EncodesAsThePathOrAsAFormValue)
{
    struct Case {
        std::string text;
        // True encodes a form value, which escapes '/', ':' and '%' as well: "1/2:3%" becomes
        // "1%2F2%3A3%25". A space becomes '+' in both modes, and '~' is escaped even in a path. A
        // two-byte character's trail byte is escaped along with its lead in a path (83 41 gives
        // "%83%41") but left as the letter in a form value (gives "%83A").
        bool component;
        std::string encoded;
    } cases[] = {
        {platform::SjisLiteral("/a b/あ"), false, "/a+b/%82%A0"},
        {"1/2:3%", false, "1/2:3%"},
        {"1/2:3%", true, "1%2F2%3A3%25"},
        {"Az09._-*~?&=", false, "Az09._-*%7E%3F%26%3D"},
        {platform::SjisLiteral("ア"), false, "%83%41"},  // the trail letter goes with its lead
        {platform::SjisLiteral("ア"), true, "%83A"},
        {"a\x82", false, "a%82"},  // a lead byte in the last place stands alone
        {std::string("\x00\xFF", 2), false, "%00%FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeUrlText(c.text, c.component), c.encoded) << c.encoded;
        // The measured size must equal the encoded length exactly, so a caller can size a buffer
        // before encoding into it.
        EXPECT_EQ(MeasureEncodedUrlText(c.text, c.component), c.encoded.size()) << c.encoded;
    }
}

TEST(HttpUrl, BuildsPostBodies)
{
    // Each list is a run of "name=value" strings ended by a null pointer.
    const char* const good[] = {"name=a b", "x=1/2", nullptr};
    const char* const empty[] = {nullptr};
    const char* const noEquals[] = {"a=1", "b", nullptr};
    const char* const kept[] = {"n m=v=w", nullptr};
    std::string body;
    // 16 is the length of the body: "name=a+b" is 8, "&" is 1 and "x=1%2F2" is 7.
    EXPECT_EQ(BuildPostBody(good, &body), 16);
    EXPECT_EQ(body, "name=a+b&x=1%2F2");
    EXPECT_EQ(BuildPostBody(empty, &body), 0);
    EXPECT_EQ(body, "");
    // A single pair without '=' fails the whole body, as does a null list.
    EXPECT_EQ(BuildPostBody(noEquals, &body), -1);
    EXPECT_EQ(BuildPostBody(nullptr, &body), -1);
    // The name ends at the first '='; any later '=' belongs to the value and is encoded, giving 3
    // + 1 + 5 = 9 bytes.
    EXPECT_EQ(BuildPostBody(kept, &body), 9);
    EXPECT_EQ(body, "n m=v%3Dw") << "the name is copied, the value encoded";
}

TEST(HttpUrl, RequestTargetsFitTheirFieldsOrAreRefused)
{
    HttpRequestPlace place;
    const HttpProxySettings none;
    // A host of 127 characters fits and 128 are refused.
    EXPECT_EQ(BuildHttpRequestTarget("http://" + std::string(127, 'h') + "/a", none, &place), 0);
    EXPECT_EQ(BuildHttpRequestTarget("http://" + std::string(128, 'h') + "/a", none, &place), -1);
    // The path "/" + 200 + "/" + 53 is 255 characters and fits; one more is refused.
    EXPECT_EQ(BuildHttpRequestTarget("http://h/" + std::string(200, 'p') + "/" + std::string(53, 'q'), none, &place), 0);
    EXPECT_EQ(BuildHttpRequestTarget("http://h/" + std::string(200, 'p') + "/" + std::string(54, 'q'), none, &place), -1);
    // The limit is on the encoded path: each '~' becomes three bytes, so 84 give 1 + 252 = 253 and
    // 85 give 256.
    EXPECT_EQ(BuildHttpRequestTarget("http://h/" + std::string(84, '~'), none, &place), 0);   // 253 encoded
    EXPECT_EQ(BuildHttpRequestTarget("http://h/" + std::string(85, '~'), none, &place), -1);  // 256 encoded
    // The file name has a limit of its own: 128 characters are refused although the whole path,
    // 131, is inside the path limit.
    EXPECT_EQ(BuildHttpRequestTarget("http://h/d/" + std::string(128, 'f'), none, &place), -1) << "file name";

    // Through a proxy the target is the whole URL with its port kept and its path encoded, while
    // host and port name the proxy.
    const HttpProxySettings proxy{true, "proxy", 3128};
    ASSERT_EQ(BuildHttpRequestTarget("http://h:81/a b", proxy, &place), 0);
    EXPECT_EQ(place.target, "http://h:81/a+b");
    EXPECT_EQ(place.host, "proxy");
    EXPECT_EQ(place.port, 3128);
    // Without a proxy the target is only the path, and a URL without a port is sent to 80.
    ASSERT_EQ(BuildHttpRequestTarget("http://h/a", none, &place), 0);
    EXPECT_EQ(place.target, "/a");
    EXPECT_EQ(place.port, 80);
}

TEST(HttpUrl, DownloadFileNamesNameOnlyAFileOfTheDirectory)
{
    struct Case {
        std::string name;
        // Only a plain file name in the current folder passes: empty, "." and "..", separators,
        // ':' and control bytes (tab, 0x7F, NUL) are refused, while "..." passes. A Shift JIS
        // trail byte of 0x5C is read as part of its character, not as a backslash.
        bool safe;
    } cases[] = {
        {"b.txt", true},
        {"index.htm", true},
        {platform::SjisLiteral("ソ"), true},      // 83 5C: no backslash
        {platform::SjisLiteral("表示.txt"), true},  // 95 5C
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a\\b", false},
        {"a/b", false},
        {"c:x", false},
        {"a\tb", false},
        {"a\x7F", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        // The name is converted to UTF-8 only for the failure message, so a failing Shift JIS name
        // prints readably.
        EXPECT_EQ(IsSafeDownloadFileName(c.name), c.safe) << platform::SjisToUtf8ForDisplay(c.name);
    }
}

}  // namespace
