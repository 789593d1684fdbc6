// The process environment, read for the few settings that tests and CI give the program that
// way (the choice of a driver per service). The library reaches the environment only here.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of the environment variable `name`; nothing when it is not set.
std::optional<std::string> ReadEnvironment(const char* name);

}  // namespace platform
