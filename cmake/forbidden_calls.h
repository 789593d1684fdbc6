// Forced into every media and engine source by the build: the C library's ways out to the
// machine (files, environment, clock, shell, process end, the shared random generator) do not
// compile there. platform/ and the engine's system-services module are the doors that may use them.
#pragma once

// The standard headers come first: their own declarations of these names must stay valid.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#pragma GCC poison fopen freopen popen getenv secure_getenv
#pragma GCC poison time system exit rand srand
