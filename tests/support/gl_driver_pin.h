// Keeps the machine's OpenGL driver libraries loaded for the rest of a test process. Mesa's
// drivers leave allocations behind when they are unloaded, which the leak checker would then
// report from code it can no longer name; kept loaded, their globals still hold that memory.
// Tests that make a GL context call it once the context is up.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace testing_support {

inline void KeepGlDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (name != nullptr && name[0] != '\0' &&
                (std::strstr(name, "dri") != nullptr || std::strstr(name, "gallium") != nullptr ||
                 std::strstr(name, "LLVM") != nullptr || std::strstr(name, "libGL") != nullptr ||
                 std::strstr(name, "libEGL") != nullptr || std::strstr(name, "glapi") != nullptr)) {
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

}  // namespace testing_support
