// The slot-value operations of the save manager: one variable of a slot's saved game read, or
// rewritten and the slot written again, without loading the slot into the running game.
#include <string>

#include "engine/base/system_services.h"
#include "engine/game/saves/save_file.h"
#include "engine/game/saves/save_manager.h"
#include "media/media.h"

namespace {

// The running script's own self variables: they mean nothing outside it.
bool IsRunningEventSelfVariable(VariableRef id)
{
    return id >= 1100000 && id <= 1199999;
}

bool IsRunningCommonSelfVariable(VariableRef id)
{
    return id >= 1600000 && id <= 1699999;
}

}  // namespace

// Slot 0 is looked up by the caller's name; any other slot always uses kNumberedSaveBase, so a
// name passed with a numbered slot is ignored. `kept` may be null here, so the slot is looked up
// again by SlotFor after the load.
SaveManager::Slot* SaveManager::SlotForValues(std::int32_t slot, std::string_view baseName, const char* what)
{
    const std::string_view base = slot == 0 ? baseName : kNumberedSaveBase;
    const Target target = TargetOf(slot, base, what);
    if (target.refused) {
        return nullptr;
    }
    Slot* kept = FindSlot(target.path);
    // A filling-only load returns at once for a slot already marked damaged, so such a slot comes
    // back still not loaded and callers must check `loaded` themselves.
    if (kept == nullptr || !kept->loaded) {
        LoadGameFromSlot(slot, false, false, base);
    }
    return &SlotFor(target.path);
}

std::int32_t SaveManager::ReadSaveSlotNumber(std::int32_t slot, VariableRef id, std::string_view baseName)
{
    // Negative slots give 0 before any slot is looked up or any file is read.
    if (slot < 0) {
        return 0;
    }
    Slot* kept = SlotForValues(slot, baseName, "value read");
    // A refused slot, an unread or damaged file, a self-variable id or a record without data all
    // give 0 here.
    if (kept == nullptr || !kept->loaded || IsRunningEventSelfVariable(id) || IsRunningCommonSelfVariable(id) ||
        kept->record.HasData() == 0) {
        return 0;
    }
    // The value comes from the record's own variable store, resolved against the record's own
    // database rather than the running game's.
    return kept->record.variables.GetVariable(id, &kept->record.database);
}

std::string SaveManager::ReadSaveSlotString(std::int32_t slot, VariableRef id, int /*option*/,
                                            std::string_view baseName)
{
    if (slot < 0) {
        // Negative slots give this fixed error text rather than an empty string, and no file is
        // read.
        return SJIS_TEXT("ERROR -1番目以下のデータを読みに行っています");
    }
    Slot* kept = SlotForValues(slot, baseName, "value read");
    // Unlike the number read, the string read does not exclude the event self-variable range; it
    // excludes only the common one.
    if (kept == nullptr || !kept->loaded || IsRunningCommonSelfVariable(id) || kept->record.HasData() == 0) {
        return std::string();
    }
    return kept->record.variables.GetStringVariable(id, &kept->record.database);
}

bool SaveManager::Rewrite(std::int32_t slot, VariableRef id, std::string_view baseName, bool numberForm,
                          const std::function<void(VariableStore&)>& write)
{
    // The number form refuses both self-variable ranges; the string form refuses only the common
    // range.
    if ((numberForm && IsRunningEventSelfVariable(id)) || IsRunningCommonSelfVariable(id)) {
        return false;
    }
    const std::string_view base = slot == 0 ? baseName : kNumberedSaveBase;
    Slot* kept = SlotForValues(slot, base, "rewrite");
    if (kept == nullptr) {
        return false;
    }
    if (!kept->loaded) {
        // Only a slot without a save or with a damaged one is made anew: a file that cannot be
        // read now, or another game's, is never replaced by a new game.
        const Target target = TargetOf(slot, base, "rewrite");
        // Damage counts whether it was found now (cut or broken) or marked earlier in `bad_`.
        const bool broken = MarkedBad(target) || kept->file == FileState::kBroken ||
                            kept->file == FileState::kCut;
        // Unreadable and other-game files end here with a log line, so their bytes on disk are
        // never replaced.
        if (!broken && kept->file != FileState::kMissing) {
            OutputLogFormat("Save %s not rewritten: the file is there but cannot be taken\n", target.path.c_str());
            return false;
        }
        // Missing or damaged: the record starts as a new game, which then gets only the one
        // variable written below.
        kept->record.Reset();
    }
    // The store's dropped-write count is taken before and after the write; a change means the
    // variable was not stored in the record. This is logged only once per run through the run
    // state's flag.
    const std::int64_t dropped = kept->record.variables.DroppedLiveWrites();
    write(kept->record.variables);
    if (kept->record.variables.DroppedLiveWrites() != dropped && !live_.RunState().droppedWriteLogged) {
        live_.RunState().droppedWriteLogged = true;
        OutputLogFormat("A save slot's variable %d is a value of the running game: a rewrite leaves it\n",
                        static_cast<int>(id));
    }
    // `takeLiveState` is false, so only the slot's record is written and the running game is never
    // saved.
    return SaveGameToSlot(slot, false, base);
}

void SaveManager::RewriteSaveSlotNumber(std::int32_t slot, VariableRef id, std::int32_t value,
                                        std::string_view baseName)
{
    // Rewrite's result is discarded; a refused or failed rewrite is silent to the caller.
    Rewrite(slot, id, baseName, true, [&](VariableStore& variables) { variables.SetVariable(id, value); });
}

void SaveManager::RewriteSaveSlotString(std::int32_t slot, VariableRef id, const std::string& text,
                                        std::string_view baseName)
{
    Rewrite(slot, id, baseName, false, [&](VariableStore& variables) { variables.SetStringVariable(id, text); });
}
