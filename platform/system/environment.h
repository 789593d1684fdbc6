// The process environment, read for the few settings that tests and CI give the program that
// way (the choice of a driver per service), and given a default for a library the program loads
// later. The library reaches the environment only here.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of the environment variable `name`; nothing when it is not set.
std::optional<std::string> ReadEnvironment(const char* name);

// Sets the environment variable `name` to `value` unless it is set already (the player's own
// value stands): a library loaded from here on reads it as it loads. Only while no other thread
// reads the environment.
void SetEnvironmentDefault(const char* name, const char* value);

}  // namespace platform
