// What the variable store reads and writes beyond the script state: the system variables and
// strings kept by the game layer (the game system, the input, the downloads, the hero) and the
// properties of the hero and the map characters. The game layer installs the link, as the
// current map answers through the script host, so the data layer never reaches above itself.
#pragma once

#include <cstdint>
#include <string>

// The character a property reference names: the hero, or a map event by id.
inline constexpr std::int32_t kHeroCharacter = -1;

class GameStateLink {
public:
    virtual ~GameStateLink() = default;

    // System variable `n` when the game layer keeps it: true with `value` set; false when `n`
    // is not one of its numbers.
    virtual bool GetSystemVariable(std::int32_t n, std::int32_t& value) = 0;
    // Writes system variable `n` when the game layer keeps it; false when `n` is not its own.
    virtual bool SetSystemVariable(std::int32_t n, std::int32_t value) = 0;
    // System string `n`; "" for a number without a string.
    virtual std::string GetSystemString(std::int32_t n) = 0;

    // Property `property` (0-6) of the hero (kHeroCharacter) or of a map event on the current
    // map; 0 when there is no such character or property.
    virtual std::int32_t ReadCharacterProperty(std::int32_t character, int property) = 0;
    // Writes property 0-4; ignored when there is no such character or property.
    virtual void WriteCharacterProperty(std::int32_t character, int property, std::int32_t value) = 0;
};

// Installs the link (null removes it); the caller keeps it alive while installed. Without a
// link the game layer's system variables read -1, its strings "" and character properties 0,
// and writes to them are dropped.
void SetGameStateLink(GameStateLink* link);
GameStateLink* GetGameStateLink();

// Ends the program, saying which, when a link that only a started game session installs (the
// script host, the random generator) is used before any session installed it: a fault of the
// program, never of the game's data.
[[noreturn]] void EndForMissingGameLink(const char* link);
