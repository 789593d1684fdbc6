/*
 * Checks that an installed recorder receives message-box text and caption as the exact Shift JIS
 * bytes given, and that without a display the message goes to standard error as UTF-8.
 */
#include "platform/message_box/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(MessageBox, RecorderReceivesTheShiftJisTexts)
{
    std::vector<std::pair<std::string, std::string>> shown;
    platform::InstallMessageBoxRecorder(
        [&](std::string_view text, std::string_view caption) { shown.emplace_back(text, caption); });
    platform::ShowMessageBox("\x8b\x4e\x93\xae", "\x83\x47\x83\x89\x81\x5b");
    // Removing the recorder keeps later tests from calling a lambda that refers to `shown` after
    // it is gone.
    platform::InstallMessageBoxRecorder(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "\x8b\x4e\x93\xae");
    EXPECT_EQ(shown[0].second, "\x83\x47\x83\x89\x81\x5b");
}

TEST(MessageBox, WithoutADisplayWritesUtf8ToStderr)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::testing::internal::CaptureStderr();
    platform::ShowMessageBox("\x8b\x4e\x93\xae\xa0", "\x83\x47\x83\x89\x81\x5b");
    // The trailing byte 0xA0 is expected in the output as the escaped text rather than as a raw
    // byte.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "エラー: 起動\\xA0\n");
}

}  // namespace
