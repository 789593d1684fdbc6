// The installed host, and the host with no map that stands in while none is installed.
#include "engine/data/interpreter/script_host.h"

namespace {

class NoMapHost : public ScriptHost {
public:
    ScriptWords& Words() override { return words_; }
    MapCharacter* FindMapEvent(std::int32_t) override { return nullptr; }
    std::int32_t TouchCounter(std::int32_t) override { return 0; }
    std::int32_t UpdateMovingFlag(std::int32_t) override { return 0; }
    MapCharacter* Hero() override { return nullptr; }
    MapCharacter* Follower(std::int32_t) override { return nullptr; }
    bool AnyForcedRoute() override { return false; }
    bool IsMapScrolling() override { return false; }
    void RefreshEventPages() override {}
    bool TakeRequestedMapEvent(RequestedMapEvent&) override { return false; }
    void SetEventCountdown(std::int32_t, std::int32_t) override {}
    void ResumeCharacterAfterEvent(std::int32_t) override {}
    int KeyInputState(std::int32_t) override { return -1; }
    std::string KeyInputText(std::int32_t) override { return std::string(); }
    void DeleteKeyInput(std::int32_t) override {}
    void StepKeyInputWait(EventInterpreter&) override {}
    void ResetSoundManager() override {}
    void PlayDatabaseSound(int, std::int32_t, std::int32_t, std::int32_t) override {}

private:
    ScriptWords words_;
};

NoMapHost& TheNoMapHost()
{
    static NoMapHost host;
    return host;
}

ScriptHost* g_host = nullptr;

}  // namespace

ScriptHost* SetScriptHost(ScriptHost* host)
{
    ScriptHost* previous = g_host;
    g_host = host;
    return previous;
}

ScriptHost& GetScriptHost()
{
    return g_host != nullptr ? *g_host : TheNoMapHost();
}
