// What the interpreter core needs of the game above it: the shared words, the variable store the
// scripts read and write, the current map with its characters and the requested map event, and
// the key-input lines. The game's session start installs its host. Game-level commands never go
// through here: they reach the game's objects through the session.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/interpreter/command_list.h"
#include "engine/data/interpreter/script_words.h"

class EventInterpreter;
class MapCharacter;
class VariableStore;

// The map event the main interpreter takes up when it is idle.
struct RequestedMapEvent {
    std::int32_t eventId = -1;
    SharedCommands commands;  // its active page's commands
};

// A key-input line for the text-input command: its first seven colours (red, green, blue each;
// colours 8 to 10 are black, 11 and 12 kept), the default font size its text takes, the longest
// text and whether the player may cancel.
struct KeyInputRequest {
    std::int32_t colours[7][3] = {};
    std::int32_t fontSize = 12;
    std::int32_t maxLength = 0;
    bool cancelAllowed = false;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // The words every pass tests; the reference stays valid while the host is installed.
    virtual ScriptWords& Words() = 0;
    // The variable store of the running game cycle.
    virtual VariableStore& Variables() = 0;

    // The map event with this id on the current map, or null.
    virtual MapCharacter* FindMapEvent(std::int32_t eventId) = 0;
    // The event's time of contact with the hero; 0 without such an event.
    virtual std::int32_t TouchCounter(std::int32_t eventId) = 0;
    // Refreshes the event's moving flag and returns 1 while it moves, else 0.
    virtual std::int32_t UpdateMovingFlag(std::int32_t eventId) = 0;
    // The hero, and follower `index` (0 the first) or null.
    virtual MapCharacter* Hero() = 0;
    virtual MapCharacter* Follower(std::int32_t index) = 0;
    // True while the hero or a map event of the current map runs a forced move route.
    virtual bool AnyForcedRoute() = 0;
    virtual bool IsMapScrolling() = 0;
    // Re-chooses the active page of every map event.
    virtual void RefreshEventPages() = 0;
    // The first map event, in list order, whose start was requested: its request cleared and
    // its character halted unless it starts by itself. False when none asks to start.
    virtual bool TakeRequestedMapEvent(RequestedMapEvent& out) = 0;
    // Starts the erase countdown of a map event (0 erases at once); nothing without the event.
    virtual void SetEventCountdown(std::int32_t eventId, std::int32_t frames) = 0;
    // Lets the map event move again once its script has ended; nothing without the event.
    virtual void ResumeCharacterAfterEvent(std::int32_t eventId) = 0;

    // The state of a key-input line: 0 editing, 1 entered, 2 cancelled, -1 no such line.
    virtual int KeyInputState(std::int32_t handle) = 0;
    // The text of a key-input line (empty for no such line).
    virtual std::string KeyInputText(std::int32_t handle) = 0;
    virtual void DeleteKeyInput(std::int32_t handle) = 0;
    // Opens and activates a key-input line: its handle, or -1 when none could be made.
    virtual std::int32_t OpenKeyInput(const KeyInputRequest& request) = 0;
    // One poll of a waiting key-input command of `interpreter`.
    virtual void StepKeyInputWait(EventInterpreter& interpreter) = 0;

    // Plays the sound of kind `kind` (0 music, 1 background sound, 2 effect) that the system
    // database's sound id `id` names, with its fade and start position: the move routes' sound
    // code, below the game layer.
    virtual void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position) = 0;
};

// Installs the host (null removes it); the caller keeps it alive while installed. Returns the
// host installed before.
ScriptHost* SetScriptHost(ScriptHost* host);
// The installed host. Without one the program ends: scripts run only in a started game session.
ScriptHost& GetScriptHost();
