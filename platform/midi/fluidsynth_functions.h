// The FluidSynth functions the music synthesizer calls, loaded when the first MIDI piece needs
// them: the program does not link FluidSynth, so a game without MIDI never loads it. Its
// headers still give the types, the constants and each function's exact type.
#pragma once

#include <stdio.h>

#include <string>

// Only the parts of FluidSynth's interface in use: its umbrella header also pulls in the
// sequencer's, whose parameter names clash with the C library names the media code refuses.
#ifndef FLUIDSYNTH_API
#define FLUIDSYNTH_API __attribute__((visibility("default")))
#endif
#ifndef FLUID_DEPRECATED
#define FLUID_DEPRECATED __attribute__((deprecated))
#endif

extern "C" {
#include <fluidsynth/types.h>
#include <fluidsynth/settings.h>
#include <fluidsynth/synth.h>
#include <fluidsynth/midi.h>
#include <fluidsynth/log.h>
#include <fluidsynth/misc.h>
}

namespace platform::midi {

#define KELVARIN_FLUIDSYNTH_FUNCTIONS(X) \
    X(new_fluid_settings)                \
    X(fluid_settings_setnum)             \
    X(fluid_settings_setstr)             \
    X(fluid_settings_setint)             \
    X(fluid_set_log_function)            \
    X(new_fluid_synth)                   \
    X(delete_fluid_synth)                \
    X(fluid_synth_sfload)                \
    X(fluid_synth_system_reset)          \
    X(fluid_synth_write_float)           \
    X(new_fluid_player)                  \
    X(delete_fluid_player)               \
    X(fluid_player_add_mem)              \
    X(fluid_player_set_loop)             \
    X(fluid_player_play)                 \
    X(fluid_player_stop)                 \
    X(fluid_player_seek)                 \
    X(fluid_player_get_status)           \
    X(fluid_player_get_total_ticks)      \
    X(fluid_player_get_current_tick)

// One member per function, named as the function.
struct FluidSynthFunctions {
#define KELVARIN_FLUIDSYNTH_MEMBER(name) decltype(&::name) name = nullptr;
    KELVARIN_FLUIDSYNTH_FUNCTIONS(KELVARIN_FLUIDSYNTH_MEMBER)
#undef KELVARIN_FLUIDSYNTH_MEMBER
};

// The table, loaded by the first call (thread-safe); null when the library or a function is
// missing, with `*error` (when given) saying which.
const FluidSynthFunctions* LoadFluidSynth(std::string* error);

}  // namespace platform::midi
