// The save manager: saving, loading and installing a slot's game.
#include "engine/game/saves/save_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/characters/current_map_segment.h"
#include "engine/characters/hero.h"
#include "engine/game/saves/save_file.h"
#include "media/media.h"

namespace {

// The same file named in different case or with "/" for "\" is one slot: its key lowers ASCII
// letters (not the second bytes of double-byte characters) and turns "/" into "\".
std::string SlotKey(const std::string& path)
{
    std::string key = path;
    for (system_services::SjisChar ch : system_services::SjisChars(path)) {
        if (ch.IsDoubleByte()) {
            continue;
        }
        char& c = key[ch.offset];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '/') {
            c = '\\';
        }
    }
    return key;
}

}  // namespace

SaveManager::SaveManager(SaveLiveGame& live, GameDatabase& systemDatabase, GameDatabase& userDatabase,
                         SaveBuffer& buffer)
    : live_(live), systemDatabase_(systemDatabase), userDatabase_(userDatabase), buffer_(buffer)
{
}

SaveManager::Target SaveManager::TargetOf(std::int32_t slot, std::string_view baseName, const char* what) const
{
    Target target;
    target.slot = slot;
    const std::string name(baseName);
    if (slot < 0 || slot >= kSaveSlotCount) {
        OutputLogFormat("Save slot %d refused (%s): slots are 0 to %d\n", static_cast<int>(slot), what,
                        kSaveSlotCount - 1);
        return target;
    }
    if ((slot == 0 || baseName != kNumberedSaveBase) && !IsSlotZeroNameAllowed(baseName)) {
        OutputLogFormat("Save name \"%s\" refused (%s): it could name a file outside the game's folder\n",
                        name.c_str(), what);
        return target;
    }
    target.path = SaveSlotPath(live_.StartDirectory(), slot, baseName);
    target.refused = false;
    return target;
}

SaveManager::Slot* SaveManager::FindSlot(const std::string& path)
{
    const auto found = slots_.find(SlotKey(path));
    if (found == slots_.end()) {
        return nullptr;
    }
    found->second->lastUse = ++useClock_;
    return found->second.get();
}

SaveManager::Slot& SaveManager::SlotFor(const std::string& path)
{
    if (Slot* slot = FindSlot(path)) {
        return *slot;
    }
    if (slots_.size() >= kKeptSaveRecords) {
        const auto oldest = std::min_element(slots_.begin(), slots_.end(), [](const auto& a, const auto& b) {
            return a.second->lastUse < b.second->lastUse;
        });
        slots_.erase(oldest);
    }
    auto slot = std::make_unique<Slot>(Slot{GameStateRecord(systemDatabase_, userDatabase_)});
    slot->lastUse = ++useClock_;
    Slot& made = *slot;
    slots_.emplace(SlotKey(path), std::move(slot));
    return made;
}

SaveManager::FileState SaveManager::ReadInto(const Target& target, Slot& slot)
{
    slot.record.Reset();
    slot.loaded = false;
    std::vector<std::uint8_t> file;
    switch (ReadSaveFile(target.path, file)) {
    case SaveFileRead::kRead:
        break;
    case SaveFileRead::kMissing:
        return FileState::kMissing;
    case SaveFileRead::kUnreadable:
        OutputLogFormat("Save %s cannot be read now\n", target.path.c_str());
        return FileState::kUnreadable;
    case SaveFileRead::kTooLarge:
        return FileState::kBroken;
    }
    DataFileHeader header;
    switch (OpenSaveBody(std::move(file), buffer_, live_.GameName(), header)) {
    case SaveOpening::kOpened:
        break;
    case SaveOpening::kShort:
        return FileState::kCut;
    case SaveOpening::kCorrupt:
        return FileState::kBroken;
    case SaveOpening::kOtherGame:
        return FileState::kOtherGame;
    }
    stateStart_ = buffer_.Reader().Position();
    GameStateParts parts = slot.record.Parts();
    RestoreGameState(parts, buffer_, StateReading::kFill);
    switch (CloseSaveBody(buffer_)) {
    case SaveClosing::kWhole:
        break;
    case SaveClosing::kShort:
        return FileState::kCut;
    case SaveClosing::kCorrupt:
        return FileState::kBroken;
    }
    VerifySaveFileOrEnd(buffer_, header, target.path);
    slot.record.SetHasData(1);
    slot.loaded = true;
    return FileState::kLoaded;
}

void SaveManager::MarkBroken(const Target& target, Slot& slot)
{
    bad_.insert(SlotKey(target.path));
    slot.record.Reset();
    slot.loaded = false;
    // What a read of the slot gives now that it is marked: 0, without a read of the file.
    ShowCorruptSaveBox(target.slot, 0);
}

