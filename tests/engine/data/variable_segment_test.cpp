/*
 * Tests the variable segment of a save: SaveVariables writes the session's random state and then
 * five counted lists (map-event self numbers, variable sets, strings, common-event self numbers
 * and common-event self strings), and LoadVariables reads them back. The second LoadVariables
 * argument decides whether the saved random state replaces the current one. Cases check the exact
 * bytes of an empty store and a byte-for-byte round trip. They also check that each truncation and
 * each bad count fails and sets the buffer's overflow flag before any list is resized, and that
 * strings too long for their 16-bit length are cut at a character start.
 */
#include <gtest/gtest.h>

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/random_next.h"
#include "engine/data/variable_store.h"
#include "engine/base/save_buffer.h"
#include "tests/engine/support/game_state_reset.h"
#include "tools/lib/byte_writer.h"

namespace {

using testing_support::StoreOnTheSession;

// Each case runs in a new session: its random generator is the one the segment carries.
class VariableSegment : public testing::Test, protected testing_support::FreshGameSession {};

// Fills each list with a mix of empty, one-element and longer entries, plus an int32 maximum, a
// two-byte character and a 600-byte string.
VariableStore SampleStore()
{
    VariableStore store = StoreOnTheSession();
    store.mapEventSelf = {{}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}}, {{-1}}};
    store.variableSets = {{0, 50, -7}, {}, {2147483647}};
    store.strings = {"", "abc", std::string("\x82\xa0", 2), std::string(600, 'x')};
    store.commonSelfNumbers = {{1, 2, 3, 4, 5}, {}};
    store.commonSelfStrings = {{"", "s"}, {}};
    return store;
}

TEST_F(VariableSegment, EmptyStoreIsRandomStateAndFiveZeroCounts)
{
    // Set first because the segment opens with the random state.
    RandomNext(kRandomSet, 0xA1B2C3D4u);
    VariableStore store = StoreOnTheSession();
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(store.SaveVariables(buffer));
    toolkit::ByteWriter expected;
    // The 4-byte state and then five zero counts, 24 bytes in all.
    expected.U32(0xA1B2C3D4u).I32(0).I32(0).I32(0).I32(0).I32(0);
    EXPECT_EQ(buffer.Written(), expected.Data());
}

TEST_F(VariableSegment, RoundTripsByteForByteAndRestoresTheRandomState)
{
    RandomNext(kRandomSet, 99);
    VariableStore store = SampleStore();
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(store.SaveVariables(buffer));
    const std::vector<std::uint8_t> bytes = buffer.Written();

    // The state is changed before loading; with false the load keeps 5, so the peek below proves
    // nothing was restored.
    RandomNext(kRandomSet, 5);
    VariableStore loaded = StoreOnTheSession();
    buffer.BeginRead(bytes);
    ASSERT_TRUE(loaded.LoadVariables(buffer, false));
    EXPECT_FALSE(buffer.Overflow());
    EXPECT_EQ(RandomNext(kRandomPeek), 5u);
    EXPECT_EQ(loaded.mapEventSelf, store.mapEventSelf);
    EXPECT_EQ(loaded.variableSets, store.variableSets);
    EXPECT_EQ(loaded.strings, store.strings);
    EXPECT_EQ(loaded.commonSelfNumbers, store.commonSelfNumbers);
    EXPECT_EQ(loaded.commonSelfStrings, store.commonSelfStrings);
    EXPECT_EQ(buffer.Reader().Remaining(), 0);

    buffer.BeginWrite();
    ASSERT_TRUE(loaded.SaveVariables(buffer));
    std::vector<std::uint8_t> again = buffer.Written();
    again[0] = bytes[0];  // the random state differs (5 against 99)
    again[1] = bytes[1];
    again[2] = bytes[2];
    again[3] = bytes[3];
    EXPECT_EQ(again, bytes);

    buffer.BeginRead(bytes);
    // With true the saved state 99 replaces the current one.
    ASSERT_TRUE(loaded.LoadVariables(buffer, true));
    EXPECT_EQ(RandomNext(kRandomPeek), 99u);
}

TEST_F(VariableSegment, EveryTruncationIsALoadError)
{
    VariableStore store = SampleStore();
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(store.SaveVariables(buffer));
    const std::vector<std::uint8_t> bytes = buffer.Written();
    // Every prefix shorter than the segment, the empty one included, must fail with Overflow set.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        VariableStore loaded = StoreOnTheSession();
        buffer.BeginRead(std::span<const std::uint8_t>(bytes.data(), size));
        EXPECT_FALSE(loaded.LoadVariables(buffer, false)) << size;
        EXPECT_TRUE(buffer.Overflow()) << size;
    }
}

TEST_F(VariableSegment, NegativeAndHugeCountsAreRefusedBeforeAnyResize)
{
    // Each bad count goes into one of the five top-level count fields in turn, with the others 0.
    for (std::int32_t count : {-1, 0x7FFFFFFF, -2147483647 - 1}) {
        for (int field = 0; field < 5; ++field) {
            toolkit::ByteWriter w;
            w.U32(0);
            for (int i = 0; i < 5; ++i) {
                w.I32(i == field ? count : 0);
            }
            SaveBuffer buffer;
            buffer.BeginRead(w.Data());
            VariableStore loaded = StoreOnTheSession();
            EXPECT_FALSE(loaded.LoadVariables(buffer, false)) << count << " at " << field;
            EXPECT_TRUE(buffer.Overflow());
            // strings stays empty even when the bad count is its own, so no resize happened.
            EXPECT_TRUE(loaded.strings.empty());
        }
    }
    toolkit::ByteWriter w;  // a string whose 16-bit length is negative
    // State, two zero counts, one string, then that string's 16-bit length -5.
    w.U32(0).I32(0).I32(0).I32(1).I16(-5).I32(0).I32(0);
    SaveBuffer buffer;
    buffer.BeginRead(w.Data());
    VariableStore loaded = StoreOnTheSession();
    EXPECT_FALSE(loaded.LoadVariables(buffer, false));
}

