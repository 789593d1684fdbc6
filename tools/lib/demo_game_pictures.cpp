// The demo game's pictures.
#include "tools/lib/demo_game_pictures.h"

#include <cstdint>

#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_writer.h"
#include "tools/lib/image_file_writer.h"

namespace toolkit {
namespace {

using namespace demo_script;

// This is red 200, green 100, blue 100 packed as 0xRRGGBB, which is 13132900.
constexpr std::int32_t kTint = 200 * 65536 + 100 * 256 + 100;

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> KeyedImage()
{
    ToolImage image;
    image.width = kDemoPictureSize;
    image.height = kDemoPictureSize;
    image.pixels.resize(static_cast<std::size_t>(kDemoPictureSize) * kDemoPictureSize);
    for (int y = 0; y < kDemoPictureSize; ++y) {
        for (int x = 0; x < kDemoPictureSize; ++x) {
            // The border is painted in the key colour 0xFE00FF. Inside it, a corner square of
            // kDemoKeyedMarkSize gets the mark colour, so a flipped or shifted picture shows.
            const bool border = x < kDemoPictureBorder || y < kDemoPictureBorder || x >= kDemoPictureSize - kDemoPictureBorder ||
                                y >= kDemoPictureSize - kDemoPictureBorder;
            const bool mark = x < kDemoPictureBorder + kDemoKeyedMarkSize && y < kDemoPictureBorder + kDemoKeyedMarkSize;
            image.pixels[static_cast<std::size_t>(y) * kDemoPictureSize + x] =
                0xFF000000u | (border ? 0xFE00FFu : mark ? kDemoKeyedMarkColour : kDemoKeyedColour);
        }
    }
    return WriteBmp(image, BmpOptions{});
}

std::vector<std::uint8_t> AlphaImage()
{
    ToolImage image;
    image.width = kDemoPictureSize;
    image.height = kDemoPictureSize;
    image.pixels.resize(static_cast<std::size_t>(kDemoPictureSize) * kDemoPictureSize);
    const int centre = kDemoPictureSize / 2;
    for (int y = 0; y < kDemoPictureSize; ++y) {
        for (int x = 0; x < kDemoPictureSize; ++x) {
            const int dx = x - centre;
            const int dy = y - centre;
            // Every pixel has the same colour; only those inside a circle of radius centre - 2 get
            // full alpha. The 32-bit TGA keeps that alpha.
            const bool inside = dx * dx + dy * dy < (centre - 2) * (centre - 2);
            image.pixels[static_cast<std::size_t>(y) * kDemoPictureSize + x] =
                (inside ? 0xFF000000u : 0u) | kDemoAlphaColour;
        }
    }
    TgaOptions options;
    options.depth = 32;
    return WriteTga(image, options);
}

// `place` shown or moved to x `x`, the rest of the look as given.
EventCommand Picture(int operation, int source, int anchor, const DemoPicturePlace& place, int x, const PictureLook& look,
                     const std::string& fileOrText)
{
    // The picture number and y come from `place`, and only x is given per call.
    return PictureCommand(operation, source, anchor, place.number, x, place.y, look, fileOrText);
}

// The row's commands while the field is the map: shown anew when it is not up, else on its phase.
std::vector<EventCommand> FieldRowCommands()
{
    const std::string keyed = kDemoKeyedPicture;
    const std::string alpha = kDemoAlphaPicture;
    // Each phase-1 show takes the default look.
    const PictureLook still;
    // When the row is not up, it is shown at once via "pic1". Otherwise the jump goes to "pic"
    // plus the phase, and only "pic1" and "pic61" are labels in this list. With the counter at
    // 241, for example, the phase is 1 and the row is shown anew.
    return {
        BranchOnVariable(Normal(kDemoFieldRowShownVariable), kEqualToNumber, 0),
        Command({code::kBranchCase, 1}),
        Command({code::kJumpToLabel}, {"pic1"}, 1),
        Command({code::kBranchEnd}),
        Command({code::kJumpToLabel}, {"pic" + NormalCode(kDemoPicturePhaseVariable)}),
        Command({code::kJumpToLabel}, {"picdone"}),
        Command({code::kLabel}, {"pic1"}),
        Picture(kShowPicture, kFromFile, kTopLeft, kDemoStillPicture, kDemoStillPicture.x, still, keyed),
        Picture(kShowPicture, kFromFile, kTopLeft, kDemoTintedPicture, kDemoTintedPicture.x, {.colour = kTint}, keyed),
        Picture(kShowPicture, kFromFile, kTopLeft, kDemoMovingPicture, kDemoMovingPicture.x, still, alpha),
        Picture(kMovePicture, kFromFile, kTopLeft, kDemoMovingPicture, kDemoMovingPictureFarX, {.frames = 60}, ""),
        Picture(kShowPicture, kFromFile, kCentre, kDemoTurningPicture, kDemoTurningPicture.x, still, keyed),
        Picture(kMovePicture, kFromFile, kCentre, kDemoTurningPicture, kDemoTurningPicture.x, {.frames = 119, .angle = 3600},
                ""),
        Picture(kShowPicture, kFromFile, kTopLeft, kDemoFadingPicture, kDemoFadingPicture.x, still, alpha),
        Picture(kMovePicture, kFromFile, kTopLeft, kDemoFadingPicture, kDemoFadingPicture.x, {.frames = 60, .alpha = 0}, ""),
        Picture(kShowPicture, kFromText, kTopLeft, kDemoTextPicture, kDemoTextPicture.x, still,
                "Pictures " + NormalCode(kDemoFrameCounterVariable)),
        SetNormal(kDemoFieldRowShownVariable, 1),
        Command({code::kJumpToLabel}, {"picdone"}),
        Command({code::kLabel}, {"pic61"}),
        Picture(kMovePicture, kFromFile, kTopLeft, kDemoMovingPicture, kDemoMovingPicture.x, {.frames = 58}, ""),
        Picture(kMovePicture, kFromFile, kTopLeft, kDemoFadingPicture, kDemoFadingPicture.x, {.frames = 58}, ""),
        Command({code::kLabel}, {"picdone"}),
    };
}

// Off the field, the row goes once.
std::vector<EventCommand> OffTheFieldCommands()
{
    // The erases run only while the row is marked shown, and the mark is then cleared, so they
    // happen once after leaving the field.
    std::vector<EventCommand> commands = {
        BranchOnVariable(Normal(kDemoFieldRowShownVariable), kEqualToNumber, 1),
        Command({code::kBranchCase, 1}),
    };
    for (const DemoPicturePlace& place : {kDemoStillPicture, kDemoTintedPicture, kDemoMovingPicture, kDemoTurningPicture,
                                          kDemoFadingPicture, kDemoTextPicture}) {
        commands.push_back(ErasePicture(place.number, 1));
    }
    commands.push_back(SetNormal(kDemoFieldRowShownVariable, 0, 1));
    commands.push_back(Command({code::kBranchEnd}));
    return commands;
}

// `commands` appended to `list` an indent deeper: a case's body.
void AppendAsCase(std::vector<EventCommand>& list, std::vector<EventCommand> commands)
{
    // Each command is pushed one indent deeper than it came, so nested branches keep their
    // relative depth.
    for (EventCommand& command : commands) {
        command.indent = static_cast<std::uint8_t>(command.indent + 1);
        list.push_back(std::move(command));
    }
}

std::vector<EventCommand> PictureCommands()
{
    // System variable 23 is the map being entered while a move is pending, so the row goes under
    // the door's captured screen, before the next map fades in.
    constexpr int kCurrentMap = 23;
    constexpr std::int32_t kOffTheField = 0;
    // The phase is the frame counter modulo 120, worked out before the branch so both cases see
    // it.
    std::vector<EventCommand> commands = {
        CalculateNormal(kDemoPicturePhaseVariable, Normal(kDemoFrameCounterVariable), 120, kRemainder),
        BranchOnVariable(System(kCurrentMap), kEqualToNumber, kDemoStartMap),
        Command({code::kBranchCase, 1}),
    };
    AppendAsCase(commands, FieldRowCommands());
    // The branch's result is 0 where its condition did not hold.
    commands.push_back(Command({code::kBranchCase, kOffTheField}));
    // This case is taken while another map is being entered, so it clears the row.
    AppendAsCase(commands, OffTheFieldCommands());
    commands.push_back(Command({code::kBranchEnd}));
    return commands;
}

}  // namespace

void AddDemoPictures(CommonEventList& events, std::vector<std::pair<std::string, std::string>>& files)
{
    // Only the first common event gets the commands. With no events, only the two files are added.
    if (!events.empty()) {
        std::vector<EventCommand>& commands = events.front().commands;
        // The list ends with its empty command; the pictures go before it.
        const auto end = !commands.empty() && CommandCode(commands.back()) == 0 ? commands.end() - 1 : commands.end();
        const std::vector<EventCommand> pictures = PictureCommands();
        commands.insert(end, pictures.begin(), pictures.end());
    }
    // The keyed picture is a BMP and the alpha one a 32-bit TGA.
    files.emplace_back("Picture/DemoKeyed.bmp", Bytes(KeyedImage()));
    files.emplace_back("Picture/DemoAlpha.tga", Bytes(AlphaImage()));
}

}  // namespace toolkit