bool SaveManager::Apply(const Target& target)
{
    // The same bytes that read whole into the record, now into the running game.
    buffer_.RestartReadAt(stateStart_);
    live_.BeginApply();
    GameStateParts parts = live_.LiveParts();
    ResetMainValuesInPlace(parts.interpreter);
    parts.variables.Clear();
    // The hero is made as a new game makes it (the player, under the project's settings, with
    // followers that ignore the map): its save holds only what a hero's making does not set,
    // and a bare character would neither fall nor stand as the player.
    ConstructHero(parts.hero, parts.map.links.settings, parts.interpreter.shadowValue);
    parts.database = GameDatabase{};
    RestoreGameState(parts, buffer_, StateReading::kApply);
    live_.EndApply(target.slot);
    // As at a new game, every other slot is read from its file again.
    const std::string key = SlotKey(target.path);
    for (auto& [slotKey, slot] : slots_) {
        if (slotKey != key) {
            slot->loaded = false;
        }
    }
    bad_.clear();
    return true;
}

bool SaveManager::SaveGameToSlot(std::int32_t slot, bool takeLiveState, std::string_view baseName)
{
    if (live_.RunState().replay.playing != 0) {
        return true;
    }
    const Target target = TargetOf(slot, baseName, "save");
    if (target.refused) {
        return false;
    }
    Slot* kept = takeLiveState ? FindSlot(target.path) : &SlotFor(target.path);
    const GameStateParts parts = takeLiveState ? live_.LiveParts() : kept->record.Parts();
    if (!BuildSaveFile(parts, live_.GameName(), static_cast<std::uint32_t>(system_services::CalendarSecondsNow()),
                       buffer_)) {
        OutputLogFormat("Save %s not written: the game state is larger than a save may be\n", target.path.c_str());
        return false;
    }
    system_services::MakeFolder(PathUnderStart(live_.StartDirectory(), kSaveFolderName));
    if (!WriteSaveFile(target.path, buffer_.Written(), live_.StartDirectory())) {
        return false;
    }
    if (kept != nullptr) {
        if (!takeLiveState) {
            kept->record.SetHasData(1);
        }
        // The next read of a value takes the file again.
        kept->loaded = false;
        kept->file = FileState::kUnknown;
    }
    bad_.erase(SlotKey(target.path));
    return true;
}

bool SaveManager::LoadGameFromSlot(std::int32_t slot, bool apply, bool replay, std::string_view baseName)
{
    const Target target = TargetOf(slot, baseName, "load");
    if (target.refused) {
        return false;
    }
    if (!replay) {
        if (bad_.count(SlotKey(target.path)) != 0) {
            // A slot found damaged is not read again; installing it fails.
            return !apply;
        }
        if (!apply) {
            if (Slot* kept = FindSlot(target.path); kept != nullptr && kept->loaded) {
                return true;
            }
        }
    }
    Slot& kept = SlotFor(target.path);
    kept.file = ReadInto(target, kept);
    if (kept.file == FileState::kBroken) {
        MarkBroken(target, kept);
        return false;
    }
    if (kept.file != FileState::kLoaded) {
        return false;
    }
    if (replay) {
        ReplayPlayback& playback = live_.RunState().replay;
        playback.record = kept.record.replay;
        playback.playing = 1;
        playback.ended = 0;
        live_.StartReplayCycle();
        return true;
    }
    if (!apply) {
        return true;
    }
    // A save from a version of the game with more maps is whole and readable, so it is neither
    // damaged nor replaced; only this game cannot enter it.
    const std::int32_t mapNumber = MapNumber(kept.record.Map());
    if (!IsEnterableStoredMap(kept.record.Map(), mapNumber)) {
        OutputLogFormat("Save %s not loaded: its map %d is not one of this game's\n", target.path.c_str(),
                        static_cast<int>(mapNumber));
        return false;
    }
    return Apply(target);
}

GameStateRecord* SaveManager::KeptRecord(std::int32_t slot, std::string_view baseName)
{
    const std::string_view base = slot == 0 ? baseName : kNumberedSaveBase;
    if (slot < 0 || slot >= kSaveSlotCount) {
        return nullptr;
    }
    Slot* kept = FindSlot(SaveSlotPath(live_.StartDirectory(), slot, base));
    return kept != nullptr ? &kept->record : nullptr;
}

bool SaveManager::IsLoaded(std::int32_t slot, std::string_view baseName)
{
    const std::string_view base = slot == 0 ? baseName : kNumberedSaveBase;
    Slot* kept = slot >= 0 && slot < kSaveSlotCount ? FindSlot(SaveSlotPath(live_.StartDirectory(), slot, base))
                                                      : nullptr;
    return kept != nullptr && kept->loaded;
}

bool SaveManager::MarkedBad(const Target& target) const
{
    return bad_.count(SlotKey(target.path)) != 0;
}

bool SaveManager::IsBad(std::int32_t slot, std::string_view baseName)
{
    const std::string_view base = slot == 0 ? baseName : kNumberedSaveBase;
    return slot >= 0 && slot < kSaveSlotCount &&
           bad_.count(SlotKey(SaveSlotPath(live_.StartDirectory(), slot, base))) != 0;
}
