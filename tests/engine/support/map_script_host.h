// A script host whose map answers come from a test's current map and hero: events, followers,
// forced routes, starts, fades and releases as the game's host gives them, the words being the
// map's. Key-input lines and sounds are not there; played sounds are recorded. Installed while
// alive.
#pragma once

#include <string>
#include <vector>

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/map_event_requests.h"
#include "engine/characters/map_scroll.h"
#include "engine/data/interpreter/script_host.h"

namespace testing_support {

// Every map answer is passed straight to the game's own free function for `map_`, so a test drives
// the real event, follower, route and scroll code; only the key-input members and
// `PlayDatabaseSound` answer on their own.
class MapScriptHost : public ScriptHost {
public:
    // `SetScriptHost` returns the host it replaces, which the destructor puts back; two hosts made
    // in one scope must therefore be destroyed in reverse order, or a host already gone is put
    // back.
    MapScriptHost(CurrentMap& map, ::Hero& hero) : map_(map), hero_(hero), previous_(SetScriptHost(this)) {}
    ~MapScriptHost() override { SetScriptHost(previous_); }
    MapScriptHost(const MapScriptHost&) = delete;
    MapScriptHost& operator=(const MapScriptHost&) = delete;

    // The words and variables are the map's own links, so scripts run here read and write the same
    // values the map's events see.
    ScriptWords& Words() override { return map_.links.words; }
    VariableStore& Variables() override { return map_.links.variables; }
    MapCharacter* FindMapEvent(std::int32_t id) override { return FindMapEventById(map_, id); }
    std::int32_t TouchCounter(std::int32_t id) override { return MapEventTouchCounter(map_, id); }
    std::int32_t UpdateMovingFlag(std::int32_t id) override { return UpdateMapEventMovingFlag(map_, id); }
    MapCharacter* Hero() override { return &hero_; }
    MapCharacter* Follower(std::int32_t index) override { return FindFollower(map_, index); }
    bool AnyForcedRoute() override { return ::AnyForcedRoute(map_); }
    bool IsMapScrolling() override { return ::IsMapScrolling(map_); }
    void RefreshEventPages() override { ::RefreshEventPages(map_); }
    bool TakeRequestedMapEvent(RequestedMapEvent& out) override { return ::TakeRequestedMapEvent(map_, out); }
    void SetEventCountdown(std::int32_t id, std::int32_t frames) override { SetMapEventCountdown(map_, id, frames); }
    void ResumeCharacterAfterEvent(std::int32_t id) override { ResumeMapEventAfterEvent(map_, id); }
    // No key-input line ever exists here: any handle reads as state -1 with empty text, deleting
    // does nothing, and opening is always refused with -1.
    int KeyInputState(std::int32_t) override { return -1; }
    std::string KeyInputText(std::int32_t) override { return std::string(); }
    void DeleteKeyInput(std::int32_t) override {}
    std::int32_t OpenKeyInput(const KeyInputRequest&) override { return -1; }
    void StepKeyInputWait(EventInterpreter&) override {}
    // Each call is kept as its four numbers joined by spaces, e.g. kind 1, id 5, fade 0, position
    // 0 gives "1 5 0 0"; nothing is played.
    void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position) override
    {
        sounds.push_back(std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(fade) + " " +
                         std::to_string(position));
    }

    std::vector<std::string> sounds;

private:
    // Held by reference, so the map and hero passed in must outlive this host.
    CurrentMap& map_;
    ::Hero& hero_;
    ScriptHost* previous_;
};

}  // namespace testing_support
