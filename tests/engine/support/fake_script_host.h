// A script host for tests: a map of plain characters by id, the words as a plain record, key-
// input lines whose state and text a test sets, and a record of the calls that reach the game;
// the variables are the live session's. Installed while alive: make it after the session starts
// (testing_support::FreshGameSession as the fixture's first base).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/characters/map_character.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/game/game_session.h"

namespace testing_support {

struct FakeKeyInputLine {
    int state = 0;  // 0 editing, 1 entered, 2 cancelled
    std::string text;
};

class FakeScriptHost : public ScriptHost {
public:
    FakeScriptHost() : previous_(SetScriptHost(this)) {}
    ~FakeScriptHost() override { SetScriptHost(previous_); }
    FakeScriptHost(const FakeScriptHost&) = delete;
    FakeScriptHost& operator=(const FakeScriptHost&) = delete;

    ScriptWords& Words() override { return words; }
    VariableStore& Variables() override { return GetVariableStore(); }
    MapCharacter* FindMapEvent(std::int32_t id) override
    {
        auto it = events.find(id);
        return it == events.end() ? nullptr : &it->second;
    }
    std::int32_t TouchCounter(std::int32_t id) override { return id + 40; }
    std::int32_t UpdateMovingFlag(std::int32_t id) override { return events[id].moving; }
    MapCharacter* Hero() override { return &hero; }
    MapCharacter* Follower(std::int32_t index) override
    {
        return index >= 0 && static_cast<std::size_t>(index) < followers.size() ? &followers[index] : nullptr;
    }
    bool AnyForcedRoute() override { return forcedRoute; }
    bool IsMapScrolling() override { return scrolling; }
    void RefreshEventPages() override { ++pageRefreshes; }
    bool TakeRequestedMapEvent(RequestedMapEvent& out) override
    {
        if (requested.empty()) {
            return false;
        }
        out = requested.front();
        requested.erase(requested.begin());
        return true;
    }
    void SetEventCountdown(std::int32_t id, std::int32_t frames) override
    {
        calls.push_back("countdown " + std::to_string(id) + " " + std::to_string(frames));
    }
    void ResumeCharacterAfterEvent(std::int32_t id) override { calls.push_back("resume " + std::to_string(id)); }
    int KeyInputState(std::int32_t handle) override
    {
        auto it = lines.find(handle);
        return it == lines.end() ? -1 : it->second.state;
    }
    std::string KeyInputText(std::int32_t handle) override
    {
        auto it = lines.find(handle);
        return it == lines.end() ? std::string() : it->second.text;
    }
    void DeleteKeyInput(std::int32_t handle) override { lines.erase(handle); }
    // A new editing line under the next handle (from 1), its request kept; -1 while refusing.
    std::int32_t OpenKeyInput(const KeyInputRequest& request) override
    {
        openedLines.push_back(request);
        if (refuseKeyInput) {
            return -1;
        }
        const std::int32_t handle = static_cast<std::int32_t>(openedLines.size());
        lines[handle] = FakeKeyInputLine{};
        return handle;
    }
    void StepKeyInputWait(EventInterpreter&) override { ++keyWaitSteps; }
    void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position) override
    {
        calls.push_back("play " + std::to_string(kind) + " " + std::to_string(id) + " " + std::to_string(fade) + " " +
                        std::to_string(position));
    }

    ScriptWords words;
    std::map<std::int32_t, MapCharacter> events;
    MapCharacter hero;
    std::vector<MapCharacter> followers;
    bool forcedRoute = false;
    bool scrolling = false;
    int pageRefreshes = 0;
    int keyWaitSteps = 0;
    std::vector<RequestedMapEvent> requested;
    std::map<std::int32_t, FakeKeyInputLine> lines;
    std::vector<KeyInputRequest> openedLines;
    bool refuseKeyInput = false;
    std::vector<std::string> calls;

private:
    ScriptHost* previous_;
};

}  // namespace testing_support
