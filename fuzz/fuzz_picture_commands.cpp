// Fuzzes the picture command on a game session: the input is a list of picture commands (each
// 13 to 15 integers, a name or text among the image files, broken ones included, and a string
// variable for the named-image form) that the main interpreter runs, with the pictures updated
// and drawn on the headless display each frame. No arguments may crash, overflow or hang, and
// every graphic the pictures loaded goes with the list.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/data/event_script.h"
#include "engine/data/interpreter/command_list.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "engine/game/pictures/picture_drawing.h"
#include "engine/game/pictures/picture_update.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/picture_fuzz_world.h"

namespace {

using fuzz_support::Input;

constexpr int kFrames = 6;
constexpr int kMostCommands = 24;

std::int32_t AnyValue(Input& in)
{
    switch (in.Small(6)) {
    case 0: return in.Signed(40);
    case 1: return static_cast<std::int32_t>(in.Word());
    case 2: return std::numeric_limits<std::int32_t>::max() - in.Small(3);
    case 3: return std::numeric_limits<std::int32_t>::min() + in.Small(3);
    case 4: return in.Small(5) * 100;
    default: return in.Small(8);
    }
}

std::string Text(Input& in)
{
    switch (in.Small(4)) {
    case 0: return "\\v[1] \\c[2]Pic\\f[30]ture";
    case 1: return "\\s[1]\\r[base,ruby]\\\\";
    default: return picture_fuzz::kNames[in.Small(picture_fuzz::kNameCount)];
    }
}

EventCommand PictureCommandOf(Input& in)
{
    EventCommand command;
    const int count = 13 + in.Small(3);
    command.args = {150};
    const std::uint32_t fields = static_cast<std::uint32_t>(in.Small(4)) | static_cast<std::uint32_t>(in.Small(4)) << 4 |
                                 static_cast<std::uint32_t>(in.Small(5)) << 8 | static_cast<std::uint32_t>(in.Small(6)) << 12 |
                                 static_cast<std::uint32_t>(in.Small(2)) << 16 | static_cast<std::uint32_t>(in.Small(4)) << 20;
    command.args.push_back(in.Small(8) == 0 ? static_cast<std::int32_t>(in.Word()) : static_cast<std::int32_t>(fields));
    for (int i = 2; i < count; ++i) {
        // a12 names the string variable of the named-image form.
        command.args.push_back(i == 12 ? 3000000 + in.Small(3) : AnyValue(in));
    }
    command.strings.push_back(Text(in));
    return command;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    static picture_fuzz::World world;
    const fuzz_support::CurrentFolder inside(world.Folder());
    StartGameSession();
    Input in{data, size};
    CommandList commands;
    const int count = 1 + in.Small(kMostCommands);
    for (int i = 0; i < count; ++i) {
        commands.push_back(PictureCommandOf(in));
    }
    try {
        const int graphicsBefore = GetGraphicCount();
        GetVariableStore().SetStringVariable(3000001, picture_fuzz::kNames[in.Small(picture_fuzz::kNameCount)]);
        EventInterpreter runner;
        StartInterpreter(runner, 0, false);
        LoadInterpreterCommands(runner, ShareCommands(std::move(commands)), -1, -1);
        PictureList& pictures = CurrentGameCycle().pictures;
        for (int frame = 0; frame < kFrames; ++frame) {
            RunInterpreter(runner);
            UpdatePictures(pictures, 1 + in.Small(2));
            ClearDrawTarget();
            DrawPictureLayer(LibraryDrawCalls(), pictures, false, kPictureGroupMap);
            DrawPictureLayer(LibraryDrawCalls(), pictures, false, kPictureGroupScreen);
            DrawPictureLayer(LibraryDrawCalls(), pictures, true, kPictureGroupScreen);
        }
        ClearPictureList(pictures, true);
        if (GetGraphicCount() != graphicsBefore) std::abort();
        // The fonts the texts made belong to this input's session, which the next input's
        // replaces without deleting them; as a game cycle's start does, they go with it.
        ResetTextFontCache();
    } catch (const fuzz_support::ExitRequested&) {
    }
    return 0;
}
