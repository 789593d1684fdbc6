// A fresh game session with a fake script host, recorded error boxes and one interpreter, and
// the small command makers the interpreter and command tests write their scripts with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/variable_store.h"
#include "tests/engine/support/fake_script_host.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"

namespace testing_support {

inline EventCommand Cmd(std::vector<std::int32_t> args, std::uint8_t indent = 0, std::vector<std::string> strings = {})
{
    EventCommand command;
    command.args = std::move(args);
    command.indent = indent;
    command.strings = std::move(strings);
    return command;
}

// Normal variable n as a reference.
inline std::int32_t NormalVar(std::int32_t n) { return 2000000 + n; }

// Normal variable n += 1.
inline EventCommand Add(std::int32_t n, std::uint8_t indent = 0)
{
    return Cmd({121, NormalVar(n), NormalVar(n), 1, 0x08}, indent);
}

// Normal variable n = value.
inline EventCommand Set(std::int32_t n, std::int32_t value, std::uint8_t indent = 0)
{
    return Cmd({121, NormalVar(n), value, 0, 0x0C | (6 << 12)}, indent);
}

class ScriptTest : public testing::Test, protected FreshGameSession {
protected:
    void SetUp() override
    {
        GetVariableStore().Clear();
        StartInterpreter(it, 0, false);
    }
    void TearDown() override { ResetGameState(); }

    void Load(CommandList list, std::int32_t mapEventId = -1, std::int32_t commonEventId = -1)
    {
        LoadInterpreterCommands(it, ShareCommands(std::move(list)), mapEventId, commonEventId);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            RunInterpreter(it);
        }
    }
    static std::int32_t Var(std::int32_t n) { return GetVariableStore().GetVariable(NormalVar(n)); }
    static void SetVar(std::int32_t n, std::int32_t value) { GetVariableStore().SetVariable(NormalVar(n), value); }
    // The first line (and the second, after a line feed) of every box shown, in UTF-8.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& [text, caption] : boxes.shown) {
            texts.push_back(text);
        }
        return texts;
    }

    FakeScriptHost host;
    MessageRecorder boxes;
    EventInterpreter it;
};

}  // namespace testing_support
