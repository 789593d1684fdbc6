// The engine's own seeded random generator: random variable references, random moves, and the
// state that saves and replays carry. Process-wide and unlocked (main thread only).
#pragma once

#include <cstdint>

inline constexpr int kRandomStep = 0;  // step the generator and return the new state
inline constexpr int kRandomPeek = 1;  // return the state unchanged (any mode but 0 and 2)
inline constexpr int kRandomSet = 2;   // set the state to `value` and return it

// The first call of the process seeds the state from the millisecond clock, whatever the mode.
// A step is state = (state * 1103515245 + 94123) >> 4, unsigned, modulo 2^32.
std::uint32_t RandomNext(int mode, std::uint32_t value = 0);
