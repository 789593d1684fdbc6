// The window-size query on a connection whose server has gone, as the GL driver's libraries call
// it: they find the program's stand-in before the display library's, which answers as the server
// does while it is there and zero once it is not (the display library leaves the answers as they
// were, and the software rasteriser took whatever its stack held for the window's size).
// Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <optional>

#include "tests/support/x_server.h"

namespace {

using namespace testing_support;

using SizeQuery = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                             unsigned int*);

int KeepGoing(Display*)
{
    return 0;
}

void KeepGoingOnThisConnection(Display*, void*) {}

struct Answers {
    Status status = 0;
    Window root = 0xAAAAAAAA;
    int x = 0x5555, y = 0x5555;
    unsigned int width = 0xAAAAAAAA, height = 0xAAAAAAAA, border = 0xAAAAAAAA, depth = 0xAAAAAAAA;
};

Answers Ask(SizeQuery query, Display* x, Window window)
{
    Answers a;
    a.status = query(x, window, &a.root, &a.x, &a.y, &a.width, &a.height, &a.border, &a.depth);
    return a;
}

TEST(XvfbDroppedConnection, TheWindowSizeAskedOnADroppedConnectionIsZero)
{
    std::optional<XServer> server;
    Display* x = StartXServer(server, 800, 600, {});
    ASSERT_X_SERVER_RUNS(x, *server);
    // The library the GL driver's own libraries find first, as they are loaded after the program.
    const auto query = reinterpret_cast<SizeQuery>(dlsym(RTLD_DEFAULT, "XGetGeometry"));
    ASSERT_NE(query, nullptr);
    const Window root = DefaultRootWindow(x);

    const Answers there = Ask(query, x, root);
    EXPECT_NE(there.status, 0);
    EXPECT_EQ(there.width, 800u);
    EXPECT_EQ(there.height, 600u);
    EXPECT_EQ(there.root, root);

    // The display library neither ends the process nor this test's other connections on the loss.
    const auto previous = XSetIOErrorHandler(KeepGoing);
    XSetIOErrorExitHandler(x, KeepGoingOnThisConnection, nullptr);
    server->Stop();
    const Answers gone = Ask(query, x, root);
    const Answers again = Ask(query, x, root);
    XCloseDisplay(x);
    XSetIOErrorHandler(previous);
    for (const Answers& a : {gone, again}) {
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.width, 0u);
        EXPECT_EQ(a.height, 0u);
        EXPECT_EQ(a.border, 0u);
        EXPECT_EQ(a.depth, 0u);
        EXPECT_EQ(a.x, 0);
        EXPECT_EQ(a.y, 0);
        EXPECT_EQ(a.root, 0u);
    }
}

}  // namespace
