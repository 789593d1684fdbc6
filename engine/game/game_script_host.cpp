// The game session's answers to the interpreters and the variable store.
#include "engine/game/game_script_host.h"

#include <vector>

#include "engine/characters/current_map.h"
#include "engine/characters/map_event_requests.h"
#include "engine/characters/map_scroll.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/game_sound.h"
#include "media/media.h"

namespace {

// The longest text taken from a key-input line; a longer one is cut on a character boundary.
constexpr std::size_t kKeyInputTextBytes = 4096;

// Every answer looks up the live session at the moment of the call and keeps no pointer. Cycles
// replaced by BeginGameCycle are therefore never reached through the host.
class SessionHost : public ScriptHost {
public:
    ScriptWords& Words() override { return GetGameSystem(); }
    VariableStore& Variables() override { return GetVariableStore(); }
    MapCharacter* FindMapEvent(std::int32_t eventId) override { return FindMapEventById(GetCurrentMap(), eventId); }
    std::int32_t TouchCounter(std::int32_t eventId) override { return MapEventTouchCounter(GetCurrentMap(), eventId); }
    std::int32_t UpdateMovingFlag(std::int32_t eventId) override
    {
        return UpdateMapEventMovingFlag(GetCurrentMap(), eventId);
    }
    MapCharacter* Hero() override { return &GetHero(); }
    MapCharacter* Follower(std::int32_t index) override { return FindFollower(GetCurrentMap(), index); }
    // The global scope qualifier is needed because these members share names with the free
    // functions and would otherwise call themselves.
    bool AnyForcedRoute() override { return ::AnyForcedRoute(GetCurrentMap()); }
    bool IsMapScrolling() override { return ::IsMapScrolling(GetCurrentMap()); }
    void RefreshEventPages() override { ::RefreshEventPages(GetCurrentMap()); }
    bool TakeRequestedMapEvent(RequestedMapEvent& out) override { return ::TakeRequestedMapEvent(GetCurrentMap(), out); }
    void SetEventCountdown(std::int32_t eventId, std::int32_t frames) override
    {
        SetMapEventCountdown(GetCurrentMap(), eventId, frames);
    }
    void ResumeCharacterAfterEvent(std::int32_t eventId) override
    {
        ResumeMapEventAfterEvent(GetCurrentMap(), eventId);
    }

    int KeyInputState(std::int32_t handle) override { return GetKeyInputHandleState(handle); }
    std::string KeyInputText(std::int32_t handle) override
    {
        // The zeroed buffer has one byte more than the text limit. A negative copy result gives an
        // empty string, and forcing the last byte to zero keeps the string inside the buffer.
        std::vector<char> text(kKeyInputTextBytes + 1, '\0');
        if (CopyKeyInputHandleText(text.data(), text.size(), handle) < 0) {
            return std::string();
        }
        text.back() = '\0';
        return std::string(text.data());
    }
    void DeleteKeyInput(std::int32_t handle) override { DeleteKeyInputHandle(handle); }
    std::int32_t OpenKeyInput(const KeyInputRequest& request) override
    {
        std::int64_t colours[7];
        for (int i = 0; i < 7; ++i) {
            // The seven RGB triples of the request become library colour values and go in order to
            // SetKeyInputColors.
            colours[i] = GetNearestColorValue(request.colours[i][0], request.colours[i][1], request.colours[i][2]);
        }
        SetKeyInputColors(colours[0], colours[1], colours[2], colours[3], colours[4], colours[5], colours[6], 0, 0, 0,
                          -1, -1);
        // The default font size is changed before the handle is made and is not set back here.
        SetDefaultFontSize(request.fontSize);
        const KeyInputHandle handle = CreateKeyInputHandle(request.maxLength, request.cancelAllowed ? 1 : 0, 0, 0);
        // A failed creation returns -1 without activating anything. Otherwise the new handle is
        // activated and returned.
        if (handle == -1) {
            return -1;
        }
        ActivateKeyInputHandle(handle);
        return handle;
    }
    void StepKeyInputWait(EventInterpreter& interpreter) override { ::StepKeyInputWait(interpreter); }
    void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position) override
    {
        ::PlayDatabaseSound(kind, id, fade, position);
    }
};

// Stateless: every answer comes from the live session.
SessionHost g_sessionHost;

}  // namespace

// The same object comes back on every call.
ScriptHost& GameScriptHost()
{
    return g_sessionHost;
}
