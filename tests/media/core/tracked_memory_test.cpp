/*
 * Tests the tracked allocator. Each block carries a TrackedAllocHeader just before the pointer it
 * returns, and live blocks are linked so that DumpTrackedAllocations can print them newest first
 * in a fixed log format. CheckTrackedBlock reports headers that have been changed, and trace
 * settings decide what each allocation and free writes to the log. Every test must free all it
 * allocates, because the first one asserts that the heap starts empty.
 */
#include "media/core/tracked_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "log_fixture.h"
#include "media/core/number_utils.h"

namespace tracked_memory_test {
namespace {

using TrackedMemory = LogFixture;

// The header sits directly in front of the user bytes, so stepping back one header reaches it.
const TrackedAllocHeader& HeaderOf(const void* block)
{
    return *(static_cast<const TrackedAllocHeader*>(block) - 1);
}

int IdOf(const void* block)
{
    return HeaderOf(block).id;
}

TEST_F(TrackedMemory, DumpListsLiveBlocksNewestFirstInTheExactFormat)
{
    std::uint64_t bytesBefore = GetTrackedLiveBytes();
    ASSERT_EQ(GetTrackedLiveBlocks(), 0u);  // each test leaves the heap empty

    auto* small = static_cast<char*>(AllocTracked(3, "Tag", 12));
    std::memcpy(small, "AB\x01", 3);
    auto* wide = static_cast<unsigned char*>(AllocTracked(20, "0123456789012345678901234567890123456789", 7));
    for (int i = 0; i < 20; ++i) {
        wide[i] = static_cast<unsigned char>(i == 0 ? 0x7F : i == 1 ? 0x80 : 'a' + i);
    }
    EXPECT_EQ(GetTrackedLiveBytes(), bytesBefore + 23);
    EXPECT_EQ(GetTrackedLiveBlocks(), 2u);
    EXPECT_STREQ(HeaderOf(wide).tag, "567890123456789");  // the last 15 characters

    DumpTrackedAllocations();
    // Each log line starts with "0:". Sizes in kb are bytes divided by 1024 to three places, so 23
    // gives 0.022 and 20 gives 0.020. The data part shows at most 16 bytes: printable ones as they
    // are and the rest as '.', with 0x7F and 0x80 both shown as '.'. The hex list follows in
    // lowercase.
    std::string expected = "0:\r\n0:Alloc memory dump\r\n";
    expected += FormatText("0:\tsize:20(0.020kb)  file:567890123456789  line:7  ID:%d  data:<\x7f.cdefghijklmnop> "
                           "[7f 80 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70]\r\n",
                           IdOf(wide));
    expected += FormatText("0:\tsize:3(0.003kb)  file:Tag  line:12  ID:%d  data:<AB.> [41 42 01]\r\n", IdOf(small));
    expected += "0:\tTotal size:23(0.022kb)  Alloc num:2\r\n0:\r\n";
    EXPECT_EQ(LogBytes(), expected);

    FreeTracked(small);
    FreeTracked(wide);
    EXPECT_EQ(GetTrackedLiveBlocks(), 0u);
}

TEST_F(TrackedMemory, ZeroByteBlockIsTracedAndDumpedWithClosedBrackets)
{
    // A zero-byte block still gets a header and a real pointer, so it can be traced and freed like
    // any other.
    void* empty = AllocTracked(0, "", 0);  // the watched size 0 equals it: traced
    ASSERT_NE(empty, nullptr);
    int id = IdOf(empty);
    std::string line = FormatText("\tsize:0(0.000kb)  file:  line:0  ID:%d  data:<> []\r\n", id);
    EXPECT_EQ(LogBytes(), "0:mem alloc  " + line);
    FreeTracked(empty);
    EXPECT_EQ(LogBytes(), "0:mem alloc  " + line + "0:mem free  " + line);
}

TEST_F(TrackedMemory, FreeingRelinksAndAnEmptyHeapDumpsNoBlock)
{
    void* a = AllocTrackedZeroed(8, "a", 1);
    void* b = AllocTrackedZeroed(8, "b", 2);
    void* c = AllocTrackedZeroed(8, "c", 3);
    EXPECT_EQ(std::memcmp(a, "\0\0\0\0\0\0\0\0", 8), 0);
    // Freeing the newest block and then the oldest exercises both ends of the relinking.
    FreeTracked(c);  // the newest: b becomes the newest
    FreeTracked(a);  // the oldest: b's previous becomes the sentinel
    EXPECT_EQ(CheckTrackedBlock(), 0);
    DumpTrackedAllocations();
    EXPECT_NE(LogBytes().find("file:b  line:2"), std::string::npos);
    EXPECT_EQ(LogBytes().find("file:a"), std::string::npos);
    FreeTracked(b);
    FreeTracked(nullptr);

    // The log is cleared so that the empty-heap dump is compared on its own.
    InitLogFile();
    DumpTrackedAllocations();
    EXPECT_EQ(LogBytes(), "0:\r\n0:Alloc memory dump\r\n0:\tTotal size:0(0.000kb)  Alloc num:0\r\n0:\r\n");
}

TEST_F(TrackedMemory, SizeThatWouldWrapIsRefused)
{
    // Sizes this close to the maximum overflow once the header is added, so each request must
    // return null instead of a short block.
    EXPECT_EQ(AllocTracked(std::numeric_limits<std::size_t>::max(), "", 0), nullptr);
    EXPECT_EQ(AllocTracked(std::numeric_limits<std::size_t>::max() - 40, "", 0), nullptr);
    EXPECT_EQ(AllocTrackedZeroed(std::numeric_limits<std::size_t>::max() - 95, "", 0), nullptr);
    EXPECT_EQ(GetTrackedLiveBlocks(), 0u);
    EXPECT_NE(LogBytes().find("Alloc memory dump"), std::string::npos);  // failure leaves a dump
}

TEST_F(TrackedMemory, CheckFindsAnOverwrittenHeader)
{
    void* a = AllocTracked(4, "first", 1);
    void* b = AllocTracked(4, "second", 2);
    EXPECT_EQ(CheckTrackedBlock(), 0);
    // HeaderOf gives a const view, so the cast is needed for this deliberate change that imitates
    // a damaged header.
    auto& header = const_cast<TrackedAllocHeader&>(HeaderOf(a));
    header.line = 99;  // as a stray write in front of b's predecessor would
    InitLogFile();
    EXPECT_EQ(CheckTrackedBlock(), -1);
    std::string log = LogBytes();
    EXPECT_EQ(log.substr(0, 2), "0:");
    EXPECT_NE(log.find(platform::SjisLiteral("以下のメモリ確保情報が破損しました")), std::string::npos);
    EXPECT_NE(log.find("file:first  line:99"), std::string::npos);
    header.line = 1;
    // Once the field is restored the check passes again; it does not remember the earlier failure.
    EXPECT_EQ(CheckTrackedBlock(), 0);
    FreeTracked(a);
    FreeTracked(b);
}

TEST_F(TrackedMemory, TraceSettingsLogTheChangesTheyAskFor)
{
    const std::string traceLine = "\tsize:4(0.004kb)  file:t  line:5  ID:";
    const std::string totals = "0:\tTotal size:4(0.004kb)  Alloc num:1\r\n0:\tTotal size:0(0.000kb)  Alloc num:0\r\n";
    // From the rows, a watched size of 4 or a negative value traces the block. The second flag
    // traces every block, and the third logs totals after the alloc and after the free. The fourth
    // flag checks the headers and logs nothing while they are intact.
    struct {
        TrackedMemoryTrace trace;
        bool traced;
        bool totalsLogged;
    } cases[] = {
        {{0, false, false, false}, false, false},
        {{4, false, false, false}, true, false},   // the watched size
        {{5, false, false, false}, false, false},
        {{-1, false, false, false}, true, false},  // negative: every size
        {{0, true, false, false}, true, false},
        {{0, false, true, false}, false, true},
        {{0, false, false, true}, false, false},  // checks quietly while every header is whole
    };
    for (const auto& c : cases) {
        InitLogFile();
        // The settings are a shared global, so each row resets them at once to keep later rows and
        // tests untraced.
        TrackedMemoryTraceSettings() = c.trace;
        void* block = AllocTrackedZeroed(4, "t", 5);
        FreeTracked(block);
        TrackedMemoryTraceSettings() = TrackedMemoryTrace{};
        const std::string log = LogBytes();
        EXPECT_EQ(log.find("0:mem alloc  " + traceLine) != std::string::npos, c.traced) << log;
        EXPECT_EQ(log.find("0:mem free  " + traceLine) != std::string::npos, c.traced) << log;
        // The totals row expects exactly two lines: 4 bytes in 1 block after the alloc, then none
        // after the free.
        EXPECT_EQ(log == totals, c.totalsLogged) << log;
        if (!c.traced && !c.totalsLogged) {
            EXPECT_EQ(log, "");
        }
    }
}

}  // namespace

}  // namespace tracked_memory_test
