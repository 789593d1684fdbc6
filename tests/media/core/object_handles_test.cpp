/*
 * Exercises handles that pack a kind, a check count and a slot into one non-negative 32-bit value,
 * together with the ObjectTable that gives them out. Tests build handles both through the table
 * and by hand with MakeObjectHandle. They check that Find and Remove accept only a handle whose
 * kind, count and slot match a live record. They also fix the order in which slots are taken, the
 * wrap of the check count, the AddAt path that recreates a given handle, and that records live on
 * the tracked heap until removed.
 */
#include "media/core/object_handles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The default name lets a test tell a freshly made record from one it has changed.
struct TestRecord {
    std::string name = "fresh";
    int value = 0;
};

TEST(ObjectHandles, LayoutOfKindCheckAndSlot)
{
    // The kinds step by 0x08000000, i.e. one unit at bit 27, with values 1 to 11. The kind
    // therefore sits in bits 27 to 30 and leaves the sign bit clear.
    struct {
        HandleKind kind;
        std::uint32_t highBits;
    } kinds[] = {
        {HandleKind::Graphic, 0x08000000}, {HandleKind::Sound, 0x10000000},   {HandleKind::Movie, 0x18000000},
        {HandleKind::Font, 0x20000000},    {HandleKind::Surface2D, 0x28000000}, {HandleKind::Surface3DData, 0x30000000},
        {HandleKind::SurfaceData, 0x38000000}, {HandleKind::Mask, 0x40000000}, {HandleKind::Network, 0x48000000},
        {HandleKind::KeyInput, 0x50000000}, {HandleKind::Music, 0x58000000},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(static_cast<std::uint32_t>(MakeObjectHandle(k.kind, 0, 0)), k.highBits);
    }
    // Setting the count and slot to their maxima, 2047 and 65535, gives 0x5FFFFFFF. The count
    // takes 11 bits at 16..26 and the slot 16 bits at 0..15, with nothing spilling into the kind
    // or the sign bit.
    ObjectHandle handle = MakeObjectHandle(HandleKind::Music, 2047, 65535);
    EXPECT_EQ(static_cast<std::uint32_t>(handle), 0x5FFFFFFFu);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(HandleKindBits(handle), 11u);
    EXPECT_EQ(HandleCheckOf(handle), 2047u);
    EXPECT_EQ(HandleSlotOf(handle), 65535u);
}

TEST(ObjectHandles, RefusesNegativeForeignAndStaleHandles)
{
    ObjectTable<TestRecord> sounds(HandleKind::Sound, 16);
    ObjectHandle handle = sounds.Add();
    ASSERT_GE(handle, 0);
    ASSERT_NE(sounds.Find(handle), nullptr);
    EXPECT_EQ(sounds.Find(handle)->name, "fresh");

    // Each entry breaks exactly one part of the valid handle. The faults are a set sign bit,
    // another kind, slot 16 in a 16-slot table, a slot never filled, and a count one off.
    const ObjectHandle refused[] = {
        -1,
        std::numeric_limits<ObjectHandle>::min(),
        static_cast<ObjectHandle>(static_cast<std::uint32_t>(handle) | 0x80000000u),
        MakeObjectHandle(HandleKind::Graphic, HandleCheckOf(handle), HandleSlotOf(handle)),  // wrong kind
        MakeObjectHandle(HandleKind::Sound, HandleCheckOf(handle), 16),                       // slot out of range
        MakeObjectHandle(HandleKind::Sound, HandleCheckOf(handle), 3),                        // empty place
        MakeObjectHandle(HandleKind::Sound, HandleCheckOf(handle) + 1, HandleSlotOf(handle)),  // wrong count
    };
    for (ObjectHandle bad : refused) {
        EXPECT_EQ(sounds.Find(bad), nullptr) << std::hex << bad;
        EXPECT_EQ(sounds.Remove(bad), -1) << std::hex << bad;
    }
    // None of the refused Remove calls touched the one live record.
    EXPECT_EQ(sounds.Count(), 1u);

    EXPECT_EQ(sounds.Remove(handle), 0);
    // Slot 0 stays empty after the Remove, so the old handle now fails even though nothing else
    // about it has changed.
    ObjectHandle reused = sounds.Add();  // next place: slot 1
    EXPECT_EQ(sounds.Find(handle), nullptr);
    EXPECT_EQ(sounds.Remove(handle), -1);  // deleting twice is harmless
    EXPECT_NE(sounds.Find(reused), nullptr);
}

