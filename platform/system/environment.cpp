// The environment through the C library.
#include "platform/system/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> ReadEnvironment(const char* name)
{
    if (name == nullptr) {
        return std::nullopt;
    }
    // The value is copied at once, because a later setenv may change or free the string getenv
    // points at.
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

void SetEnvironmentDefault(const char* name, const char* value)
{
    // An overwrite flag of 0 keeps any value already set; a failed setenv is ignored.
    if (name != nullptr && value != nullptr) {
        ::setenv(name, value, 0);
    }
}

}  // namespace platform
