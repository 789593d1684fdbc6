// The long-block copy by each way it may take: every byte of the block arrives, nothing
// around it changes, at sizes on both sides of the string-move threshold and at odd addresses.
#include "media/core/block_copy.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

class BlockCopyWays : public ::testing::Test {
protected:
    void SetUp() override { chosen_ = ActiveBlockCopyWay(); }
    void TearDown() override { ChooseBlockCopyWay(chosen_); }

private:
    BlockCopyWay chosen_ = BlockCopyWay::kLibrary;
};

TEST_F(BlockCopyWays, EveryWayCopiesExactlyTheBlock)
{
    const std::size_t sizes[] = {0, 1, 63, kStringCopyBytes - 1, kStringCopyBytes, kStringCopyBytes + 13,
                                 640 * 480 * 4};
    std::mt19937 rng(5);
    for (BlockCopyWay way : {BlockCopyWay::kLibrary, BlockCopyWay::kStringMove}) {
        if (!BlockCopyWayAvailable(way)) continue;
        ASSERT_TRUE(ChooseBlockCopyWay(way));
        for (std::size_t size : sizes) {
            for (std::size_t offset : {0, 3}) {
                SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << ", size " << size
                                                << ", offset " << offset);
                std::vector<std::uint8_t> from(size + 8), to(size + 16);
                for (auto& b : from) b = static_cast<std::uint8_t>(rng());
                for (auto& b : to) b = static_cast<std::uint8_t>(rng());
                std::vector<std::uint8_t> expected = to;
                std::copy(from.begin() + 5, from.begin() + 5 + static_cast<std::ptrdiff_t>(size),
                          expected.begin() + static_cast<std::ptrdiff_t>(offset));
                MoveBytes(to.data() + offset, from.data() + 5, size);
                ASSERT_EQ(to, expected);
            }
        }
    }
}

TEST_F(BlockCopyWays, TheLibraryWayIsAlwaysThere)
{
    EXPECT_TRUE(BlockCopyWayAvailable(BlockCopyWay::kLibrary));
    EXPECT_TRUE(ChooseBlockCopyWay(BlockCopyWay::kLibrary));
    EXPECT_EQ(ActiveBlockCopyWay(), BlockCopyWay::kLibrary);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers see only the C library's copies.
    EXPECT_FALSE(BlockCopyWayAvailable(BlockCopyWay::kStringMove));
#endif
}

} // namespace
