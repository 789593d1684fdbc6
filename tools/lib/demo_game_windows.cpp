// The demo game's windows and its greeting.
#include "tools/lib/demo_game_windows.h"

#include "platform/text/sjis_text.h"
#include "tools/lib/image_file_writer.h"

namespace toolkit {
namespace {

EventCommand Command(std::vector<std::int32_t> args, std::vector<std::string> strings = {}, std::uint8_t indent = 0)
{
    EventCommand command;
    command.args = std::move(args);
    command.strings = std::move(strings);
    command.indent = indent;
    return command;
}

DatabaseTypeData WindowType()
{
    DatabaseTypeData type;
    type.descriptors = {2000, 1000};
    type.records.clear();
    const std::pair<const char*, std::int32_t> rows[] = {
        {kDemoMessageCursorGraphic, 2}, {kDemoChoiceFrameGraphic, 0}, {kDemoChoiceBarGraphic, 2}};
    for (const auto& [name, count] : rows) {
        DatabaseRecord record;
        record.strings = {name};
        record.numbers = {count};
        type.records.push_back(record);
    }
    return type;
}

DatabaseTypeData ColourType()
{
    const std::int32_t rows[14][3] = {
        {255, 255, 255}, {255, 200, 120}, {120, 200, 255}, {255, 96, 96},   {96, 255, 96},
        {96, 96, 255},   {255, 255, 96},  {255, 96, 255},  {96, 255, 255},  {160, 160, 160},
        {250, 240, 100}, {200, 200, 255}, {255, 220, 160}, {255, 160, 64},
    };
    DatabaseTypeData type;
    type.descriptors = {1000, 1001, 1002};
    type.records.clear();
    for (const auto& row : rows) {
        DatabaseRecord record;
        record.numbers = {row[0], row[1], row[2]};
        record.strings.clear();
        type.records.push_back(record);
    }
    return type;
}

ToolImage Filled(int width, int height, std::uint32_t colour)
{
    ToolImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return image;
}

// The frame: a light border around a dark blue inside, 3 x 3 pieces.
ToolImage ChoiceFrame()
{
    const int side = 3 * kDemoChoicePiece;
    ToolImage image = Filled(side, side, 0xFF182860);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (x < 2 || y < 2 || x >= side - 2 || y >= side - 2) {
                image.pixels[static_cast<std::size_t>(y * side + x)] = 0xFFD8E0F0;
            }
        }
    }
    return image;
}

// Two frames side by side (the cursor) or two rows (the bar), each its own colour.
ToolImage TwoFrames(int width, int height, bool sideBySide, std::uint32_t first, std::uint32_t second)
{
    ToolImage image = Filled(sideBySide ? 2 * width : width, sideBySide ? height : 2 * height, first);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if ((sideBySide && x >= width) || (!sideBySide && y >= height)) {
                image.pixels[static_cast<std::size_t>(y * image.width + x)] = second;
            }
        }
    }
    return image;
}

}  // namespace

