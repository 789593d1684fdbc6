// The demo's pictures, drawn from formulas so that tests can tell every chip, frame and cell by
// its colour, and the data that names them.
#include "tools/lib/demo_game_images.h"

#include "tools/lib/demo_game_script.h"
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
    return cx >= 4 && cx < kDemoSheetCellWidth - 4 && cy >= 24 ? kDemoShadowRgb : kKey;
}

// The sky and the fog wrap round the screen: each is drawn as one image the screen's size, cut
// in four at its scroll phase, so a smaller image would leave part of the screen bare.
std::uint32_t Sky(int x, int y) { return DemoSkyColour(x, y); }
std::uint32_t StillSky(int, int) { return kDemoStillSkyRgb; }
std::uint32_t Fog(int x, int y) { return Rgb(200 + (x * 3 + y) % 40, 200 + (x + y * 5) % 40, 220); }

// The hero's effects, 32 x 32 on the key: a ring for the shockwave, a wedge pointing right for
// the flame and the two direction arrows.
std::uint32_t Ring(int x, int y)
{
    const int dx = x - 16;
    const int dy = y - 16;
    const int d2 = dx * dx + dy * dy;
    return d2 >= 11 * 11 && d2 < 15 * 15 ? Rgb(200, 220, 255) : kKey;
}
std::uint32_t Wedge(int x, int y, std::uint32_t colour)
{
    return x >= 4 && x < 28 && y - 16 <= (28 - x) / 2 && 16 - y <= (28 - x) / 2 ? colour : kKey;
}
std::uint32_t Flame(int x, int y) { return Wedge(x, y, Rgb(255, 140, 40)); }
std::uint32_t Arrow(int x, int y) { return Wedge(x, y, Rgb(250, 250, 120)); }
std::uint32_t ArrowB(int x, int y) { return Wedge(x, y, Rgb(120, 250, 250)); }


}  // namespace

std::uint32_t DemoChipColour(int chip, int x, int y)
{
    // A flat colour per chip with a darker frame, so that a shifted chip shows.
    const int edge = x == 0 || y == 0 || x == kDemoTile - 1 || y == kDemoTile - 1 ? 40 : 0;
    return Rgb(40 + chip * 25 - edge, 200 - chip * 20 - edge / 2, 60 + (chip % 3) * 60);
}

// The sky wraps both ways (its phase moves sideways by its speed and up and down with the map's
// shake), so each edge meets the opposite one: the colours run to the middle row and column and
// back.
std::uint32_t DemoSkyColour(int x, int y)
{
    const int across = x < 320 ? x : 640 - x;  // 0 at both side edges
    const int down = y < 240 ? y : 480 - y;    // 0 at the top and bottom edges
    return Rgb(90 + down / 2, 140 + down * 2 / 5, 230 - across / 16);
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

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoPictures(bool stillSky)
{
    return {
        {kDemoChipGraphic, Bmp(kChipColumns * kDemoTile, kChipRows * kDemoTile, ChipSheet)},
        {kDemoPondGraphic, Bmp(48, 160, DemoPondColour)},
        {kDemoWalkerSheet, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, Walker)},
        {kDemoHeroSheet, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, HeroSheet)},
        {kDemoHeroSheetB, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, HeroSheetB)},
        {kDemoShadow, Bmp(6 * kDemoSheetCellWidth, 4 * kDemoSheetCellHeight, Shadow)},
        // A still sky is of one colour: whatever its speeds, the map's shake moves the sky's
        // phase once per frame drawn, and a plain sky looks the same at every phase.
        {kDemoSky, Bmp(640, 480, stillSky ? StillSky : Sky)},
        {kDemoFog, Bmp(640, 480, Fog)},
        // The effect names end in .png; the program reads an image by its bytes.
        {"CharaChip\\エフェクト・衝撃波.png", Bmp(32, 32, Ring)},
        {"CharaChip\\エフェクト・火炎方向.png", Bmp(32, 32, Flame)},
        {"CharaChip\\エフェクト・進行方向.png", Bmp(32, 32, Arrow)},
        {"CharaChip\\エフェクト・進行方向2.png", Bmp(32, 32, ArrowB)},
    };
}

void AddDemoBackdrops(GameDatabase& db, bool stillSky)
{
    if (db.types.size() < 14) db.types.resize(14);
    if (db.layouts.size() < 14) db.layouts.resize(14);
    DatabaseTypeData& shadows = db.types[9];
    shadows.descriptors = {2000};
    shadows.records = {DatabaseRecord{{}, {""}}, DatabaseRecord{{}, {kDemoShadow}}};
    // Item 0 the file, 1 and 2 the scroll speeds, 3 to 5 the plain colour under effects.
    DatabaseTypeData& backdrops = db.types[13];
    backdrops.descriptors = {2000, 1000, 1001, 1002, 1003, 1004};
    backdrops.records = {DatabaseRecord{{stillSky ? 0 : 4, 0, 90, 140, 230}, {kDemoSky}},
                         DatabaseRecord{{6, 3, 200, 200, 220}, {kDemoFog}}};
}

CommandList DemoBackdropCommands(bool withFog)
{
    const auto set = [](int n, std::int32_t value) { return demo_script::SetVariable(demo_script::System(n), value); };
    CommandList commands = {set(66, 0), set(36, kDemoShadowNumber)};
    if (withFog) {
        commands.push_back(set(61, 1));
        commands.push_back(set(65, 48));
    }
    return commands;
}

}  // namespace toolkit
