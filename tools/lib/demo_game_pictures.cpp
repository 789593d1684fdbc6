// The demo game's pictures.
#include "tools/lib/demo_game_pictures.h"

#include <cstdint>

#include "tools/lib/image_file_writer.h"

namespace toolkit {
namespace {

constexpr std::int32_t kCounter = 2000000;  // normal variable 0, the frame counter
constexpr std::int32_t kPhase = 2000000 + kDemoPicturePhaseVariable;
constexpr std::int32_t kPlainColour = 0x646464;
constexpr std::int32_t kTint = 200 * 65536 + 100 * 256 + 100;

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

EventCommand Command(std::vector<std::int32_t> args, std::vector<std::string> strings = {})
{
    EventCommand command;
    command.args = std::move(args);
    command.strings = std::move(strings);
    return command;
}

std::vector<std::uint8_t> KeyedImage()
{
    ToolImage image;
    image.width = kDemoPictureSize;
    image.height = kDemoPictureSize;
    image.pixels.resize(static_cast<std::size_t>(kDemoPictureSize) * kDemoPictureSize);
    for (int y = 0; y < kDemoPictureSize; ++y) {
        for (int x = 0; x < kDemoPictureSize; ++x) {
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
            const bool inside = dx * dx + dy * dy < (centre - 2) * (centre - 2);
            image.pixels[static_cast<std::size_t>(y) * kDemoPictureSize + x] =
                (inside ? 0xFF000000u : 0u) | kDemoAlphaColour;
        }
    }
    TgaOptions options;
    options.depth = 32;
    return WriteTga(image, options);
}

// The picture command's packed first integer.
std::int32_t Fields(int operation, int source, int anchor)
{
    return operation | source << 4 | anchor << 12;
}

// A picture command of 15 integers: show or move `place` with the values given.
EventCommand PictureCommand(int operation, int source, int anchor, const DemoPicturePlace& place, int x, int frames,
                            int alpha, int angle, std::int32_t colour, const std::string& text)
{
    return Command({150, Fields(operation, source, anchor), place.number, frames, 1, 1, 1, alpha, x, place.y, 100, angle,
                    0, colour, 0},
                   {text});
}

std::vector<EventCommand> PictureCommands()
{
    const std::string keyed = kDemoKeyedPicture;
    const std::string alpha = kDemoAlphaPicture;
    return {
        Command({121, kPhase, kCounter, 120, 0x08 | (4 << 12)}),
        Command({213}, {"pic\\v[" + std::to_string(kDemoPicturePhaseVariable) + "]"}),
        Command({213}, {"picdone"}),
        Command({212}, {"pic1"}),
        PictureCommand(0, 0, 0, kDemoStillPicture, kDemoStillPicture.x, 0, 255, 0, kPlainColour, keyed),
        PictureCommand(0, 0, 0, kDemoTintedPicture, kDemoTintedPicture.x, 0, 255, 0, kTint, keyed),
        PictureCommand(0, 0, 0, kDemoMovingPicture, kDemoMovingPicture.x, 0, 255, 0, kPlainColour, alpha),
        PictureCommand(1, 0, 0, kDemoMovingPicture, kDemoMovingPictureFarX, 60, 255, 0, kPlainColour, ""),
        PictureCommand(0, 0, 1, kDemoTurningPicture, kDemoTurningPicture.x, 0, 255, 0, kPlainColour, keyed),
        PictureCommand(1, 0, 1, kDemoTurningPicture, kDemoTurningPicture.x, 119, 255, 3600, kPlainColour, ""),
        PictureCommand(0, 0, 0, kDemoFadingPicture, kDemoFadingPicture.x, 0, 255, 0, kPlainColour, alpha),
        PictureCommand(1, 0, 0, kDemoFadingPicture, kDemoFadingPicture.x, 60, 0, 0, kPlainColour, ""),
        PictureCommand(0, 2, 0, kDemoTextPicture, kDemoTextPicture.x, 0, 255, 0, kPlainColour, "Pictures \\v[0]"),
        Command({213}, {"picdone"}),
        Command({212}, {"pic61"}),
        PictureCommand(1, 0, 0, kDemoMovingPicture, kDemoMovingPicture.x, 58, 255, 0, kPlainColour, ""),
        PictureCommand(1, 0, 0, kDemoFadingPicture, kDemoFadingPicture.x, 58, 255, 0, kPlainColour, ""),
        Command({212}, {"picdone"}),
    };
}

}  // namespace

void AddDemoPictures(CommonEventList& events, std::vector<std::pair<std::string, std::string>>& files)
{
    if (!events.empty()) {
        std::vector<EventCommand>& commands = events.front().commands;
        // The list ends with its empty command; the pictures go before it.
        const auto end = !commands.empty() && CommandCode(commands.back()) == 0 ? commands.end() - 1 : commands.end();
        const std::vector<EventCommand> pictures = PictureCommands();
        commands.insert(end, pictures.begin(), pictures.end());
    }
    files.emplace_back("Picture/DemoKeyed.bmp", Bytes(KeyedImage()));
    files.emplace_back("Picture/DemoAlpha.tga", Bytes(AlphaImage()));
}

}  // namespace toolkit
