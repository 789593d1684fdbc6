// The line a refused request leaves on the standard error, and the hook's place among the
// process's: set and set back around SDL's, and left as it was where the video does not run on X.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/protocol_errors.h"
#include "tests/support/x_error_hook.h"

namespace protocol_errors_test {
namespace {

using platform::DisplayExtension;

// Each entry names an extension with its major request code and its first error code, as the cases
// below bear out.
const std::vector<DisplayExtension> kExtensions = {
    {"MIT-SHM", 130, 128}, {"XFIXES", 138, 140}, {"RANDR", 140, 147}, {"XInputExtension", 131, 0}};

// Traced: error 141 with XFIXES's first error 140 gives "XFIXES error 1". Error 150 is counted
// from RANDR's 147, the largest first error not above it, giving 3. Request 138 is named XFIXES,
// with the minor after a dot. Request 250 matches no entry and stays as numbers. A library text
// that is only the number is left out, and a real text follows a colon.
TEST(ProtocolErrorLine, NamesTheExtensionOfTheRequestAndOfTheError)
{
    struct Case {
        const char* what;
        int error, request, minor;
        std::string text;
        std::string line;
        // Defaults to the table; the last case points it at an empty list, so the extension error
        // becomes "unknown error" and its request stays as numbers.
        const std::vector<DisplayExtension>* extensions = &kExtensions;
    };
    const std::vector<DisplayExtension> none;
    const std::string head = "display: the server refused a request, the game goes on: ";
    const Case cases[] = {
        {"a core error of a core request", 3, 4, 0, "BadWindow (invalid Window parameter)",
         head + "BadWindow (invalid Window parameter) (error 3, request 4.0, resource 0x1234)"},
        {"a core error of an extension's request", 2, 138, 31, "BadValue (integer parameter out of range for operation)",
         head + "BadValue (integer parameter out of range for operation) (error 2, request XFIXES 31 = 138.31, "
                "resource 0x1234)"},
        {"an extension's error the library has no text for", 141, 138, 32, "141",
         head + "XFIXES error 1 (error 141, request XFIXES 32 = 138.32, resource 0x1234)"},
        {"an extension's error with the library's text", 140, 138, 10, "BadRegion (invalid Region parameter)",
         head + "XFIXES error 0: BadRegion (invalid Region parameter) (error 140, request XFIXES 10 = 138.10, "
                "resource 0x1234)"},
        {"the last extension's errors run on", 150, 140, 2, "150",
         head + "RANDR error 3 (error 150, request RANDR 2 = 140.2, resource 0x1234)"},
        {"a request of an extension the server did not name", 1, 250, 1, "BadRequest (invalid request code or no such operation)",
         head + "BadRequest (invalid request code or no such operation) (error 1, request 250.1, resource 0x1234)"},
        {"no extension learned yet", 141, 138, 32, "141",
         head + "unknown error (error 141, request 138.32, resource 0x1234)", &none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::DescribeProtocolError(c.error, c.request, c.minor, 0x1234, c.text, *c.extensions), c.line);
    }
}

// These two handlers do nothing; they exist only so the test can tell which one is current by its
// address.
int TestHook(Display*, XErrorEvent*)
{
    return 0;
}
int LaterHook(Display*, XErrorEvent*)
{
    return 0;
}

// Installs TestHook so that the hook in place before each test is a known value. The destructor
// restores the process's earlier hook for the tests that follow.
class ProtocolErrorHook : public ::testing::Test {
protected:
    ProtocolErrorHook() : before_(XSetErrorHandler(TestHook)) {}
    ~ProtocolErrorHook() override { XSetErrorHandler(before_); }

private:
    XErrorHandler before_;
};

// Hooking a second time does not overwrite the saved TestHook, and unhooking restores it only
// once. A handler set after the hook was installed survives unhooking.
TEST_F(ProtocolErrorHook, IsSetOnceAndSetBackUnlessAnotherWasSetSince)
{
    platform::HookProtocolErrors();
    const XErrorHandler hooked = testing_support::CurrentErrorHook();
    EXPECT_NE(hooked, &TestHook);
    platform::HookProtocolErrors();
    EXPECT_EQ(testing_support::CurrentErrorHook(), hooked) << "a second call sets nothing";
    platform::UnhookProtocolErrors();
    EXPECT_EQ(testing_support::CurrentErrorHook(), &TestHook);
    platform::UnhookProtocolErrors();
    EXPECT_EQ(testing_support::CurrentErrorHook(), &TestHook) << "a second call sets nothing back";

    platform::HookProtocolErrors();
    XSetErrorHandler(LaterHook);
    platform::UnhookProtocolErrors();
    EXPECT_EQ(testing_support::CurrentErrorHook(), &LaterHook) << "a hook set since stays";
}

}  // namespace
}  // namespace protocol_errors_test