// The counts inside the lists: events of a map, numbers of a set, and the one-byte slot counts.
TEST_F(VariableSegment, NestedCountsPastTheDataAreRefused)
{
    struct Case {
        const char* what;
        std::int32_t mapEvents, setSize;
        std::uint8_t eventSlots, commonSlots, commonStringSlots;
        bool loads;
    };
    // Each case writes one map with mapEvents events, one set of setSize numbers, no strings and
    // one common event with the given slot counts; with 255 slots the values that should follow
    // are missing.
    const Case cases[] = {
        {"every list empty", 0, 0, 0, 0, 0, true},
        {"one event without slots", 1, 0, 0, 0, 0, true},
        {"events of a map -1", -1, 0, 0, 0, 0, false},
        {"events of a map huge", 0x7FFFFFFF, 0, 0, 0, 0, false},
        {"numbers of a set -1", 0, -1, 0, 0, 0, false},
        {"numbers of a set huge", 0, 0x7FFFFFFF, 0, 0, 0, false},
        {"slots of an event", 1, 0, 255, 0, 0, false},
        {"slots of a common event", 0, 0, 0, 255, 0, false},
        {"string slots of a common event", 0, 0, 0, 0, 255, false},
    };
    for (const Case& c : cases) {
        toolkit::ByteWriter w;
        w.U32(0);
        w.I32(1).I32(c.mapEvents);
        // The slot byte is written only for exactly one event; no other event count leaves room
        // for event data.
        if (c.mapEvents == 1) {
            w.U8(c.eventSlots);
        }
        w.I32(1).I32(c.setSize);
        w.I32(0);
        w.I32(1).U8(c.commonSlots);
        w.I32(1).U8(c.commonStringSlots);
        SaveBuffer buffer;
        buffer.BeginRead(w.Data());
        VariableStore loaded = StoreOnTheSession();
        EXPECT_EQ(loaded.LoadVariables(buffer, false), c.loads) << c.what;
        EXPECT_EQ(buffer.Overflow(), !c.loads) << c.what;
    }
}

// A string longer than the 16-bit length can carry (a downloaded text) is saved cut to its
// longest whole-character start, so one long text never fails every later save.
TEST_F(VariableSegment, StringTooLongForItsLengthFieldIsSavedCutAtACharacter)
{
    // 32766 bytes is the longest string the cases keep whole.
    VariableStore store = StoreOnTheSession();
    store.strings = {std::string(32766, 'a')};
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(store.SaveVariables(buffer));
    buffer.BeginRead(buffer.Written());
    VariableStore loaded = StoreOnTheSession();
    ASSERT_TRUE(loaded.LoadVariables(buffer, false));
    EXPECT_EQ(loaded.strings[0].size(), 32766u);

    // "あ" is two bytes: a cut at 32766 would split the one starting at 32765.
    const std::string doubleByte = [] {
        std::string text = "a";
        for (int i = 0; i < 20000; ++i) text += "\x82\xA0";
        return text;
    }();
    struct Case {
        std::string text;
        std::size_t kept;
    };
    // Worked cuts: 32767 and 70000 single bytes keep 32766; in doubleByte the pairs start at odd
    // offsets, so one starts at 32765, and the cut falls there.
    const Case cases[] = {
        {std::string(32767, 'b'), 32766},
        {std::string(70000, 'b'), 32766},
        {doubleByte, 32765},
    };
    for (const Case& c : cases) {
        VariableStore big = StoreOnTheSession();
        // The long string is followed by "after", so a cut that changed the written length would
        // misplace the next entry.
        big.commonSelfStrings = {{c.text, "after"}};
        big.strings = {c.text};
        buffer.BeginWrite();
        ASSERT_TRUE(big.SaveVariables(buffer)) << c.text.size();
        EXPECT_FALSE(buffer.Overflow());
        buffer.BeginRead(buffer.Written());
        VariableStore back = StoreOnTheSession();
        ASSERT_TRUE(back.LoadVariables(buffer, false));
        EXPECT_EQ(back.strings[0], c.text.substr(0, c.kept));
        EXPECT_EQ(back.commonSelfStrings[0][0], c.text.substr(0, c.kept));
        EXPECT_EQ(back.commonSelfStrings[0][1], "after");
    }
}

TEST(SaveBuffer, WritesStopAtTheCapacity)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    // Filled to two bytes below capacity: a 2-byte write fits exactly, the next byte is refused
    // and sets Overflow, and the output stays at the capacity.
    std::vector<std::uint8_t> block(SaveBuffer::kWriteCapacity - 2, 1);
    ASSERT_TRUE(buffer.WriteBytes(block));
    EXPECT_TRUE(buffer.WriteU16(7));
    EXPECT_FALSE(buffer.WriteU8(1));
    EXPECT_TRUE(buffer.Overflow());
    EXPECT_EQ(buffer.Written().size(), static_cast<std::size_t>(SaveBuffer::kWriteCapacity));
}

}  // namespace
