// The display library and its fixes extension's library, opened by the run-time names SDL opens
// them by, once, and kept: a hook set or a call made here meets the very connections SDL makes.
// Used by the display connection's watch and the mouse lock's pointer barriers.
#pragma once

namespace platform {

// Null when the library is not on the machine.
void* DisplayLibrary();
void* DisplayFixesLibrary();

// The function `name` of `library` as the type `Function`; null when either is missing.
void* LibraryFunctionAddress(void* library, const char* name);
template <typename Function>
Function LibraryFunction(void* library, const char* name)
{
    return reinterpret_cast<Function>(LibraryFunctionAddress(library, name));
}
template <typename Function>
Function DisplayFunction(const char* name)
{
    return LibraryFunction<Function>(DisplayLibrary(), name);
}

}  // namespace platform
