// A game session in a demo game's folder, with map 0 entered and every box recorded: the saves'
// tests save and load its live game through the cycle's save manager.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/game/database_start.h"
#include "engine/game/game_session.h"
#include "engine/game/saves/save_file.h"
#include "engine/game/saves/save_manager.h"
#include "media/core/file_access.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace testing_support {

class SaveTest : public testing::Test, protected FreshGameSession {
protected:
    SaveTest() : inFolder_(folder.Path())
    {
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder.Path(), {}, &error)) << error;
        LoadAllDatabases();
        // Maps 0 to 9 all read the demo's map file.
        DatabaseTypeData& maps = GetSystemDatabase().types[0];
        maps.records.resize(10, maps.records[0]);
        Session().folders.startDirectory = Start();
        EnterMap(GetCurrentMap(), 0);
    }
    ~SaveTest() override
    {
        ResetFileAccessTable();
        StartGameSession();
    }

    std::string Start() const { return "Z:" + folder.Native(); }
    static SaveManager& Saves() { return CurrentGameCycle().saves; }
    // The file of a slot (slot 0: of `name`) in the folder, from its root.
    std::filesystem::path FileOf(std::int32_t slot, const std::string& name = "Save\\SaveData") const
    {
        std::string relative = slot == 0 ? name : name + (slot < 10 ? "0" : "") + std::to_string(slot) + ".sav";
        for (char& c : relative) {
            if (c == '\\') c = '/';
        }
        return folder.Path() / relative;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& [text, caption] : boxes.shown) {
            texts.push_back(text);
        }
        return texts;
    }

    TempFolder folder;

private:
    CurrentDirectoryScope inFolder_;

protected:
    MessageRecorder boxes;
};

}  // namespace testing_support
