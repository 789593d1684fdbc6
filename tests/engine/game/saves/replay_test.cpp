/*
 * Tests the replay record, which keeps parallel arrays of item codes and two 32-bit words per
 * item. Code 250 is a seed item, 251 is a generator check, and the other codes are runs of that
 * many frames of one packed input. MakeReplayRecord and ResetReplayRecord build the arrays.
 * PackReplayFrame and UnpackReplayFrame convert a frame to and from its two words. PlayReplayFrame
 * walks the items one frame per call, showing a box when the items run out or a check fails. The
 * section writer and reader move the arrays through a SaveBuffer.
 */
#include "engine/game/saves/replay.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/random_next.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/save_file_writer.h"

namespace {

using testing_support::MessageRecorder;

// The checks read the session's generator.
class ReplayPlaybackTest : public testing::Test, protected testing_support::FreshGameSession {};

// The box text PlayReplayFrame shows once, on the first call that finds no items left.
constexpr const char* kEnded = "リプレイデータが終了しました";

TEST(Replay, NewRecordHoldsTheSeedAndResetClosesTheRun)
{
    // The new record's only item is the seed item, code kReplaySeedItem, which is 250 as the reset
    // results below show. The seed goes in word A and 0 in word B.
    ReplayRecord record = MakeReplayRecord(1234);
    EXPECT_EQ(record.codes, std::vector<std::uint8_t>{kReplaySeedItem});
    EXPECT_EQ(record.wordsA, std::vector<std::uint32_t>{1234});
    EXPECT_EQ(record.wordsB, std::vector<std::uint32_t>{0});
    EXPECT_EQ(record.frameCount, 0u);

    ResetReplayRecord(record, 5);  // no run collected: only the seed
    record.wordA = 0x11;
    record.wordB = 0x22;
    record.runLength = 7;
    // With runLength 7, the pending run goes out first as code 7 with words 0x11 and 0x22,
    // followed by the seed 6. Then the run length and word A are zeroed so the next frame starts a
    // new run.
    ResetReplayRecord(record, 6);
    EXPECT_EQ(record.codes, (std::vector<std::uint8_t>{250, 250, 7, 250}));
    EXPECT_EQ(record.wordsA, (std::vector<std::uint32_t>{1234, 5, 0x11, 6}));
    EXPECT_EQ(record.wordsB, (std::vector<std::uint32_t>{0, 0, 0x22, 0}));
    EXPECT_EQ(record.runLength, 0);
    EXPECT_EQ(record.wordA, 0u);
}

TEST(Replay, FrameWordsRoundTrip)
{
    ReplayFrame all;
    all.f1 = all.f3 = all.f5 = all.f8 = all.f9 = all.f11 = 1;
    all.wheel = -3;
    all.moveX = -640;
    all.moveY = 639;
    all.mouseX = 639;
    all.mouseY = 479;
    ReplayFrame none;
    ReplayFrame other;
    other.f2 = other.f4 = other.f6 = other.f7 = other.f10 = 1;
    other.wheel = 7;
    other.moveX = 12;
    other.moveY = -1;
    other.mouseX = 1;
    other.mouseY = 4095;
    for (const ReplayFrame& frame : {all, none, other}) {
        std::uint32_t a = 0, b = 0;
        PackReplayFrame(frame, a, b);
        EXPECT_EQ(UnpackReplayFrame(a, b), frame);
    }
    std::uint32_t a = 0, b = 0;
    PackReplayFrame(all, a, b);
    // 0x95 has bits 0, 2, 4 and 7 set, the places of f1, f3, f5 and f8.
    EXPECT_EQ(a & 0xFF, 0x95u);
    EXPECT_EQ((a >> 8) & 0xFFF, 0u);
    // Moves are stored with 640 added: moveX -640 becomes 0 in bits 8 to 19, and moveY 639 becomes
    // 1279 in bits 20 to 31.
    EXPECT_EQ(a >> 20, 1279u);
    EXPECT_EQ(b & 7, 5u);
    // f9 and f11 give 5 in bits 4 to 7 of word B, and the wheel's -3 leaves 5 in its low three
    // bits.
    EXPECT_EQ((b >> 4) & 0xF, 5u);
}

TEST(Replay, SeedOnlyRecordEndsOnItsFirstFrame)
{
    MessageRecorder messages;
    ReplayPlayback playback;
    playback.record = MakeReplayRecord(99);
    playback.playing = 1;
    ReplayFrame frame;
    frame.f1 = 1;
    // With only the seed there is nothing to play. The first call clears the caller's frame, sets
    // ended, still counts the frame and shows the end box.
    PlayReplayFrame(playback, frame);
    EXPECT_EQ(frame, ReplayFrame{});
    EXPECT_EQ(playback.ended, 1);
    EXPECT_EQ(playback.record.frameCount, 1u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, kEnded);
}

TEST(Replay, RunOfKFramesThenTheNext)
{
    MessageRecorder messages;
    ReplayFrame first;
    first.f4 = 1;
    first.moveX = 5;
    first.mouseY = 200;
    ReplayFrame second;
    second.f9 = 1;
    std::uint32_t a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    PackReplayFrame(first, a1, b1);
    PackReplayFrame(second, a2, b2);
    ReplayPlayback playback;
    // The items are the seed, a run of 3, an empty run, a check at index 3 and a run of 2. Play
    // counts each run down to 0 in place and passes over the empty run and the check. The sixth
    // call finds nothing left.
    playback.record.codes = {250, 3, 0, 251, 2};
    playback.record.wordsA = {1, a1, a1, 77, a2};
    playback.record.wordsB = {0, b1, b1, 0, b2};
    std::vector<ReplayFrame> played;
    while (playback.ended == 0 && played.size() < 20) {
        ReplayFrame frame;
        PlayReplayFrame(playback, frame);
        played.push_back(frame);
    }
    ASSERT_EQ(played.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(played[i], first) << i;
    for (int i = 3; i < 5; ++i) EXPECT_EQ(played[i], second) << i;
    EXPECT_EQ(played[5], ReplayFrame{});
    EXPECT_EQ(playback.record.codes, (std::vector<std::uint8_t>{250, 0, 0, 251, 0}));
    EXPECT_EQ(playback.record.frameCount, 6u);
    // The check at index 3 is never compared; only the end is reported.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, kEnded);
}

TEST(Replay, RunWithBothWordsZeroGivesEmptyFrames)
{
    ReplayPlayback playback;
    // A run whose two words are both 0 still lasts its count, and each of its frames overwrites
    // the caller's input with an empty frame.
    playback.record.codes = {2};
    playback.record.wordsA = {0};
    playback.record.wordsB = {0};
    for (int i = 0; i < 2; ++i) {
        ReplayFrame frame;
        frame.mouseX = 9;
        PlayReplayFrame(playback, frame);
        EXPECT_EQ(frame, ReplayFrame{});
    }
    // Two calls play exactly the run's two frames, so the end is found only by a third call.
    EXPECT_EQ(playback.ended, 0);
}

TEST_F(ReplayPlaybackTest, ChecksFromIndexTenCompareTheGeneratorAndPlaybackGoesOn)
{
    MessageRecorder messages;
    // Seeds the generator with 4242, the value the check at index 10 holds, so only the check at
    // index 11 disagrees.
    RandomNext(kRandomSet, 4242);
    ReplayPlayback playback;
    for (int i = 0; i < 10; ++i) {
        playback.record.codes.push_back(251);  // never compared
        playback.record.wordsA.push_back(1);
        playback.record.wordsB.push_back(0);
    }
    playback.record.codes.insert(playback.record.codes.end(), {251, 251, 1});
    playback.record.wordsA.insert(playback.record.wordsA.end(), {4242, 7, 0});
    playback.record.wordsB.insert(playback.record.wordsB.end(), {0, 0, 0});
    ReplayFrame frame;
    // One call passes the ten uncompared checks, the matching one and the mismatching one, then
    // stops on the run at index 12. The mismatch box gives the stored 7 and the current 4242 but
    // does not end playback.
    PlayReplayFrame(playback, frame);
    EXPECT_EQ(playback.ended, 0);
    EXPECT_EQ(playback.record.playIndex, 12u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "乱数シードが違います 保存=7 現在=4242");
}

TEST(ReplaySegment, WriterStoresTheFlagAlone)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(SaveReplaySection(buffer));
    EXPECT_EQ(buffer.Written(), std::vector<std::uint8_t>{0});
}

TEST(ReplaySegment, ReaderTakesBothForms)
{
    SaveBuffer buffer;
    const std::vector<std::uint8_t> flagZero = {0};
    buffer.BeginRead(flagZero);
    ReplayRecord record = MakeReplayRecord(31);
    // A zero flag leaves the record exactly as it was.
    ASSERT_TRUE(LoadReplaySection(record, buffer));
    EXPECT_EQ(record, MakeReplayRecord(31));

    const std::vector<std::uint8_t> items = toolkit::MakeReplaySegment({{250, 77}, {3, 0x1234, 0x5678}, {251, 9}});
    buffer.BeginRead(items);
    // Seed and check items carry only word A, which fills their word B with 0. The stale wordsB
    // shows that the load replaces the arrays instead of appending to them.
    record.wordsB = {0xFFFF};
    ASSERT_TRUE(LoadReplaySection(record, buffer));
    EXPECT_EQ(record.codes, (std::vector<std::uint8_t>{250, 3, 251}));
    EXPECT_EQ(record.wordsA, (std::vector<std::uint32_t>{77, 0x1234, 9}));
    EXPECT_EQ(record.wordsB, (std::vector<std::uint32_t>{0, 0x5678, 0}));
    EXPECT_EQ(buffer.Reader().Remaining(), 0);
}

// The count is tested against the bytes left (five an item at least) before anything is sized.
TEST(ReplaySegment, CountsAndShortItemsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // A count of 0xFFFFFFFF claimed against the five bytes of a single item.
    std::vector<std::uint8_t> huge = {1, 0xFF, 0xFF, 0xFF, 0xFF, 250, 1, 0, 0, 0};
    std::vector<std::uint8_t> oneTooMany = toolkit::MakeReplaySegment({{250, 1}, {251, 2}});
    oneTooMany[1] = 3;
    std::vector<std::uint8_t> cutRun = toolkit::MakeReplaySegment({{5, 1, 2}});
    // Drops the last byte, so the run item is missing part of its word B.
    cutRun.pop_back();
    const Case cases[] = {
        {"no flag", {}},
        {"no count", {1, 2, 0}},
        {"huge count", huge},
        {"count past the items", oneTooMany},
        {"run without its word B", cutRun},
    };
    for (const Case& c : cases) {
        SaveBuffer buffer;
        buffer.BeginRead(c.bytes);
        ReplayRecord record = MakeReplayRecord(8);
        EXPECT_FALSE(LoadReplaySection(record, buffer)) << c.what;
        EXPECT_TRUE(buffer.Overflow()) << c.what;
        // A refused section sets the buffer's overflow and leaves the record as MakeReplayRecord
        // made it.
        EXPECT_EQ(record, MakeReplayRecord(8)) << c.what;
    }
}

}  // namespace
