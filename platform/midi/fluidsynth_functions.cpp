// Loading FluidSynth by the run-time name the build found for it.
#include "platform/midi/fluidsynth_functions.h"

#include "platform/shared_library/function_table.h"

namespace platform::midi {
namespace {

void BindFluidSynth(shared_library::SymbolBinder& symbols, FluidSynthFunctions& table)
{
#define KELVARIN_FLUIDSYNTH_BIND(name) symbols.Bind(KELVARIN_SONAME_FLUIDSYNTH, table.name, #name);
    KELVARIN_FLUIDSYNTH_FUNCTIONS(KELVARIN_FLUIDSYNTH_BIND)
#undef KELVARIN_FLUIDSYNTH_BIND
}

}  // namespace

const FluidSynthFunctions* LoadFluidSynth(std::string* error)
{
    static shared_library::LazyFunctionTable<FluidSynthFunctions> table(BindFluidSynth);
    return table.Get(error);
}

}  // namespace platform::midi
