#include "engine/data/common_event_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/game/data_file_failure.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/common_event_file_writer.h"

namespace common_event_file_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::pair<std::string, std::string> kRecordBox{"コモンイベントファイルの読み込みに失敗しました",
                                                     "読み込み失敗"};

using toolkit::PlainSeeds;

// What the sample reads back as: a record written with no extra bytes keeps its default one.
CommonEventList SampleAsRead()
{
    CommonEventList list = toolkit::SampleCommonEvents();
    list[2].extraBytes = {0};
    return list;
}

TEST(CommonEventFile, WrittenFilesLoadBackEqual)
{
    for (const toolkit::DataFileSeeds& seeds : {toolkit::DataFileSeeds{}, PlainSeeds()}) {
        testing_support::MessageRecorder messages;
        Bytes file = toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents(), seeds);
        CommonEventList list;
        ASSERT_TRUE(ReportDataFileResult(ParseCommonEventFile(list, "common", file)));
        EXPECT_EQ(list, SampleAsRead());
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST(CommonEventFile, StoredIdsAreReplacedByTheirPlace)
{
    CommonEventList written = toolkit::SampleCommonEvents();
    written[2].id = 57;
    Bytes file = toolkit::MakeCommonEventFile(written);
    CommonEventList list;
    ASSERT_TRUE(ReportDataFileResult(ParseCommonEventFile(list, "common", file)));
    EXPECT_EQ(list[2].id, 2);
}

TEST(CommonEventFile, MarkerRules)
{
    const Bytes whole = toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents(), PlainSeeds());
    {  // Wrong first marker: false, silently, nothing read.
        testing_support::MessageRecorder messages;
        Bytes file = whole;
        file[10] = 0x8E;
        CommonEventList list(2);
        EXPECT_FALSE(ReportDataFileResult(ParseCommonEventFile(list, "common", file)));
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(messages.shown.empty());
    }
    {  // Wrong last marker: false, silently, with every record read.
        testing_support::MessageRecorder messages;
        Bytes file = whole;
        file.back() = 0x00;
        CommonEventList list;
        EXPECT_FALSE(ReportDataFileResult(ParseCommonEventFile(list, "common", file)));
        EXPECT_EQ(list, SampleAsRead());
        EXPECT_TRUE(messages.shown.empty());
    }
    {  // A record's wrong closing byte: the message, and the load goes on.
        testing_support::MessageRecorder messages;
        Bytes file = whole;
        file[file.size() - 2] = 0x00;  // the last record's closing byte
        CommonEventList list;
        EXPECT_TRUE(ReportDataFileResult(ParseCommonEventFile(list, "common", file)));
        EXPECT_EQ(list, SampleAsRead());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], kRecordBox);
    }
}

TEST(CommonEventFile, EveryTruncationIsRefusedWithTheMessage)
{
    const Bytes whole = toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        testing_support::MessageRecorder messages;
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        CommonEventList list;
        EXPECT_FALSE(ReportDataFileResult(ParseCommonEventFile(list, "common", cut))) << size;
        ASSERT_EQ(messages.shown.size(), 1u) << size;
        EXPECT_EQ(messages.shown[0], kRecordBox);
    }
}

TEST(CommonEventFile, BrokenCountsAreRefused)
{
    // Body offsets behind the 10-byte header: count at 1; the first record starts at 5 with its
    // name length at 5 + 16 and, for the name "opening", its command count at 5 + 28; behind its
    // three commands (46 bytes) the extra byte count at 83 and the extra text's length at 88.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const Bytes whole = toolkit::MakeCommonEventFile(toolkit::SampleCommonEvents(), PlainSeeds());
    ASSERT_EQ(whole[10 + 5 + 28], 3);
    ASSERT_EQ(whole[10 + 83], 1);
    ASSERT_EQ(whole[10 + 88], 1);
    struct Case {
        std::size_t bodyOffset;
        std::int32_t value;
    };
    for (const Case& c : {Case{1, -1}, Case{1, kMax}, Case{1, 4}, Case{21, -1}, Case{21, kMax},
                          Case{33, -1}, Case{33, kMax}, Case{33, 1000}, Case{83, -1}, Case{83, kMax},
                          Case{83, 1000}, Case{88, -1}, Case{88, kMax}}) {
        testing_support::MessageRecorder messages;
        Bytes file = whole;
        for (int i = 0; i < 4; ++i) {
            file[10 + c.bodyOffset + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.value) >> (8 * i));
        }
        CommonEventList list;
        EXPECT_FALSE(ReportDataFileResult(ParseCommonEventFile(list, "common", file))) << c.bodyOffset << " " << c.value;
    }
}

TEST(CommonEventFile, ExtraBytesAndText)
{
    CommonEventList written(1);
    written[0].extraBytes = {};
    Bytes body = toolkit::MakeCommonEventFileBody(written);
    // With no extra bytes the closing byte follows the count at once.
    ASSERT_GE(body.size(), 6u);
    EXPECT_EQ(body[body.size() - 2], kCommonEventRecordEnd);
    EXPECT_EQ(body[body.size() - 3], 0);

    written[0].extraBytes.assign(5000, 0xAB);
    written[0].extraText.assign(700, 't');
    written[0].name.assign(900, 'n');
    Bytes file = toolkit::MakeCommonEventFile(written);
    CommonEventList list;
    ASSERT_TRUE(ReportDataFileResult(ParseCommonEventFile(list, "common", file)));
    EXPECT_EQ(list, written);
}

}  // namespace

}  // namespace common_event_file_test
