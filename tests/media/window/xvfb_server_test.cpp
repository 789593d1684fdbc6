// The tests' own X server starter: a server that cannot start is reported in Xvfb's own words
// with its exit status and every try, and a missing tool is named as missing, never as a server
// that failed (the one case where an X server test may skip).
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

#include "tests/support/x_server.h"

namespace {

using namespace testing_support;

TEST(XvfbServer, AServerThatCannotStartSaysWhyAndAMissingToolIsNamed)
{
    if (::access(XvfbProgram().c_str(), X_OK) != 0) {
        ASSERT_FALSE(InContinuousIntegration()) << "Xvfb (" << XvfbProgram() << ") is not installed, which CI installs";
        GTEST_SKIP() << "Xvfb (" << XvfbProgram() << ") is not installed";
    }
    std::optional<XServer> server;
    // A screen of negative width, which Xvfb refuses at its start.
    EXPECT_EQ(StartXServer(server, -5, 480, {}), nullptr);
    ASSERT_TRUE(server.has_value());
    EXPECT_TRUE(server->Missing().empty()) << server->Missing();
    const std::string failure = server->Failure();
    EXPECT_NE(failure.find("Couldn't add screen"), std::string::npos) << failure;
    EXPECT_NE(failure.find("exit status 1"), std::string::npos) << failure;
    EXPECT_NE(failure.find("try 3: "), std::string::npos) << failure;

    EXPECT_EQ(StartXServer(server, 640, 480, {"/usr/bin/Xvfb", "/nonexistent/tool"}), nullptr);
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->Missing(), "/nonexistent/tool is not installed");
    EXPECT_TRUE(server->Failure().empty()) << server->Failure();
}

}  // namespace