TEST(ObjectHandles, CheckCountWrapsAfter2048Generations)
{
    // With a single slot every Add lands in slot 0, so only the check count tells one handle from
    // another.
    ObjectTable<TestRecord> table(HandleKind::Graphic, 1);
    ObjectHandle first = table.Add();
    EXPECT_EQ(HandleCheckOf(first), 0u);
    ASSERT_EQ(table.Remove(first), 0);
    ObjectHandle handle = -1;
    // made counts handles including first. The count has 11 bits, so after 2048 handles it wraps,
    // and only the 2049th handle matches first bit for bit.
    for (int made = 2; made <= 2049; ++made) {
        handle = table.Add();
        ASSERT_GE(handle, 0);
        EXPECT_EQ(table.Find(first) != nullptr, made == 2049) << made;
        if (made < 2049) {
            table.Remove(handle);
        }
    }
    EXPECT_EQ(HandleCheckOf(handle), 0u);  // the 2049th carries count 0 again
    EXPECT_EQ(handle, first);              // so the first handle passes again
}

TEST(ObjectHandles, FreedPlaceWaitsUntilTheNextPlaceReachesTheEnd)
{
    ObjectTable<TestRecord> table(HandleKind::Font, 8);
    ObjectHandle handles[8];
    for (int i = 0; i < 7; ++i) {
        handles[i] = table.Add();
        EXPECT_EQ(HandleSlotOf(handles[i]), static_cast<std::uint32_t>(i));
    }
    // After seven adds the next place is slot 7, so freed slot 5 waits until the next place has
    // run past the end.
    table.Remove(handles[5]);
    EXPECT_EQ(HandleSlotOf(table.Add()), 7u);  // next place first
    EXPECT_EQ(HandleSlotOf(table.Add()), 5u);  // then the search from 0 finds 5
    EXPECT_TRUE(table.IsFull());
    EXPECT_EQ(table.Add(), -1);
    // With the table full, adds search from slot 0, so freed slots come back lowest first.
    table.Remove(handles[0]);
    table.Remove(handles[2]);
    EXPECT_EQ(HandleSlotOf(table.Add()), 0u);
    EXPECT_EQ(HandleSlotOf(table.Add()), 2u);
}

TEST(ObjectHandles, AddAtReusesTheOldHandleAndNeverDoublesAPlace)
{
    ObjectTable<TestRecord> table(HandleKind::Sound, 8);
    ObjectHandle a = table.Add();
    ObjectHandle b = table.Add();
    table.Remove(b);
    // This Add takes slot 2 and uses up one counter value. AddAt(b) then restores b in slot 1 with
    // b's own count.
    std::uint32_t countBefore = HandleCheckOf(table.Add());  // slot 2 takes the counter's value
    EXPECT_EQ(table.AddAt(b), b);                            // same place, same count, same handle
    EXPECT_NE(table.Find(b), nullptr);
    EXPECT_EQ(HandleCheckOf(table.Add()), countBefore + 1);  // the counter did not move for AddAt
    // Slot 0 still holds a's record, so AddAt falls back to an ordinary add and returns a
    // different handle.
    EXPECT_NE(table.AddAt(a), a);                            // place taken: made as a new one

    // A handle beyond the next place: later adds must not land on it.
    ObjectTable<TestRecord> sparse(HandleKind::Sound, 8);
    // In an empty table the next place is slot 0, so slot 1 with count 9 lies beyond it.
    ObjectHandle far = MakeObjectHandle(HandleKind::Sound, 9, 1);
    EXPECT_EQ(sparse.AddAt(far), far);
    ObjectHandle next = sparse.Add();
    EXPECT_NE(HandleSlotOf(next), 1u);
    // After renaming, one more Add must leave the record in slot 1 untouched, neither overwritten
    // nor made fresh again.
    sparse.Find(far)->name = "kept";
    sparse.Add();
    EXPECT_EQ(sparse.Find(far)->name, "kept");
}

TEST(ObjectHandles, RecordsLiveOnTheTrackedHeapUntilRemoved)
{
    // Blocks are counted, not bytes, so this check does not depend on the record's size.
    std::uint32_t before = GetTrackedLiveBlocks();
    {
        ObjectTable<TestRecord> table(HandleKind::Network, 4);
        ObjectHandle h = table.Add();
        table.Find(h)->name = std::string(100, 'x');  // owns heap memory: must be destroyed
        table.Add();
        // Each record is one tracked block. The 100-character string's own buffer does not appear
        // in this count.
        EXPECT_EQ(GetTrackedLiveBlocks(), before + 2);
        int visited = 0;
        // ForEach visits each live record with its handle. Find must map that handle back to the
        // same address.
        table.ForEach([&](ObjectHandle handle, TestRecord& record) {
            EXPECT_EQ(table.Find(handle), &record);
            ++visited;
        });
        EXPECT_EQ(visited, 2);
        table.RemoveAll();
        EXPECT_EQ(table.Count(), 0u);
        EXPECT_EQ(table.Find(h), nullptr);
        // This record is left live on purpose, so that the table's destructor has to free it; the
        // count after the scope checks this.
        table.Add();
    }
    EXPECT_EQ(GetTrackedLiveBlocks(), before);
}

}  // namespace
