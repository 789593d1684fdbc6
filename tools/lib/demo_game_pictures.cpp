// The demo game's pictures.
#include "tools/lib/demo_game_pictures.h"

#include <cstdint>

#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_writer.h"
#include "tools/lib/image_file_writer.h"

namespace toolkit {
namespace {

using namespace demo_script;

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

// `place` shown or moved to x `x`, the rest of the look as given.
EventCommand Picture(int operation, int source, int anchor, const DemoPicturePlace& place, int x, const PictureLook& look,
                     const std::string& fileOrText)
{
    return PictureCommand(operation, source, anchor, place.number, x, place.y, look, fileOrText);
}

std::vector<EventCommand> PictureCommands()
{
    const std::string keyed = kDemoKeyedPicture;
    const std::string alpha = kDemoAlphaPicture;
    const PictureLook still;
    return {
        CalculateNormal(kDemoPicturePhaseVariable, Normal(kDemoFrameCounterVariable), 120, kRemainder),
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
        Command({code::kJumpToLabel}, {"picdone"}),
        Command({code::kLabel}, {"pic61"}),
        Picture(kMovePicture, kFromFile, kTopLeft, kDemoMovingPicture, kDemoMovingPicture.x, {.frames = 58}, ""),
        Picture(kMovePicture, kFromFile, kTopLeft, kDemoFadingPicture, kDemoFadingPicture.x, {.frames = 58}, ""),
        Command({code::kLabel}, {"picdone"}),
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
