// The system report the library start writes into the log (version, operating system,
// processor, MMX, processor speed) and the values it leaves for the clock and the start.
#pragma once

#include <cstdint>
#include <string>

// The report's operating-system code for Linux: outside the Windows codes, so nothing that
// depends on a Windows version (the temporary primary surface of 0x108) switches on.
inline constexpr int kOsCodeLinux = 0x200;
inline constexpr int kOsCodeVista = 0x108;

struct SystemInfo {
    int osCode = 0;
    bool timeStampCounter = false;
    bool mmx = false;
    std::uint64_t cpuHz = 0;  // both 0 when not measured (the log is off)
    std::uint32_t cpuMHz = 0;
    std::string cpuBrand;
};

namespace platform {
struct OsInfo;
struct CpuInfo;
}  // namespace platform

// Writes the report to the log and fills SystemInfoValues(). 0.
int ReportSystemInfo();
// The same report for the given system and processor (ReportSystemInfo asks the machine).
int ReportSystemInfoFor(const platform::OsInfo& os, const platform::CpuInfo& cpu);
const SystemInfo& SystemInfoValues();

// The version text of the report's version line.
extern const char* const kLibraryVersionText;
