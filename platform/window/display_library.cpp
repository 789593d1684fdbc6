// The display libraries, loaded once and kept.
#include "platform/window/display_library.h"

#include <dlfcn.h>

namespace platform {

void* DisplayLibrary()
{
    // Opened on the first call with every symbol resolved then, and never closed; a failed open
    // stays null.
    static void* const library = dlopen("libX11.so.6", RTLD_NOW);
    return library;
}

void* DisplayFixesLibrary()
{
    static void* const library = dlopen("libXfixes.so.3", RTLD_NOW);
    return library;
}

void* LibraryFunctionAddress(void* library, const char* name)
{
    return library != nullptr ? dlsym(library, name) : nullptr;
}

}  // namespace platform
