/*
 * Covers the ring buffer resize and free helpers and the doubly linked list with sentinel nodes.
 * The first test builds a wrapped buffer by hand on the tracked heap and checks that growing it
 * moves the held bytes, in order, to the start. The log test checks that a size whose sum
 * overflows 32 bits is refused, with the buffer left as it was and the full 64-bit size logged.
 * The list test checks the sentinel links, appending and unlinking.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "log_fixture.h"
#include "media/core/link_list.h"
#include "media/core/ring_buffer.h"
#include "media/core/tracked_memory.h"

namespace {

TEST(RingBuffer, GrowsToHeldPlusExtraPlus1000KeepingOrder)
{
    RingBufferRecord ring;
    ring.storage = static_cast<unsigned char*>(AllocTracked(16, "", 0));
    ring.capacity = 16;
    // Ten bytes held that wrap past the end: 6 at 10..15, then 4 at 0..3.
    std::memcpy(ring.storage + 10, "012345", 6);
    std::memcpy(ring.storage, "6789", 4);
    ring.readPosition = 10;
    ring.writePosition = 4;
    ring.held = 10;

    // 16 bytes cannot take 10 more on top of 10 held, so the new capacity is 10 + 10 + 1000 =
    // 1020, and the wrapped bytes are laid out from 0.
    EXPECT_EQ(ResizeRingBuffer(10, &ring), 0);
    EXPECT_EQ(ring.capacity, 1020u);
    EXPECT_EQ(ring.readPosition, 0u);
    EXPECT_EQ(ring.writePosition, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ring.storage), 10), "0123456789");

    unsigned char* before = ring.storage;
    // 10 held plus 1010 needed is exactly 1020, the capacity, so no growth happens and the 1000
    // extra is not added.
    EXPECT_EQ(ResizeRingBuffer(1010, &ring), 0);  // fits: nothing moves
    EXPECT_EQ(ring.storage, before);
    FreeRingBuffer(&ring);
    EXPECT_EQ(ring.storage, nullptr);
    EXPECT_EQ(ring.capacity, 0u);
}

using RingBufferLog = LogFixture;

TEST_F(RingBufferLog, RefusesASizeThatWouldWrap)
{
    RingBufferRecord ring;
    ring.storage = static_cast<unsigned char*>(AllocTracked(16, "", 0));
    ring.capacity = 16;
    ring.held = 10;
    ring.writePosition = 10;
    // 10 held plus this size plus 1000 passes 2^32, so the call fails before touching the buffer.
    EXPECT_EQ(ResizeRingBuffer(UINT32_MAX - 500, &ring), -1);
    EXPECT_EQ(ring.capacity, 16u);  // nothing lost
    EXPECT_EQ(ring.held, 10u);
    EXPECT_NE(ring.storage, nullptr);
    // The size asked for is reported whole, as the 64-bit sum: 10 + (2^32 - 501) + 1000.
    EXPECT_EQ(LogBytes(), "0:" + platform::SjisLiteral("リングバッファの再確保に失敗しました"
                                                       "(確保しようとしたサイズ 4294967805 byte)") +
                              "\r\n");
    FreeRingBuffer(&ring);
}

TEST(LinkList, AppendsBeforeTheEndAndUnlinks)
{
    LinkNode end, start, a, b;
    // The start and end sentinels point at each other, and start carries key -1.
    InitLinkList(&end, &start);
    EXPECT_EQ(start.next, &end);
    EXPECT_EQ(end.previous, &start);
    EXPECT_EQ(start.key, -1);
    int dataA = 1, dataB = 2;
    // Each append goes in just before end, so the nodes keep their append order.
    AppendLinkNode(&end, &a, 10, &dataA);
    AppendLinkNode(&end, &b, 20, &dataB);
    EXPECT_EQ(start.next, &a);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.next, &end);
    EXPECT_EQ(end.previous, &b);
    EXPECT_EQ(b.key, 20);
    EXPECT_EQ(b.data, &dataB);
    // Unlinking joins a's neighbours directly. a's own pointers are not checked.
    UnlinkLinkNode(&a);
    EXPECT_EQ(start.next, &b);
    EXPECT_EQ(b.previous, &start);
}

}  // namespace
