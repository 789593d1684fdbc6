// The operating system as the library's system report names it.
#pragma once

#include <string>

namespace platform {

struct OsInfo {
    std::string name;     // "Linux 6.1.0-18-amd64": the kernel's name and release
    int build = 0;        // the kernel build number ("#1 SMP ..." gives 1), 0 when unknown
    std::string service;  // the machine ("x86_64")
};

OsInfo QueryOsInfo();

}  // namespace platform
