// The demo's key-input lines for a name, the greeting's and the sign's: each opens right after a
// message that asks for the name and says that Enter takes it, so a player who meets the line
// knows what to do with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/event_script.h"
#include "platform/text/sjis_text.h"
#include "tools/lib/demo_game_points.h"
#include "tools/lib/demo_game_windows.h"

namespace {

constexpr std::int32_t kShowMessage = 101, kStringInput = 122, kKeyboardKind = 3;

TEST(DemoGameNameLine, EachNameLineOpensAfterAMessageThatAsksForTheNameAndNamesEnter)
{
    struct Case {
        const char* script;
        std::vector<EventCommand> commands;
    };
    const Case cases[] = {
        {"the greeting", toolkit::DemoGreetingCommands()},
        {"the sign", toolkit::DemoSign().pages.front().commands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        int lines = 0;
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            const EventCommand& line = c.commands[i];
            if (CommandCode(line) != kStringInput || line.args.size() < 3 || line.args[2] != kKeyboardKind) {
                continue;
            }
            ++lines;
            ASSERT_GT(i, 0u);
            const EventCommand& before = c.commands[i - 1];
            ASSERT_EQ(CommandCode(before), kShowMessage) << "the line at command " << i << " opens unannounced";
            EXPECT_EQ(before.indent, line.indent) << "the message is in another branch";
            ASSERT_FALSE(before.strings.empty());
            EXPECT_NE(before.strings[0].find(SJIS_TEXT("名前")), std::string::npos) << "it does not ask for the name";
            EXPECT_NE(before.strings[0].find("Enter"), std::string::npos) << "it does not say that Enter takes it";
        }
        EXPECT_EQ(lines, 1);
    }
}

}  // namespace
