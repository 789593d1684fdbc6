// Writes the seed corpus of fuzz_variable_segment into the folder given as the first argument.
#include <string>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "tools/lib/data_file_writer.h"

// StartGameSession runs first because the empty store is built from LoadedData().Databases() and
// GetMainInterpreter().
int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    StartGameSession();
    const VariableStore empty(LoadedData().Databases(), GetMainInterpreter());
    // Three copies of the empty store. Seed 0 stays empty, seed 1 gets variable sets and strings,
    // and seed 2 gets map-event and common-event self values, including empty sets and empty
    // strings.
    std::vector<VariableStore> stores(3, empty);
    stores[1].variableSets = {{1, 2, 3}, {}, {-1}};
    stores[1].strings = {"", "abc"};
    stores[2].mapEventSelf = {{}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    stores[2].commonSelfNumbers = {{1, 2, 3, 4, 5}};
    stores[2].commonSelfStrings = {{"", "x", "yz"}};
    int index = 0;
    for (const VariableStore& store : stores) {
        SaveBuffer buffer;
        buffer.BeginWrite();
        store.SaveVariables(buffer);
        // Each store's saved bytes become seed0, seed1 and seed2 in turn; a failed write ends the
        // program with 1.
        if (!toolkit::WriteFileBytes(std::string(argv[1]) + "/seed" + std::to_string(index++), buffer.Written())) {
            return 1;
        }
    }
    return 0;
}
