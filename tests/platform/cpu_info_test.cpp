// The processor features the pixel loops choose by agree with the compiler's own query.
#include "platform/cpu/cpu_info.h"

#include <gtest/gtest.h>

TEST(CpuFeatures, AgreeWithTheCompilersQuery)
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const platform::CpuInfo info = platform::QueryCpuInfo();
    EXPECT_EQ(info.avx2, __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(info.sse2, __builtin_cpu_supports("sse2") != 0);
    EXPECT_EQ(platform::CpuHasAvx2(), info.avx2);
    EXPECT_EQ(platform::CpuHasFastStringCopy(), info.fastStringCopy);
#else
    EXPECT_FALSE(platform::CpuHasAvx2());
    EXPECT_FALSE(platform::CpuHasFastStringCopy());
#endif
}
