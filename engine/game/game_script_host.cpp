// The game session's answers to the interpreters and the variable store.
#include "engine/game/game_script_host.h"

#include <vector>

#include "engine/game/game_session.h"
#include "engine/game/pending/frame_parts.h"
#include "engine/game/pending/key_input_wait.h"
#include "engine/game/pending/map_and_characters.h"
#include "media/media.h"

namespace {

// The longest text taken from a key-input line; a longer one is cut on a character boundary.
constexpr std::size_t kKeyInputTextBytes = 4096;

class SessionHost : public ScriptHost {
public:
    ScriptWords& Words() override { return GetGameSystem(); }
    VariableStore& Variables() override { return GetVariableStore(); }
    MapCharacter* FindMapEvent(std::int32_t eventId) override { return FindCurrentMapEvent(eventId); }
    std::int32_t TouchCounter(std::int32_t eventId) override { return MapEventTouchCounter(eventId); }
    std::int32_t UpdateMovingFlag(std::int32_t eventId) override { return UpdateMapEventMovingFlag(eventId); }
    MapCharacter* Hero() override { return &GetHero(); }
    MapCharacter* Follower(std::int32_t index) override { return FindFollower(index); }
    bool AnyForcedRoute() override { return GetHero().routeForced != 0 || AnyCharacterOnForcedRoute(); }
    bool IsMapScrolling() override { return ::IsMapScrolling(); }
    void RefreshEventPages() override { ::RefreshEventPages(); }
    bool TakeRequestedMapEvent(RequestedMapEvent& out) override { return ::TakeRequestedMapEvent(out); }
    void SetEventCountdown(std::int32_t eventId, std::int32_t frames) override { ::SetEventCountdown(eventId, frames); }
    void ResumeCharacterAfterEvent(std::int32_t eventId) override { ::ResumeCharacterAfterEvent(eventId); }

    int KeyInputState(std::int32_t handle) override { return GetKeyInputHandleState(handle); }
    std::string KeyInputText(std::int32_t handle) override
    {
        std::vector<char> text(kKeyInputTextBytes + 1, '\0');
        if (CopyKeyInputHandleText(text.data(), text.size(), handle) < 0) {
            return std::string();
        }
        text.back() = '\0';
        return std::string(text.data());
    }
    void DeleteKeyInput(std::int32_t handle) override { DeleteKeyInputHandle(handle); }
    void StepKeyInputWait(EventInterpreter& interpreter) override { ::StepKeyInputWait(interpreter); }
    void PlayDatabaseSound(int kind, std::int32_t id, std::int32_t fade, std::int32_t position) override
    {
        ::PlayDatabaseSound(kind, id, fade, position);
    }
};

// Stateless: every answer comes from the live session.
SessionHost g_sessionHost;

}  // namespace

ScriptHost& GameScriptHost()
{
    return g_sessionHost;
}
