// CPUID and the time-stamp counter through the compiler's intrinsics (x86 only).
#include "platform/cpu/cpu_info.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Set only on x86, where cpuid.h and the intrinsics exist; elsewhere QueryCpuInfo reports no CPUID
// and ReadTimeStampCounter reads 0.
#define KELVARIN_HAS_CPUID 1
#endif

namespace platform {

namespace {

#ifdef KELVARIN_HAS_CPUID
// XCR0, read only after CPUID has reported OSXSAVE.
std::uint64_t ReadExtendedControl()
{
    // xgetbv with ecx 0 returns XCR0 split over edx (high half) and eax (low half).
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return std::uint64_t{high} << 32 | low;
}
#endif

// A function-local static, so the query runs once, on first use, even with several threads asking
// at once.
const CpuInfo& KeptCpuInfo()
{
    static const CpuInfo info = QueryCpuInfo();
    return info;
}

}  // namespace

// Queries afresh on each call; the feature getters below use the kept copy instead.
CpuInfo QueryCpuInfo()
{
    CpuInfo info;
#ifdef KELVARIN_HAS_CPUID
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 0 gives the highest standard leaf in a and the vendor text in b, d, c.
    if (__get_cpuid(0, &a, &b, &c, &d) == 0) {
        return info;
    }
    info.hasCpuid = true;
    // The vendor's 12 bytes come in the order EBX, EDX, ECX; the 13th byte stays zero as the
    // terminator.
    char vendor[13] = {};
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    info.vendor = vendor;
    // Leaf 1 is read only when leaf 0 reports it; without it, every feature stays false.
    if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d) != 0) {
        info.timeStampCounter = (d & (1u << 4)) != 0;
        info.mmx = (d & (1u << 23)) != 0;
        info.sse2 = (d & (1u << 26)) != 0;
        // AVX needs the system to save the wide registers on a switch (OSXSAVE, then XCR0's
        // SSE and AVX state bits).
        const bool osSavesAvx = (c & (1u << 27)) != 0 && (c & (1u << 28)) != 0 &&
                                (ReadExtendedControl() & 6u) == 6u;
        unsigned a7 = 0, b7 = 0, c7 = 0, d7 = 0;
        // __get_cpuid_count returns 0 when leaf 7 is above the highest leaf, leaving avx2 and
        // fastStringCopy false.
        if (__get_cpuid_count(7, 0, &a7, &b7, &c7, &d7) != 0) {
            info.avx2 = osSavesAvx && (b7 & (1u << 5)) != 0;
            info.fastStringCopy = (b7 & (1u << 9)) != 0 || (d7 & (1u << 4)) != 0;
        }
    }
    // The brand string needs the extended leaves 0x80000002 to 0x80000004, 16 bytes each, 48 in
    // all plus a terminator.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) != 0 && a >= 0x80000004u) {
        char brand[49] = {};
        for (unsigned i = 0; i < 3; ++i) {
            __get_cpuid(0x80000002u + i, &a, &b, &c, &d);
            std::memcpy(brand + 16 * i, &a, 4);
            std::memcpy(brand + 16 * i + 4, &b, 4);
            std::memcpy(brand + 16 * i + 8, &c, 4);
            std::memcpy(brand + 16 * i + 12, &d, 4);
        }
        const char* start = brand;
        // Brand strings can start with padding spaces; they are dropped.
        while (*start == ' ') {
            ++start;
        }
        info.brand = start;
    }
#endif
    return info;
}

bool CpuHasAvx2()
{
    return KeptCpuInfo().avx2;
}

bool CpuHasFastStringCopy()
{
    return KeptCpuInfo().fastStringCopy;
}

std::uint64_t ReadTimeStampCounter()
{
#ifdef KELVARIN_HAS_CPUID
    return __rdtsc();
#else
    return 0;
#endif
}

}  // namespace platform
