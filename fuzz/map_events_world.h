// A current map with a hero and a script host over them, for the fuzz target that runs a map's
// events: the interpreters' questions about events, followers and routes are answered from this
// map, the words are its own. Installed while it lives.
#pragma once

#include <string>

#include "engine/data/interpreter/script_host.h"
#include "engine/map/animation_intervals.h"
#include "engine/map/character_placement.h"
#include "engine/map/hero.h"
#include "engine/map/map_event_requests.h"
#include "engine/map/map_scroll.h"
#include "engine/map/move_route.h"
#include "fuzz/map_fuzz_world.h"

namespace fuzz_support {

class MapEventsWorld : public ScriptHost {
public:
    // Installs itself as the script host and keeps the one before, which the destructor puts back,
    // so nested worlds must end in reverse order. The body runs after every member is built, so
    // the map's links can point at hero and intervals.
    MapEventsWorld() : previous_(SetScriptHost(this))
    {
        map.links.hero = &hero;
        map.links.animationIntervals = &intervals;
        hero.isPlayer = 1;
    }
    ~MapEventsWorld() override { SetScriptHost(previous_); }
    MapEventsWorld(const MapEventsWorld&) = delete;
    MapEventsWorld& operator=(const MapEventsWorld&) = delete;

    ScriptWords& Words() override { return world.words; }
    MapCharacter* FindMapEvent(std::int32_t id) override { return FindMapEventById(map, id); }
    std::int32_t TouchCounter(std::int32_t id) override { return MapEventTouchCounter(map, id); }
    std::int32_t UpdateMovingFlag(std::int32_t id) override { return UpdateMapEventMovingFlag(map, id); }
    MapCharacter* Hero() override { return &hero; }
    MapCharacter* Follower(std::int32_t index) override { return FindFollower(map, index); }
    bool AnyForcedRoute() override { return ::AnyForcedRoute(map); }
    bool IsMapScrolling() override { return ::IsMapScrolling(map); }
    void RefreshEventPages() override { ::RefreshEventPages(map); }
    bool TakeRequestedMapEvent(RequestedMapEvent& out) override { return ::TakeRequestedMapEvent(map, out); }
    void SetEventCountdown(std::int32_t id, std::int32_t frames) override { SetMapEventCountdown(map, id, frames); }
    void ResumeCharacterAfterEvent(std::int32_t id) override { ResumeMapEventAfterEvent(map, id); }
    // No key input exists: its state is -1, its text is empty, and deleting, waiting and every
    // sound call do nothing.
    int KeyInputState(std::int32_t) override { return -1; }
    std::string KeyInputText(std::int32_t) override { return std::string(); }
    void DeleteKeyInput(std::int32_t) override {}
    void StepKeyInputWait(EventInterpreter&) override {}
    void ResetSoundManager() override {}
    void PlayDatabaseSound(int, std::int32_t, std::int32_t, std::int32_t) override {}

    MapWorld world;
    // This refers into world, so it must stay declared after world, which is built first.
    CurrentMap& map = world.map;
    ::Hero hero;
    AnimationIntervals intervals;

private:
    // The host that was installed before this one, put back on destruction.
    ScriptHost* previous_;
};

}  // namespace fuzz_support
