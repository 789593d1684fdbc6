// The engine's random generator and the installed one.
#include "engine/data/random_next.h"

#include "engine/data/game_state_link.h"
#include "media/media.h"

namespace {

// The generator RandomNext draws from; null until SetRandomNumbers installs one.
RandomNumbers* g_generator = nullptr;

}  // namespace

std::uint32_t RandomNumbers::Next(int mode, std::uint32_t value)
{
    // Seeding comes before the mode check, so a first kRandomSet call still ends with `value` as
    // the state.
    if (!seeded_) {
        seeded_ = true;
        state_ = GetSystemMilliseconds();
    }
    if (mode == kRandomStep) {
        // The shift by 4 keeps every stepped state below 2^28, whatever the previous state was.
        state_ = (state_ * 1103515245u + 94123u) >> 4;
    } else if (mode == kRandomSet) {
        state_ = value;
    }
    return state_;
}

void SetRandomNumbers(RandomNumbers* generator)
{
    g_generator = generator;
}

std::uint32_t RandomNext(int mode, std::uint32_t value)
{
    if (g_generator == nullptr) {
        EndForMissingGameLink("the random generator");
    }
    return g_generator->Next(mode, value);
}
