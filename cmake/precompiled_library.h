// The standard headers that most of the program's sources include, compiled once per library.
// Parsing them (and the forced-in header of media and engine code, which pulls in <algorithm>
// and <ios>) was most of each source's compile time. Only standard headers belong here: the
// program's own headers stay out, so each source still sees only what its folder may include, and
// the forced-in header still poisons its names after these, as it does after its own includes.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <ios>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>