void AddDemoWindowTypes(GameDatabase& system)
{
    if (system.types.size() < 13) {
        system.types.resize(13);
        system.layouts.resize(13);
    }
    system.types[10] = WindowType();
    system.types[12] = ColourType();
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoWindowPictures()
{
    const BmpOptions bmp;
    return {
        {kDemoMessageCursorGraphic, WriteBmp(TwoFrames(16, 10, true, 0xFFFFFFFF, 0xFFA0A0A0), bmp)},
        {kDemoChoiceFrameGraphic, WriteBmp(ChoiceFrame(), bmp)},
        {kDemoChoiceBarGraphic,
         WriteBmp(TwoFrames(32, 8, false, 0xFF000000 | kDemoBarRgb, 0xFF000000 | kDemoBarSecondRgb), bmp)},
    };
}

std::vector<EventCommand> DemoWindowPlaceCommands()
{
    const auto set = [](int n, std::int32_t value) {
        return Command({121, 9000000 + n, value, 0, 0x04 | 0x08 | (6 << 12)});
    };
    return {set(1, kDemoMessageX),  set(2, kDemoMessageY),       set(3, kDemoChoiceCentreX), set(4, kDemoChoiceTop),
            set(5, kDemoMessageCursorX), set(40, kDemoKeyInputX), set(41, kDemoKeyInputY)};
}

std::string DemoNamePrompt()
{
    return SJIS_TEXT("名前を入力して、Enter で決定してください。");
}

std::vector<EventCommand> DemoNameEntryCommands(std::int32_t target, std::vector<EventCommand> answer,
                                                std::uint8_t indent)
{
    constexpr std::int32_t kShowText = 0 | 2 << 4, kErase = 2, kPlain = 0x646464;
    // Typed into the line, Esc allowed. Appending to the old name, rather than replacing it, is
    // what makes a cancel give the old name back; a name Enter takes still replaces it whole.
    constexpr std::int32_t kKeyboard = 3, kAppend = 1 << 8, kCancelAllowed = 1 << 12;
    // The string operation's outcome (system variable 39: 0 taken, -1 cancelled) tested for 0.
    constexpr std::int32_t kBranch = 111, kCase = 401, kBranchEnd = 499;
    constexpr std::int32_t kTypedOutcome = 9000039, kEqualToLiteral = 2 | 0x10, kTaken = 0;
    const std::string prompt = "\\c[" + std::to_string(kDemoNamePromptColour) + "]\\f[18]" + DemoNamePrompt();
    std::vector<EventCommand> commands = {
        Command({150, kShowText, kDemoNamePromptPicture, 0, 1, 1, 1, 255, kDemoNamePromptX, kDemoNamePromptY, 100, 0,
                 0, kPlain, 0},
                {prompt}, indent),
        Command({122, target, kKeyboard | kAppend | kCancelAllowed, kDemoNameBytes}, {}, indent),
        Command({150, kErase, kDemoNamePromptPicture, 0, 0}, {""}, indent),
        Command({kBranch, 1, kTypedOutcome, kTaken, kEqualToLiteral}, {}, indent),
        Command({kCase, 1}, {}, indent),
    };
    for (EventCommand& command : answer) {
        command.indent = static_cast<std::uint8_t>(command.indent + indent + 1);
        commands.push_back(std::move(command));
    }
    // Closes the branch: a cancel's skip past the case stops here, not at the end of the list.
    commands.push_back(Command({kBranchEnd}, {}, indent));
    return commands;
}

std::string DemoGreetingText()
{
    return SJIS_TEXT("ようこそ、\\c[2]ケルヴァリン\\c[0]の\\r[世界,せかい]へ！この窓は文字を一つずつ表示します。") +
           std::string("\n") + SJIS_TEXT("上の選択肢から一つ選んでください。");
}

std::vector<EventCommand> DemoGreetingCommands()
{
    constexpr std::int32_t kFontSizeVariable = 9000008;
    constexpr std::int32_t kSetLiteral = 0x04 | 0x08 | (6 << 12);
    constexpr std::int32_t kCase = 401;
    constexpr std::int32_t kLiteral = 0, kAppend = 1 << 8;
    const std::string typedIn = "\\s[" + std::to_string(kDemoGreetingTypedVariable - 3000000) + "]";
    const std::string built = "\\s[" + std::to_string(kDemoGreetingBuiltVariable - 3000000) + "]";
    std::vector<EventCommand> commands = {
        Command({121, kFontSizeVariable, 20, 0, kSetLiteral}),
        Command({101}, {DemoGreetingText()}),
        Command({102, 2}, {SJIS_TEXT("言葉を組み立てる"), SJIS_TEXT("名前を入力する")}),
        Command({kCase, 2}),
        Command({122, kDemoGreetingBuiltVariable, kLiteral, 0}, {SJIS_TEXT("組み立てた言葉：")}, 1),
        Command({122, kDemoGreetingBuiltVariable, kLiteral | kAppend, 0}, {SJIS_TEXT("こんにちは\\v[1]回目")}, 1),
        Command({101}, {built}, 1),
        Command({kCase, 3}),
    };
    std::vector<EventCommand> answer = {Command({101}, {"\\c[" + std::to_string(kDemoTypedColour) + "]" + typedIn})};
    for (EventCommand& command : DemoNameEntryCommands(kDemoGreetingTypedVariable, std::move(answer), 1)) {
        commands.push_back(std::move(command));
    }
    commands.push_back(Command({121, 2000000 + kDemoGreetingAnsweredVariable, 1, 0, kSetLiteral}));
    commands.push_back(Command({173, -1, 0}));
    return commands;
}

}  // namespace toolkit
