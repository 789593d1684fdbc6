// What the processor tells about itself through CPUID, and its time-stamp counter: read once at
// the library start for the system report.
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
};

CpuInfo QueryCpuInfo();

// The time-stamp counter; 0 on a processor without one.
std::uint64_t ReadTimeStampCounter();

}  // namespace platform
