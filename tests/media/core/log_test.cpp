/*
 * Tests the log writer: line-end conversion, the millisecond stamp and tab indent put before each
 * new line, lines left open across calls, and switching the log off or restarting it. LogFixture
 * supplies Log.txt in a temporary start directory and a virtual clock.
 */
#include "media/core/log.h"

#include <gtest/gtest.h>

#include "log_fixture.h"
#include "media/media.h"

namespace {

using LogFile = LogFixture;

// Only lone LFs before the first CR LF gain a CR. A lead byte takes the next byte as its pair, so
// an LF in that place is not a line end.
TEST(LogLineEnds, ConvertByTable)
{
    struct {
        std::string text;
        std::string converted;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"x\r\ny\nz", "x\r\ny\nz"},            // the first LF has its CR: kept as it is
        {"a\nb\r\nc\nd", "a\r\nb\r\nc\nd"},    // from the first CR LF on, unchanged
        {"\n\n", "\r\n\r\n"},
        {"\x83\x0a\n", "\x83\x0a\r\n"},        // 0x0A as a second byte is no line end
        {"ab\x83", "ab\x83"},                  // lone lead byte at the end: not read past
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertLogLineEnds(c.text), c.converted);
    }
}

TEST_F(LogFile, StampsNewLinesAndContinuesOpenOnes)
{
    // "a" closes its line and "b" stays open, so "c\n" joins it without a stamp. Only "d" is
    // stamped 25, after the 25 ms advance.
    EXPECT_EQ(OutputLogText("a\nb"), -1);
    AdvanceMilliseconds(25);
    OutputLogText("c\n");  // continues the open line: no stamp
    OutputLogText("d\n");
    // Stamps count from InitLogFile, not from the clock's starting value of 1000000.
    EXPECT_EQ(LogBytes(), "0:a\r\nbc\r\n25:d\r\n");
}

TEST_F(LogFile, EmptyTextWritesNothingAndKeepsTheLineState)
{
    EXPECT_EQ(OutputLogText(""), -1);
    OutputLogText("a\n");
    OutputLogText("open");
    // Empty text leaves the open line open, so " line" still joins "open".
    EXPECT_EQ(OutputLogText(""), -1);
    OutputLogText(" line\n");
    EXPECT_EQ(LogBytes(), "0:a\r\n0:open line\r\n");
}

TEST_F(LogFile, IndentsNewLinesWithTabs)
{
    IncreaseLogIndent();
    IncreaseLogIndent();
    AdvanceMilliseconds(1234);
    OutputLogText("x\n");
    DecreaseLogIndent();
    DecreaseLogIndent();
    // A decrease at an indent of 0 is ignored.
    DecreaseLogIndent();  // stays at 0
    EXPECT_EQ(GetLogIndent(), 0);
    OutputLogText("y\n");
    // Both lines carry 1234 because the clock does not move between them.
    EXPECT_EQ(LogBytes(), "1234:\t\tx\r\n1234:y\r\n");
}

TEST_F(LogFile, FormatsWithAndWithoutLineEnd)
{
    EXPECT_EQ(AddLogFormat("%d-%s", 7, "z"), -1);
    EXPECT_EQ(OutputLogFormat("%s", "open "), -1);
    EXPECT_EQ(OutputLogFormat("%s\n", "closed"), -1);
    // AddLogFormat ends its line itself, while OutputLogFormat writes its text as given.
    EXPECT_EQ(LogBytes(), "0:7-z\r\n0:open closed\r\n");
}

TEST_F(LogFile, ShiftJisTextIsWrittenAsItsBytes)
{
    OutputLogText("\x83\x47\x83\x89\x81\x5b\x83\x0a\n");
    // The bytes are written unchanged; only the final LF gains a CR.
    EXPECT_EQ(LogBytes(), "0:\x83\x47\x83\x89\x81\x5b\x83\x0a\r\n");
}

TEST_F(LogFile, SwitchedOffWritesNothing)
{
    SetLogFileDisabled(true);
    EXPECT_EQ(OutputLogText("x\n"), -1);
    EXPECT_EQ(AddLogFormat("y"), -1);
    EXPECT_EQ(LogBytes(), "");
}

TEST_F(LogFile, InitEmptiesTheFileAndRestartsTheStamp)
{
    OutputLogText("old\n");
    AdvanceMilliseconds(500);
    InitLogFile();
    AdvanceMilliseconds(3);
    OutputLogText("open");
    // The second InitLogFile drops the open "open" line and restarts the stamp, so "new" is
    // stamped 0 although 503 ms have passed.
    InitLogFile();  // a new log starts a new line
    OutputLogText("new\n");
    EXPECT_EQ(LogBytes(), "0:new\r\n");
}

TEST_F(LogFile, WritesByFullPathWithoutChangingTheCurrentDirectory)
{
    std::optional<std::string> before = platform::GetCurrentDirectoryPath();
    OutputLogText("x\n");
    // The log is reached by its full path under the start directory, and the current directory
    // stays as it was.
    EXPECT_EQ(platform::GetCurrentDirectoryPath(), before);
    EXPECT_EQ(LogBytes(), "0:x\r\n");
}

}  // namespace
