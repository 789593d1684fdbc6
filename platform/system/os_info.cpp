// The kernel through uname.
#include "platform/system/os_info.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace platform {

OsInfo QueryOsInfo()
{
    OsInfo info;
    utsname names{};
    // When uname fails, only the bare name is reported, with build 0 and service empty.
    if (uname(&names) != 0) {
        info.name = "Linux";
        return info;
    }
    info.name = std::string(names.sysname) + " " + names.release;
    const char* version = names.version;
    // A version such as "#1 SMP ..." gives build 1, because atoi stops at the first non-digit.
    if (version[0] == '#') {
        info.build = std::atoi(version + 1);
    }
    info.service = names.machine;
    return info;
}

}  // namespace platform
