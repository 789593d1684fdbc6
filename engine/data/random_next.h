// The engine's own seeded random generator: random variable references, random moves, and the
// state that saves and replays carry. The game session owns the one generator of a run and
// installs it; RandomNext draws from the installed one. Main thread only, unlocked.
#pragma once

#include <cstdint>

inline constexpr int kRandomStep = 0;  // step the generator and return the new state
inline constexpr int kRandomPeek = 1;  // return the state unchanged (any mode but 0 and 2)
inline constexpr int kRandomSet = 2;   // set the state to `value` and return it

class RandomNumbers {
public:
    // The first call seeds the state from the millisecond clock, whatever the mode. A step is
    // state = (state * 1103515245 + 94123) >> 4, unsigned, modulo 2^32.
    std::uint32_t Next(int mode, std::uint32_t value = 0);

private:
    std::uint32_t state_ = 0;
    bool seeded_ = false;
};

// Installs the run's generator (null removes it); the caller keeps it alive while installed.
void SetRandomNumbers(RandomNumbers* generator);
// Next() of the installed generator. Without one the program ends: only a started game
// session has a generator.
std::uint32_t RandomNext(int mode, std::uint32_t value = 0);
