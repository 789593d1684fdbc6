// Opening the libraries of a function table with the dynamic loader.
#include "platform/shared_library/function_table.h"

#include <dlfcn.h>

namespace platform::shared_library {

SymbolBinder::~SymbolBinder()
{
    if (kept_) {
        return;
    }
    for (const Opened& library : opened_) {
        dlclose(library.handle);
    }
}

void* SymbolBinder::Find(const char* soname, const char* name)
{
    if (!error_.empty()) {
        return nullptr;
    }
    void* handle = nullptr;
    for (const Opened& library : opened_) {
        if (library.soname == soname) {
            handle = library.handle;
        }
    }
    if (handle == nullptr) {
        // Every function bound at once: a library whose own dependencies are missing fails here,
        // not at its first call.
        handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            error_ = std::string("the library ") + soname + " cannot be loaded" +
                     (reason != nullptr ? std::string(" (") + reason + ")" : std::string());
            return nullptr;
        }
        opened_.push_back(Opened{soname, handle});
    }
    void* function = dlsym(handle, name);
    if (function == nullptr) {
        error_ = std::string("the library ") + soname + " has no function " + name;
    }
    return function;
}

bool SymbolBinder::Finish(std::string* error)
{
    *error = error_;
    kept_ = error_.empty();
    return kept_;
}

}  // namespace platform::shared_library
