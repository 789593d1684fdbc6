// Fuzzes the variables segment of a save with arbitrary bytes: a player can edit a save. No
// read may pass the data, no count may allocate beyond what the data holds, and whatever loads
// must save and load back to the same variables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"

namespace {

bool SameVariables(const VariableStore& a, const VariableStore& b)
{
    return a.mapEventSelf == b.mapEventSelf && a.variableSets == b.variableSets && a.strings == b.strings &&
           a.commonSelfNumbers == b.commonSelfNumbers && a.commonSelfStrings == b.commonSelfStrings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The stores read the session's databases and random generator.
    static const bool started = (StartGameSession(), true);
    (void)started;
    SaveBuffer buffer;
    buffer.BeginRead(std::span<const std::uint8_t>(data, size));
    VariableStore store(LoadedData().Databases(), GetMainInterpreter());
    if (!store.LoadVariables(buffer, true)) {
        if (!buffer.Overflow()) {
            std::abort();  // a failed load must be reported
        }
        return 0;
    }
    buffer.BeginWrite();
    if (!store.SaveVariables(buffer)) {
        std::abort();  // everything a segment can hold can be saved again
    }
    const std::vector<std::uint8_t> saved = buffer.Written();
    buffer.BeginRead(saved);
    VariableStore again(LoadedData().Databases(), GetMainInterpreter());
    if (!again.LoadVariables(buffer, false) || !SameVariables(store, again)) {
        std::abort();
    }
    return 0;
}
