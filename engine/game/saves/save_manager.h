// The save manager: a game cycle's save slots. It writes the running game (or a slot's edited
// record) to a slot's file whole or not at all, reads a slot's file into the slot's record, and
// installs a read game in the running game only once the whole file has been read and checked.
// Slots 1 to 999 are numbered files under "Save\SaveData"; slot 0 is one file per name, and each
// name is its own slot. The save command and the slot-value commands call it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/save_buffer.h"
#include "engine/data/game_database.h"
#include "engine/data/variable_ref.h"
#include "engine/game/saves/game_state_record.h"
#include "engine/game/saves/save_live_game.h"

// Records kept for reads of single values; the least recently used goes first.
inline constexpr std::size_t kKeptSaveRecords = 32;

class SaveManager {
public:
    // `live`, the databases and `buffer` must outlive the manager.
    SaveManager(SaveLiveGame& live, GameDatabase& systemDatabase, GameDatabase& userDatabase, SaveBuffer& buffer);
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    // Writes the running game (`takeLiveState`) or the slot's record to the slot's file. True, and
    // nothing written, while a replay plays. False, with the old file as it was, when the slot or
    // name is refused, the state does not fit or the file cannot be written.
    bool SaveGameToSlot(std::int32_t slot, bool takeLiveState, std::string_view baseName);

    // Reads the slot's file. Filling only (neither flag): into the slot's record, unless it holds
    // the file already or the file was found damaged (true at once). `apply`: into the running
    // game once the whole file has read well; a slot found damaged before gives false. `replay`:
    // read again whatever is known, then the game returns to the title and plays its recorded
    // input. False when the file is missing, unreadable, another game's, damaged (its box shown,
    // the slot marked) or the slot or name is refused, and for `apply` when its map is not one of
    // this game's (logged; the slot keeps its values for reads and rewrites); the running game is
    // then untouched.
    bool LoadGameFromSlot(std::int32_t slot, bool apply, bool replay, std::string_view baseName);

    // One variable of a slot's saved game: 0 (or "") when the slot has no readable save, the id
    // names the running script's own self variables, or the slot is refused; a negative slot's
    // string is "ERROR -1番目以下のデータを読みに行っています".
    std::int32_t ReadSaveSlotNumber(std::int32_t slot, VariableRef id, std::string_view baseName);
    std::string ReadSaveSlotString(std::int32_t slot, VariableRef id, int option, std::string_view baseName);

    // Sets one variable of a slot's saved game and writes the slot's file again. A slot without a
    // save, or with a damaged one, gets a new game with that one variable; a file that cannot be
    // read now or is another game's is left alone. Only the slot's record is written: never the
    // running game.
    void RewriteSaveSlotNumber(std::int32_t slot, VariableRef id, std::int32_t value, std::string_view baseName);
    void RewriteSaveSlotString(std::int32_t slot, VariableRef id, const std::string& text, std::string_view baseName);

    // The record of a slot (slot 0: of that name), null when none is kept. Tests.
    GameStateRecord* KeptRecord(std::int32_t slot, std::string_view baseName);
    // True when the slot's record holds its file's game; true when the slot was found damaged.
    bool IsLoaded(std::int32_t slot, std::string_view baseName);
    bool IsBad(std::int32_t slot, std::string_view baseName);

private:
    // What the last read of a slot's file found.
    enum class FileState { kUnknown, kLoaded, kMissing, kUnreadable, kOtherGame, kCut, kBroken };
    struct Slot {
        GameStateRecord record;
        bool loaded = false;
        FileState file = FileState::kUnknown;
        std::uint64_t lastUse = 0;
    };
    // A slot's file and its key among the kept records; empty when refused.
    struct Target {
        std::int32_t slot = 0;
        std::string path;
        bool refused = true;
    };

    Target TargetOf(std::int32_t slot, std::string_view baseName, const char* what) const;
    Slot& SlotFor(const std::string& path);
    Slot* FindSlot(const std::string& path);
    FileState ReadInto(const Target& target, Slot& slot);
    bool Apply(const Target& target);
    void MarkBroken(const Target& target, Slot& slot);
    bool MarkedBad(const Target& target) const;
    // Loads a slot for a value read or rewrite when its record does not hold its file; null when
    // the slot is refused.
    Slot* SlotForValues(std::int32_t slot, std::string_view baseName, const char* what);
    bool Rewrite(std::int32_t slot, VariableRef id, std::string_view baseName, bool numberForm,
                 const std::function<void(VariableStore&)>& write);

    SaveLiveGame& live_;
    GameDatabase& systemDatabase_;
    GameDatabase& userDatabase_;
    SaveBuffer& buffer_;
    std::map<std::string, std::unique_ptr<Slot>> slots_;
    std::set<std::string> bad_;
    std::uint64_t useClock_ = 0;
    std::int64_t stateStart_ = 0;
};
