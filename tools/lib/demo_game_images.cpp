// The demo's pictures, drawn from formulas so that tests can tell every chip, frame and cell by
// its colour, and the data that names them.
#include "tools/lib/demo_game_images.h"

#include "tools/lib/image_file_writer.h"

namespace toolkit {

namespace {

constexpr std::uint32_t kKey = 0xFE00FFu;  // the game's transparent colour
constexpr int kChipColumns = 8;
constexpr int kChipRows = 2;

std::vector<std::uint8_t> Bmp(int width, int height, std::uint32_t (*colour)(int, int))
{
    ToolImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | colour(x, y);
        }
    }
    return WriteBmp(image, BmpOptions{});
}

std::uint32_t Rgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}

std::uint32_t ChipSheet(int x, int y)
{
    const int chip = y / kDemoTile * kChipColumns + x / kDemoTile;
    return DemoChipColour(chip, x % kDemoTile, y % kDemoTile);
}

// A figure of the sheet's cell inside a keyed margin: 4 pixels at the sides, 2 at the top.
std::uint32_t SpriteSheet(int x, int y, int tint)
{
    const int cx = x % kDemoSheetCellWidth;
    const int cy = y % kDemoSheetCellHeight;
    if (cx < 4 || cx >= kDemoSheetCellWidth - 4 || cy < 2) return kKey;
    const int cell = y / kDemoSheetCellHeight * 6 + x / kDemoSheetCellWidth;
    return DemoWalkerColour(cell) ^ static_cast<std::uint32_t>(tint);
}

std::uint32_t Walker(int x, int y) { return SpriteSheet(x, y, 0); }
std::uint32_t HeroSheet(int x, int y) { return SpriteSheet(x, y, 0x3F0000); }
std::uint32_t HeroSheetB(int x, int y) { return SpriteSheet(x, y, 0x00003F); }

std::uint32_t Shadow(int x, int y)
{
    const int cx = x % kDemoSheetCellWidth;
    const int cy = y % kDemoSheetCellHeight;
    return cx >= 4 && cx < kDemoSheetCellWidth - 4 && cy >= 24 ? Rgb(30, 30, 40) : kKey;
}

std::uint32_t Sky(int x, int y) { return Rgb(90 + y / 3, 140 + y / 4, 230 - x / 16); }
std::uint32_t Fog(int x, int y) { return Rgb(200 + (x * 3 + y) % 40, 200 + (x + y * 5) % 40, 220); }


}  // namespace

std::uint32_t DemoChipColour(int chip, int x, int y)
{
    // A flat colour per chip with a darker frame, so that a shifted chip shows.
    const int edge = x == 0 || y == 0 || x == kDemoTile - 1 || y == kDemoTile - 1 ? 40 : 0;
    return Rgb(40 + chip * 25 - edge, 200 - chip * 20 - edge / 2, 60 + (chip % 3) * 60);
}

std::uint32_t DemoPondColour(int x, int y)
{
    const int frame = x / 16;
    const int band = y / 16;
    return Rgb(20 + band * 10, 60 + frame * 50, 200 - (x % 8 + y % 8) * 4);
}

std::uint32_t DemoWalkerColour(int cell)
{
    return Rgb(60 + cell * 8, 180 - cell * 5, 30 + (cell % 6) * 30);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoPictures()
{
    return {
        {kDemoChipGraphic, Bmp(kChipColumns * kDemoTile, kChipRows * kDemoTile, ChipSheet)},
        {kDemoPondGraphic, Bmp(48, 160, DemoPondColour)},
        {kDemoWalkerSheet, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, Walker)},
        {kDemoHeroSheet, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, HeroSheet)},
        {kDemoHeroSheetB, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, HeroSheetB)},
        {kDemoShadow, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, Shadow)},
        {kDemoSky, Bmp(320, 240, Sky)},
        {kDemoFog, Bmp(256, 256, Fog)},
    };
}

void AddDemoBackdrops(GameDatabase& db)
{
    if (db.types.size() < 14) db.types.resize(14);
    if (db.layouts.size() < 14) db.layouts.resize(14);
    DatabaseTypeData& shadows = db.types[9];
    shadows.descriptors = {2000};
    shadows.records = {DatabaseRecord{{}, {""}}, DatabaseRecord{{}, {kDemoShadow}}};
    // Item 0 the file, 1 and 2 the scroll speeds, 3 to 5 the plain colour under effects.
    DatabaseTypeData& backdrops = db.types[13];
    backdrops.descriptors = {2000, 1000, 1001, 1002, 1003, 1004};
    backdrops.records = {DatabaseRecord{{4, 0, 90, 140, 230}, {kDemoSky}},
                         DatabaseRecord{{6, 3, 200, 200, 220}, {kDemoFog}}};
}

CommandList DemoBackdropCommands(bool withFog)
{
    const auto set = [](int n, std::int32_t value) {
        EventCommand command;
        command.args = {121, 9000000 + n, value, 0, 0x04 | 0x08 | (6 << 12)};
        return command;
    };
    CommandList commands = {set(66, 0)};
    if (withFog) {
        commands.push_back(set(61, 1));
        commands.push_back(set(65, 48));
    }
    return commands;
}

}  // namespace toolkit
