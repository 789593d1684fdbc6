/*
 * Checks the system report that ReportSystemInfoFor writes to the log for a given OS and processor
 * description, and the values it leaves in SystemInfoValues. The first test runs three processor
 * profiles and examines only the log text each run adds, looking for lines that must and must not
 * appear. The second checks that the processor speed is measured, at a cost of at least 100 ms of
 * the clock, only when the log file is enabled.
 */
#include "media/core/system_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/cpu/cpu_info.h"
#include "platform/system/os_info.h"
#include "tests/media/core/log_fixture.h"

namespace {

using SystemReport = LogFixture;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The processor decides which lines the report writes; the speed line needs the time-stamp
// counter, which the report measures over 100 ms of the (virtual) clock.
TEST_F(SystemReport, LinesFollowWhatTheProcessorOffers)
{
    // The expected lines are written as plain literals and passed through SjisLiteral before
    // searching, the same conversion used elsewhere to match the log's bytes.
    struct Case {
        const char* label;
        platform::CpuInfo cpu;
        std::vector<const char*> present;
        std::vector<const char*> absent;
        bool timeStampCounter;
        bool mmx;
    };
    // In the first row the counter and MMX flags are set yet expected false, so without CPUID the
    // report ignores them.
    const std::vector<Case> cases = {
        {"no CPUID",
         platform::CpuInfo{false, "", "", true, true},
         {"ＣＰＵＩＤ命令は使えません\r\n"},
         {"ＣＰＵ動作速度", "ＭＭＸ", "ＣＰＵベンダ", "ＣＰＵ名"},
         false,
         false},
        {"CPUID without MMX, counter or brand",
         platform::CpuInfo{true, "GenuineTest1", "", false, false},
         {"ＭＭＸは使えません\r\n", "ＣＰＵベンダ：GenuineTest1\r\n"},
         {"ＣＰＵ動作速度", "ＣＰＵＩＤ", "ＣＰＵ名", "ＭＭＸ命令"},
         false,
         false},
        {"everything",
         platform::CpuInfo{true, "GenuineTest2", "Test Processor 9000", true, true},
         {"ＣＰＵ動作速度：大体", "ＭＭＸ命令を使用します\r\n", "ＣＰＵベンダ：GenuineTest2\r\n",
          "ＣＰＵ名：Test Processor 9000\r\n"},
         {"ＣＰＵＩＤ", "ＭＭＸは"},
         true,
         true},
    };
    const platform::OsInfo os{"Linux 6.1.0-test", 7, "x86_64"};
    std::string before = LogBytes();
    for (const Case& c : cases) {
        ASSERT_EQ(ReportSystemInfoFor(os, c.cpu), 0) << c.label;
        const std::string log = LogBytes();
        // Only the bytes added by this run are checked, so text from earlier reports cannot
        // satisfy a later row.
        const std::string report = log.substr(before.size());
        before = log;
        EXPECT_TRUE(Contains(report, platform::SjisLiteral("システムの情報を出力します\r\n"))) << c.label;
        EXPECT_TRUE(Contains(report, platform::SjisLiteral("ＯＳ  Linux 6.1.0-test ( Build 7 x86_64 )\r\n")))
            << c.label;
        for (const char* line : c.present) {
            EXPECT_TRUE(Contains(report, platform::SjisLiteral(line))) << c.label << ": " << line;
        }
        for (const char* line : c.absent) {
            EXPECT_FALSE(Contains(report, platform::SjisLiteral(line))) << c.label << ": " << line;
        }
        EXPECT_EQ(SystemInfoValues().timeStampCounter, c.timeStampCounter) << c.label;
        EXPECT_EQ(SystemInfoValues().mmx, c.mmx) << c.label;
        EXPECT_EQ(SystemInfoValues().osCode, kOsCodeLinux);
        // The OS code must differ from kOsCodeVista, so code keyed on that value does not run
        // under this OS description.
        EXPECT_NE(SystemInfoValues().osCode, kOsCodeVista) << "no temporary primary surface on Linux";
    }
}

// The speed is measured for the log's line alone: a start whose log is off spends none of the
// clock on it and leaves the speed unknown, while the counter is still reported usable.
TEST_F(SystemReport, TheSpeedIsMeasuredOnlyForAWrittenLog)
{
    const platform::OsInfo os{"Linux 6.1.0-test", 7, "x86_64"};
    const platform::CpuInfo cpu{true, "GenuineTest2", "Test Processor 9000", true, true};
    struct Case {
        const char* label;
        bool logOff;
        bool measured;
    };
    const Case cases[] = {{"log written", false, true}, {"log off", true, false}};
    for (const Case& c : cases) {
        // The setting is global, so it is reset to false after the loop for the tests that follow.
        SetLogFileDisabled(c.logOff);
        const std::uint32_t before = platform::NowMilliseconds();
        ASSERT_EQ(ReportSystemInfoFor(os, cpu), 0) << c.label;
        // Unsigned subtraction still gives the right span if the millisecond clock wraps between
        // the two reads.
        const std::uint32_t spent = platform::NowMilliseconds() - before;
        EXPECT_EQ(spent >= 100, c.measured) << c.label << ": " << spent << " ms";
        EXPECT_EQ(SystemInfoValues().cpuHz != 0, c.measured) << c.label;
        // With the log off the speed stays 0, but the counter and MMX flags are still filled in.
        EXPECT_TRUE(SystemInfoValues().timeStampCounter) << c.label;
        EXPECT_TRUE(SystemInfoValues().mmx) << c.label;
    }
    SetLogFileDisabled(false);
}

}  // namespace
