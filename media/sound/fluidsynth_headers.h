// The parts of FluidSynth's interface the music synthesizer uses. Its umbrella header also pulls
// in the sequencer's, whose parameter names clash with the C library names our build refuses.
#pragma once

#include <stdio.h>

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
