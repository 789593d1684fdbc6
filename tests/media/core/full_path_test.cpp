/*
 * Checks that each CreateTempFile call makes a distinct empty file named under the temporary
 * folder, and that writes through the returned object reach it.
 */
#include "media/core/full_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/paths/windows_paths.h"

namespace {

TEST(TempFiles, EachCallMakesANewEmptyFileInTheTemporaryFolder)
{
    std::string first;
    std::string second;
    auto a = CreateTempFile(&first);
    auto b = CreateTempFile(&second);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_NE(first, second);
    // rfind from position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(first.rfind(platform::GetTempFolderPath() + "tmp", 0), 0u) << first;
    EXPECT_TRUE(a->Write("x", 1));
    EXPECT_TRUE(a->Close());
    EXPECT_EQ(platform::QueryFileInfo(first)->size, 1u);
    EXPECT_EQ(platform::QueryFileInfo(second)->size, 0u);
    platform::DeleteFileAt(first);
    platform::DeleteFileAt(second);
}

}  // namespace
