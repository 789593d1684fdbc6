// The demo game's windows and its greeting.
#include "tools/lib/demo_game_windows.h"

#include "platform/text/sjis_text.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/image_file_writer.h"

namespace toolkit {
namespace {

using namespace demo_script;

// Three records, each one string, a graphic's name, and one number, matching the two descriptors:
// 2 for the cursor and the bar, whose images TwoFrames draws in two parts, and 0 for the frame.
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
    // Fourteen RGB rows, each stored as a record of three numbers under descriptors 1000 to 1002;
    // the rows' order fixes each colour's record index in type 12.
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
    // The product is taken in size_t so that large sides cannot overflow int; colours carry their
    // alpha in the top byte, 0xFF for opaque.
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
            // The outer two pixels on each edge take the light colour; everything inside keeps the
            // dark blue fill.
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
    // Filled with the first colour, then the second half repainted: the cursor's TwoFrames(16, 10,
    // true, ...) is 32 x 10 with x 16 to 31 grey, the bar's (32, 8, false) is 32 x 16 with rows 8
    // to 15 in the second colour.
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
    // Grows both lists to 13 so that indexes 10 and 12 exist, keeping layouts as long as types; a
    // longer list is left as it is and only those two slots are replaced.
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
    // Each place goes into a system variable by plain assignment: 1 and 2 the message window, 3
    // and 4 the choices, 5 the message cursor, 40 and 41 the key-input line.
    const auto set = [](int n, std::int32_t value) { return SetVariable(System(n), value); };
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
    // Typed into the line, Esc allowed. Appending to the old name, rather than replacing it, is
    // what makes a cancel give the old name back; a name Enter takes still replaces it whole.
    constexpr std::int32_t kKeyboard = 3, kAppend = 1 << 8, kCancelAllowed = 1 << 12;
    // The string operation's outcome (system variable 39: 0 taken, -1 cancelled) tested for 0.
    constexpr int kTypedOutcome = 39, kTaken = 0;
    // The colour code leads the text, so the whole prompt picture takes kDemoNamePromptColour.
    const std::string prompt = "\\c[" + std::to_string(kDemoNamePromptColour) + "]\\f[18]" + DemoNamePrompt();
    // The prompt is erased right after the string operation and before the branch, so it goes
    // whether the name is taken or cancelled; only the taken path, system variable 39 equal to 0,
    // runs `answer`.
    std::vector<EventCommand> commands = {
        PictureCommand(kShowPicture, kFromText, kTopLeft, kDemoNamePromptPicture, kDemoNamePromptX, kDemoNamePromptY, {},
                       prompt, indent),
        Command({code::kStringOperation, target, kKeyboard | kAppend | kCancelAllowed, kDemoNameBytes}, {}, indent),
        ErasePicture(kDemoNamePromptPicture, indent),
        BranchOnVariable(System(kTypedOutcome), kEqualToNumber, kTaken, indent),
        Command({code::kBranchCase, 1}, {}, indent),
    };
    for (EventCommand& command : answer) {
        // Each answer command moves one indent below the branch, into case 1: with indent 1, as
        // the greeting passes, a command written at 0 lands at 2.
        command.indent = static_cast<std::uint8_t>(command.indent + indent + 1);
        commands.push_back(std::move(command));
    }
    // Closes the branch: a cancel's skip past the case stops here, not at the end of the list.
    commands.push_back(Command({code::kBranchEnd}, {}, indent));
    return commands;
}

std::string DemoGreetingText()
{
    return SJIS_TEXT("ようこそ、\\c[2]ケルヴァリン\\c[0]の\\r[世界,せかい]へ！この窓は文字を一つずつ表示します。") +
           std::string("\n") + SJIS_TEXT("上の選択肢から一つ選んでください。");
}

std::vector<EventCommand> DemoGreetingCommands()
{
    constexpr int kFontSizeVariable = 8;
    constexpr std::int32_t kLiteral = 0, kAppend = 1 << 8;
    // A choice's cases are numbered from 2: its first line's, its second's.
    constexpr std::int32_t kFirstLine = 2, kSecondLine = 3;
    // The choice and its cases sit at indent 0, the first line's string commands at 1: a literal
    // that replaces the built string, then one that appends to it, before the message shows the
    // result.
    std::vector<EventCommand> commands = {
        SetVariable(System(kFontSizeVariable), 20),
        Message(DemoGreetingText()),
        Command({code::kChoices, 2}, {SJIS_TEXT("言葉を組み立てる"), SJIS_TEXT("名前を入力する")}),
        Command({code::kBranchCase, kFirstLine}),
        Command({code::kStringOperation, kDemoGreetingBuiltVariable, kLiteral, 0}, {SJIS_TEXT("組み立てた言葉：")}, 1),
        Command({code::kStringOperation, kDemoGreetingBuiltVariable, kLiteral | kAppend, 0},
                {SJIS_TEXT("こんにちは\\v[1]回目")}, 1),
        Message(StringCode(kDemoGreetingBuiltVariable), 1),
        Command({code::kBranchCase, kSecondLine}),
    };
    std::vector<EventCommand> answer = {
        Message("\\c[" + std::to_string(kDemoTypedColour) + "]" + StringCode(kDemoGreetingTypedVariable))};
    // Passed indent 1 so that the whole name entry sits inside case 3, its answer at indent 2.
    for (EventCommand& command : DemoNameEntryCommands(kDemoGreetingTypedVariable, std::move(answer), 1)) {
        commands.push_back(std::move(command));
    }
    // At indent 0 after the choice, so either line, and a taken or a cancelled name alike, leaves
    // the answered mark 1 before the erase command.
    commands.push_back(SetNormal(kDemoGreetingAnsweredVariable, 1));
    commands.push_back(Command({code::kEraseEvent, -1, 0}));
    return commands;
}

}  // namespace toolkit
