// The demo's key-input lines for a name, the greeting's and the sign's: each opens with the prompt
// shown beside it as a text picture, which stays while the player types (the script waits on the
// line) and is erased as soon as the line closes; each has room for 16 bytes, a name of eight
// Japanese characters. Esc may close the line: the name held before comes back, and what answers
// a name (every message after the line) is left to the branch that Enter alone takes.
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
// The string operation's flags: appending (a cancel gives the old text back) and the cancel.
constexpr std::int32_t kAppend = 1 << 8, kCancelAllowed = 1 << 12;
constexpr std::int32_t kMessage = 101, kBranch = 111, kCase = 401;
// The string operation's outcome: 0 once Enter took the text, -1 once it was cancelled.
constexpr std::int32_t kTypedOutcome = 9000039, kEqualToLiteral = 2 | 0x10;

std::int32_t ArgOf(const EventCommand& command, std::size_t index)
{
    return index < command.args.size() ? command.args[index] : 0;
}

TEST(DemoGameNameLine, EachNameLineHasThePromptBesideItRoomForSixteenBytesAndACancel)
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
            if (CommandCode(line) != kStringInput || (ArgOf(line, 2) & 0xF) != kKeyboardKind) {
                continue;
            }
            ++lines;
            EXPECT_EQ(ArgOf(line, 2), kKeyboardKind | kAppend | kCancelAllowed);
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
            // Then the branch on the outcome, whose one case (Enter) holds every message that
            // follows the line: a cancel passes them all over.
            ASSERT_LT(i + 3, c.commands.size());
            const EventCommand& branch = c.commands[i + 2];
            ASSERT_EQ(CommandCode(branch), kBranch);
            EXPECT_EQ(ArgOf(branch, 1), 1);
            EXPECT_EQ(ArgOf(branch, 2), kTypedOutcome);
            EXPECT_EQ(ArgOf(branch, 3), 0);
            EXPECT_EQ(ArgOf(branch, 4), kEqualToLiteral);
            EXPECT_EQ(branch.indent, line.indent);
            const EventCommand& taken = c.commands[i + 3];
            EXPECT_EQ(CommandCode(taken), kCase);
            EXPECT_EQ(ArgOf(taken, 1), 1);
            EXPECT_EQ(taken.indent, line.indent);
            int answers = 0;
            for (std::size_t k = i + 4; k < c.commands.size(); ++k) {
                if (CommandCode(c.commands[k]) == kMessage) {
                    EXPECT_GT(c.commands[k].indent, line.indent) << "command " << k << " shows after a cancel too";
                    ++answers;
                }
            }
            EXPECT_EQ(answers, 1);
        }
        EXPECT_EQ(lines, 1);
    }
}

}  // namespace
