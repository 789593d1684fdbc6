// What the processor tells about itself through CPUID, and its time-stamp counter: read once at
// the library start for the system report, and by the pixel loops that pick a set by feature.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct CpuInfo {
    bool hasCpuid = false;
    std::string vendor;  // 12 characters
    std::string brand;   // empty when the processor has no brand string
    bool timeStampCounter = false;
    bool mmx = false;
    bool sse2 = false;
    // AVX2 with the operating system saving the 256-bit registers.
    bool avx2 = false;
    // The string move is quick for long copies (enhanced or fast short `rep movsb`).
    bool fastStringCopy = false;
};

CpuInfo QueryCpuInfo();

// The features the pixel loops choose by, asked once and kept: true when this processor runs
// AVX2 code, and when `rep movsb` is its quick way to move long blocks.
bool CpuHasAvx2();
bool CpuHasFastStringCopy();

// The time-stamp counter; 0 on a processor without one.
std::uint64_t ReadTimeStampCounter();

}  // namespace platform
