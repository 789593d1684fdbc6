// The demo's key-input lines for a name, the greeting's and the sign's: each opens with the prompt
// shown beside it as a text picture, which stays while the player types (the script waits on the
// line) and is erased as soon as Enter takes the name; each has room for 16 bytes, a name of
// eight Japanese characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/event_script.h"
#include "tools/lib/demo_game_points.h"
#include "tools/lib/demo_game_windows.h"

namespace {

constexpr std::int32_t kPicture = 150, kStringInput = 122, kKeyboardKind = 3;
constexpr std::int32_t kShowText = 0 | 2 << 4, kErase = 2;

std::int32_t ArgOf(const EventCommand& command, std::size_t index)
{
    return index < command.args.size() ? command.args[index] : 0;
}

TEST(DemoGameNameLine, EachNameLineHasThePromptBesideItWhileOpenAndRoomForSixteenBytes)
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
            if (CommandCode(line) != kStringInput || ArgOf(line, 2) != kKeyboardKind) {
                continue;
            }
            ++lines;
            EXPECT_EQ(ArgOf(line, 3), toolkit::kDemoNameBytes);
            EXPECT_EQ(toolkit::kDemoNameBytes, 16) << "eight Japanese characters";
            ASSERT_GT(i, 0u);
            ASSERT_LT(i + 1, c.commands.size());
            // Right before the line: the prompt shown as a text picture under the line.
            const EventCommand& shown = c.commands[i - 1];
            ASSERT_EQ(CommandCode(shown), kPicture) << "the line at command " << i << " opens without its prompt";
            EXPECT_EQ(ArgOf(shown, 1), kShowText);
            EXPECT_EQ(ArgOf(shown, 2), toolkit::kDemoNamePromptPicture);
            EXPECT_EQ(shown.indent, line.indent) << "the prompt is in another branch";
            ASSERT_FALSE(shown.strings.empty());
            EXPECT_NE(shown.strings[0].find(toolkit::DemoNamePrompt()), std::string::npos);
            EXPECT_GE(ArgOf(shown, 9), toolkit::kDemoKeyInputY + 24) << "the prompt covers the line";
            EXPECT_LE(ArgOf(shown, 9), 480 - 24) << "the prompt leaves the screen";
            // Right after it: the prompt erased, before anything else the player sees.
            const EventCommand& erased = c.commands[i + 1];
            EXPECT_EQ(CommandCode(erased), kPicture);
            EXPECT_EQ(ArgOf(erased, 1), kErase);
            EXPECT_EQ(ArgOf(erased, 2), toolkit::kDemoNamePromptPicture);
            EXPECT_EQ(erased.indent, line.indent);
        }
        EXPECT_EQ(lines, 1);
    }
}

}  // namespace
