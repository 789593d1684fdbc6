// What the current map's fuzz targets and their seeder share: the demo game written once into a
// temporary folder that becomes the current directory, a game session started with its databases
// loaded, and a current map over the session's objects with its own words.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/characters/current_map.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/database_start.h"
#include "engine/game/game_session.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/demo_game_writer.h"

namespace fuzz_support {

// The demo game in a fresh temporary folder, a game session started and the demo's databases
// loaded into it (a new game cycle keeps them); the folder is removed at the end. The game
// reads its data files from the current directory: In() makes the folder current for a scope
// (the fuzzer's own corpus paths are relative to the directory it started in).
class DemoFolder {
public:
    DemoFolder() : folder_("map")
    {
        std::string error;
        if (!toolkit::WriteDemoGame(folder_.Path(), {}, &error)) {
            std::abort();
        }
        const Inside inside(folder_.Path());
        StartGameSession();
        LoadAllDatabases();
    }
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;

    using Inside = CurrentFolder;
    Inside In() const { return Inside(folder_.Path()); }

private:
    TemporaryFolder folder_;
};

// Starts a game session once for the process (the map's links point into its objects).
inline void StartSessionOnce()
{
    static const bool started = (StartGameSession(), true);
    (void)started;
}

struct MapWorld {
    ScriptWords words;
    MapWords mapWords;
    CollisionMemory collision;
    CurrentMap map{MapLinks{words, mapWords, GetMainInterpreter(), GetVariableStore(), GetSystemDatabase(),
                            GlobalCommonEvents(), LoadedData().commonEventScripts, collision, MapSettings{}, {}}};
};

}  // namespace fuzz_support
