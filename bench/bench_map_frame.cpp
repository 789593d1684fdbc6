// One map frame as the game draws it, in software on the headless display's 640 x 480 32-bit
// back screen, one core: ClearDrawTarget, DrawMap and PresentBackScreen over a 60 x 40 map seen
// 40 x 30 cells (layer 0 full, half of it animated 3-frame autotiles; layer 1 half; layer 2 a
// quarter), the sky, 100 walking map events with 24 x 32 cells (half of them shadowed) and the
// hero. The budget is at most 1 ms a frame ("frame_ms").
//
// The peer: the frame's draws, recorded once through the draw-call table, replayed by pixman on
// a 640 x 480 x8r8g8b8 image (keyed pixels as OVER from alpha 0 or 255, shadows scaled nearest).
// "vs_pixman" is pixman's time over DrawMap's, engine share included (goal at least 0.7).
// Reported besides: the engine's share (DrawMap through a table that draws nothing, goal at most
// 50 us), a frame with the fog on, and the draw calls of a frame. Ours and the peer run
// interleaved in one process, best turn of each.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/interleaved.h"
#include "engine/characters/hero.h"
#include "engine/characters/passability.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/drawing/map_drawing.h"
#include "engine/game/game_session.h"
#include "media/library/driver_choice.h"
#include "media/media.h"
#include "tools/lib/image_file_writer.h"

namespace {

// The size of the back screen and of pixman's destination image.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Map size in cells; positions and scrolls below use 1024 units per cell.
constexpr std::int32_t kMapWidth = 60;
constexpr std::int32_t kMapHeight = 40;
constexpr int kEvents = 100;
// Pattern writes exactly this value for keyed pixels, and PixmanReplay turns exactly this value
// into transparent.
constexpr std::uint32_t kKey = 0xFFFE00FFu;  // the transparent colour (254, 0, 255)

// A picture with a pattern, a keyed border of `keyed` pixels round each cell of `cellW` x `cellH`.
toolkit::ToolImage Pattern(int width, int height, int cellW, int cellH, int keyed, std::uint32_t seed)
{
    // Pixels are stored row by row, index y * width + x.
    toolkit::ToolImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cx = x % cellW;
            const int cy = y % cellH;
            // With keyed 0 no test can hold, so the picture has no keyed pixels; with a 24-wide
            // cell and keyed 4, columns 0-3 and 20-23 are keyed, leaving a 16-pixel interior.
            const bool key = cx < keyed || cy < keyed || cx >= cellW - keyed || cy >= cellH - keyed;
            // The hash is shifted right by 8, so its top byte is zero and the OR gives every
            // unkeyed pixel alpha 255; the seed makes each picture differ.
            image.pixels[static_cast<std::size_t>(y) * width + x] =
                key ? kKey : 0xFF000000u | ((static_cast<std::uint32_t>(x * 7 + y * 13) * 2654435761u + seed) >> 8);
        }
    }
    return image;
}

// The recorded draws of a frame, for the replay.
struct Op {
    // Per kind: kBlend a = mode, b = parameter; kGraphic a, b = target; kPart a, b = target, c, d
    // = source offset, e, f = size; kStretched and kBox a-d = corners; graphic is -1 when no
    // picture is drawn.
    enum Kind : std::uint8_t { kBlend, kGraphic, kPart, kStretched, kBox, kOther } kind;
    int a, b, c, d, e, f;
    GraphicHandle graphic;
};
// Where the recording lambdas push; null outside the single recorded DrawMap, so recorded calls at
// other times are dropped.
std::vector<Op>* g_ops = nullptr;
int Push(Op op)
{
    // Returns 0, which each recording lambda hands back as the draw call's result.
    if (g_ops != nullptr) g_ops->push_back(op);
    return 0;
}

DrawCalls RecordingCalls()
{
    // Starts from the library's table, so entries not replaced here (nearest colour, lines,
    // circles) still reach the library; replaced entries only record and draw nothing.
    DrawCalls calls = LibraryDrawCalls();
    calls.setBlendMode = [](int mode, int parameter) { return Push({Op::kBlend, mode, parameter, 0, 0, 0, 0, -1}); };
    // Bright colour and rotated draws are kept only as kOther, which the replay skips but the draw
    // count includes.
    calls.setBrightColour = [](int, int, int) { return Push({Op::kOther, 0, 0, 0, 0, 0, 0, -1}); };
    calls.renderGraphic = [](int x, int y, GraphicHandle graphic, int) {
        return Push({Op::kGraphic, x, y, 0, 0, 0, 0, graphic});
    };
    calls.renderGraphicPart = [](int x, int y, int sx, int sy, int w, int h, GraphicHandle graphic, int, int) {
        return Push({Op::kPart, x, y, sx, sy, w, h, graphic});
    };
    calls.renderGraphicStretched = [](int x1, int y1, int x2, int y2, GraphicHandle graphic, int) {
        return Push({Op::kStretched, x1, y1, x2, y2, 0, 0, graphic});
    };
    calls.renderBox = [](int x1, int y1, int x2, int y2, ColorValue, int) {
        return Push({Op::kBox, x1, y1, x2, y2, 0, 0, -1});
    };
    calls.renderGraphicRotated = [](int, int, double, double, GraphicHandle, int, int) {
        return Push({Op::kOther, 0, 0, 0, 0, 0, 0, -1});
    };
    calls.renderGraphicRotatedAt = [](int, int, int, int, double, double, GraphicHandle, int, int) {
        return Push({Op::kOther, 0, 0, 0, 0, 0, 0, -1});
    };
    return calls;
}

// A table that draws nothing: what DrawMap costs besides the library.
DrawCalls SilentCalls()
{
    // Every drawing entry returns 0 at once, and the nearest colour is always 0, so only DrawMap's
    // own work remains.
    DrawCalls calls = LibraryDrawCalls();
    calls.setBlendMode = [](int, int) { return 0; };
    calls.setBrightColour = [](int, int, int) { return 0; };
    calls.renderGraphic = [](int, int, GraphicHandle, int) { return 0; };
    calls.renderGraphicPart = [](int, int, int, int, int, int, GraphicHandle, int, int) { return 0; };
    calls.renderGraphicStretched = [](int, int, int, int, GraphicHandle, int) { return 0; };
    calls.renderBox = [](int, int, int, int, ColorValue, int) { return 0; };
    calls.nearestColour = [](int, int, int) { return ColorValue{0}; };
    calls.renderGraphicRotated = [](int, int, double, double, GraphicHandle, int, int) { return 0; };
    calls.renderGraphicRotatedAt = [](int, int, int, int, double, double, GraphicHandle, int, int) { return 0; };
    calls.renderLine = [](int, int, int, int, ColorValue, int) { return 0; };
    calls.renderCircle = [](int, int, int, ColorValue, int) { return 0; };
    return calls;
}

// The game session the map's characters and words live in, started before the map is made.
struct SessionStarted {
    SessionStarted() { StartGameSession(); }
};

// Writes six generated pictures into a fresh temporary folder, moves the working directory there,
// starts the library on headless video, null audio and refused network, then fills the database,
// map and characters; the destructor undoes this in reverse.
class Game {
public:
    // before_ keeps the working directory so the destructor can restore it.
    Game() : folder_(std::filesystem::temp_directory_path() / "kelvarin-bench-map-frame"), before_(std::filesystem::current_path())
    {
        // Clears anything left in the folder by an earlier run before writing.
        std::filesystem::remove_all(folder_);
        Write("MapChip\\chips.png", Pattern(256, 256, 16, 16, 0, 1));
        Write("MapChip\\pond.png", Pattern(48, 160, 8, 8, 0, 2));
        Write("CharaChip\\walker.png", Pattern(144, 128, 24, 32, 4, 3));
        Write("CharaChip\\shadow.png", Pattern(144, 128, 24, 32, 10, 4));
        Write("Picture\\sky.png", Pattern(320, 240, 320, 240, 0, 5));
        Write("Picture\\fog.png", Pattern(256, 256, 256, 256, 0, 6));
        // The working directory moves into the folder before the library starts and stays there
        // until the destructor restores it.
        std::filesystem::current_path(folder_);
        SetDriverSetting(DriverService::Video, "headless");
        SetDriverSetting(DriverService::Audio, "null");
        SetDriverSetting(DriverService::Network, "refuse");
        // Nothing below can run without the library, so a failed start aborts the process.
        if (InitLibrary() != 0) std::abort();
        SetTransparentColour(254, 0, 255);
        SetDrawTarget(kBackScreen);
        MakeDatabase();
        MakeMap();
        MakeCharacters();
    }
    ~Game()
    {
        view_.reset();
        // The graphic cache is freed while the library is still running, before EndLibrary and the
        // clearing of the driver settings.
        FreeGraphicCache(cache);
        EndLibrary();
        SetDriverSetting(DriverService::Video, nullptr);
        SetDriverSetting(DriverService::Audio, nullptr);
        SetDriverSetting(DriverService::Network, nullptr);
        std::filesystem::current_path(before_);
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The same game state paired with any draw table, so the library, recording and silent views
    // share the map, hero, interpreter, database and cache.
    MapDrawLinks Links(const DrawCalls& calls)
    {
        return MapDrawLinks{map, GetHero(), GetMainInterpreter(), GetSystemDatabase(), cache, calls, words, {}, 1};
    }
    // The characters walk a step and the map's animation moves on.
    void Step()
    {
        // Each event moves 64 units (1/16 of a cell) and wraps at 60 * 1024 = 61440; its pattern
        // cycles 0-2 every 8 frames, offset by index: frame 17, event 5 gives (2 + 5) % 3 = 1.
        ++frame_;
        map.frameCounter = frame_;
        for (std::size_t i = 0; i < map.events.size(); ++i) {
            MapEvent& event = map.events[i];
            event.preciseX = (event.preciseX + 64) % (kMapWidth * 1024);
            event.pattern = static_cast<std::int16_t>((frame_ / 8 + static_cast<int>(i)) % 3);
        }
    }
    void Draw(MapDrawing& view)
    {
        // Stepping first gives every timed draw a frame with moved characters and advanced
        // animation.
        Step();
        DrawMap(view);
    }

    // The replay reads source pixels from here under the same backslash names the cache is indexed
    // by.
    const std::map<std::string, toolkit::ToolImage>& Images() const { return images_; }

    SessionStarted session;
    ScriptWords scriptWords;
    MapWords mapWords;
    CollisionMemory collision;
    CurrentMap map{MapLinks{scriptWords, mapWords, GetMainInterpreter(), GetVariableStore(), GetSystemDatabase(),
                            GlobalCommonEvents(), LoadedData().commonEventScripts, collision, MapSettings{}, {}}};
    GraphicCache cache;
    DrawingWords words;

private:
    void Write(const std::string& name, const toolkit::ToolImage& image)
    {
        // The image is kept under its backslash name, while the file on disk uses slashes under
        // folder/Kelvarin and holds BMP bytes.
        images_[name] = image;
        std::string path = name;
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        const std::filesystem::path file = folder_ / "Kelvarin" / path;
        std::filesystem::create_directories(file.parent_path());
        const std::vector<std::uint8_t> bytes = toolkit::WriteBmp(image, toolkit::BmpOptions{});
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void MakeDatabase()
    {
        GameDatabase& db = GetSystemDatabase();
        // Grows the type list to at least 14 without shrinking a longer one, so types 9 and 13
        // exist.
        if (db.types.size() < 14) db.types.resize(14);
        db.types[9].descriptors = {2000};
        // Type 9's record 1 names the shadow picture; record 0's name is left empty.
        db.types[9].records = {DatabaseRecord{{}, {""}}, DatabaseRecord{{}, {"CharaChip\\shadow.png"}}};
        db.types[13].descriptors = {2000, 1000, 1001, 1002, 1003, 1004};
        // Type 13's record 0 names the sky and record 1 the fog; mapLayerB[0] is -1 here, and
        // MapFrame sets it to 1 only for the fog frame.
        db.types[13].records = {DatabaseRecord{{2, 0, 0, 0, 0}, {"Picture\\sky.png"}},
                                DatabaseRecord{{3, 1, 0, 0, 0}, {"Picture\\fog.png"}}};
        MainInterpreter& interpreter = GetMainInterpreter();
        interpreter.effectLevel = 0;
        interpreter.mapLayerA[0] = 0;
        interpreter.mapLayerB[0] = -1;
        interpreter.mapLayerValue64 = 0;
        interpreter.mapLayerValue65 = 96;
    }
    void MakeMap()
    {
        map.mapData.header.width = kMapWidth;
        map.mapData.header.height = kMapHeight;
        ResizeMapTiles(map.mapData, true, 0, 0);
        // The flag of chip n sits at index 8 + n.
        map.flags.assign(256 + 8, 0);
        map.flags[8 + 200] = kChipDirectionBits;  // a wall: the shadows' ground lines
        map.chipGraphic = "MapChip\\chips.png";
        map.autotileGraphics[0] = "MapChip\\pond.png";
        auto& tiles = map.mapData.tiles;
        for (std::int32_t x = 0; x < kMapWidth; ++x) {
            for (std::int32_t y = 0; y < kMapHeight; ++y) {
                const auto cx = static_cast<std::size_t>(x);
                const auto cy = static_cast<std::size_t>(y);
                // Every eighth row (y % 8 == 7) is wall chip 200; elsewhere one checkerboard half
                // holds 200000 + k * 1111 for k 0-4 and the other chips 0-189, e.g. x 3, y 1 is
                // even, so 200000 + (22 % 5) * 1111 = 202222.
                tiles[0][cx][cy] = y % 8 == 7 ? 200 : (x + y) % 2 == 0 ? 200000 + (x * 7 + y) % 5 * 1111 : (x * 3 + y) % 190;
                // Layer 1 fills the other checkerboard half with chips 100-149; layer 2 only cells
                // with even x and y, a quarter, with chips 150-179.
                tiles[1][cx][cy] = (x + y) % 2 == 1 ? 100 + (x + 2 * y) % 50 : kEmptyTile;
                tiles[2][cx][cy] = (x % 2 == 0 && y % 2 == 0) ? 150 + x % 30 : kEmptyTile;
            }
        }
        // The view starts 10 cells in and 5 cells down, in the same 1024 units per cell.
        map.scrollX = 10 * 1024;
        map.scrollY = 5 * 1024;
    }
    void MakeCharacters()
    {
        std::vector<MapEvent> events(kEvents);
        for (int i = 0; i < kEvents; ++i) {
            MapEvent& event = events[static_cast<std::size_t>(i)];
            event.id = i;
            event.chipName = "CharaChip\\walker.png";
            event.eightDirGraphics = 1;
            // Events spread over columns 10-49 and rows from 5 + (i / 40) * 10 + i % 7: event 45
            // stands at column 15, row 5 + 10 + 3 = 18.
            event.cellX = 10 + i % 40;
            event.cellY = 5 + i / 40 * 10 + i % 7;
            event.preciseX = event.cellX * 1024;
            event.preciseY = event.cellY * 1024;
            // Directions run 2, 4, 6, 8 by index.
            event.direction = static_cast<std::int16_t>(2 + 2 * (i % 4));
            event.moving = 1;
            event.pageOptions = {static_cast<std::uint8_t>(i % 2)};
        }
        ReplaceMapEvents(map, std::move(events));
        Hero& hero = GetHero();
        // Followers are cleared so the hero is drawn alone.
        hero.followers.clear();
        hero.chipName = "CharaChip\\walker.png";
        hero.preciseX = 30 * 1024;
        hero.preciseY = 20 * 1024;
    }

    std::filesystem::path folder_;
    std::filesystem::path before_;
    std::map<std::string, toolkit::ToolImage> images_;
    std::unique_ptr<MapDrawing> view_;
    int frame_ = 0;
};

// The recorded draws replayed by pixman: each graphic of the cache as a region of its image.
class PixmanReplay {
public:
    // For each cache entry, copies the image's pixels, makes keyed ones transparent and wraps them
    // as a pixman source; handle 0 of a group is the whole image and handle e >= 1 is cell e - 1
    // in row order, e.g. 6 columns of 24 x 32 make handle 8 the cell at (24, 32).
    PixmanReplay(const Game& game, std::vector<Op> ops) : ops_(std::move(ops))
    {
        // target_ owns the destination's pixels; the stride is 640 * 4 bytes.
        target_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
        destination_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, target_.data(), kWidth * 4);
        for (const auto& [name, group] : game.cache.index) {
            const toolkit::ToolImage& image = game.Images().at(name);
            // bits_ owns every buffer pixman reads; growing it moves the inner vectors, and moving
            // a vector keeps its buffer's address.
            std::vector<std::uint32_t>& bits = bits_.emplace_back(image.pixels);
            // In a8r8g8b8, 0 is fully transparent, and every other pixel already has alpha 255
            // from Pattern.
            for (std::uint32_t& p : bits) p = p == kKey ? 0 : p;  // keyed: alpha 0, the rest opaque
            pixman_image_t* source =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width, image.height, bits.data(), image.width * 4);
            images_.push_back(source);
            const auto g = static_cast<std::size_t>(group);
            const std::vector<GraphicHandle>& list = game.cache.handles[g];
            const int columns = game.cache.columns[g];
            const int rows = game.cache.rows[g];
            const int cellW = image.width / columns;
            const int cellH = image.height / rows;
            sources_[list[0]] = Source{source, 0, 0, image.width, image.height};
            for (std::size_t e = 1; e < list.size(); ++e) {
                const int d = static_cast<int>(e) - 1;
                sources_[list[e]] = Source{source, d % columns * cellW, d / columns * cellH, cellW, cellH};
            }
        }
        // Boxes are filled from this one white solid image.
        const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        box_ = pixman_image_create_solid_fill(&white);
    }
    ~PixmanReplay()
    {
        for (pixman_image_t* image : images_) pixman_image_unref(image);
        for (auto& [alpha, mask] : masks_) pixman_image_unref(mask);
        pixman_image_unref(box_);
        pixman_image_unref(destination_);
    }
    PixmanReplay(const PixmanReplay&) = delete;
    PixmanReplay& operator=(const PixmanReplay&) = delete;

    // Replays the recorded draws in order; a blend op sets the mask used by the draws that follow
    // it.
    void Run()
    {
        pixman_image_t* mask = nullptr;
        for (const Op& op : ops_) {
            switch (op.kind) {
            case Op::kBlend:
                // Mode 0 or a parameter of 255 or more draws unmasked; otherwise a solid mask of
                // that alpha scales the source.
                mask = op.a == 0 || op.b >= 255 ? nullptr : Mask(op.b);
                break;
            case Op::kGraphic: {
                const Source& s = sources_.at(op.graphic);
                pixman_image_composite32(PIXMAN_OP_OVER, s.image, mask, destination_, s.x, s.y, 0, 0, op.a, op.b, s.w,
                                         s.h);
                break;
            }
            case Op::kPart: {
                const Source& s = sources_.at(op.graphic);
                // Clipped to the cell's region; a part that is empty or starts at a negative
                // offset is skipped.
                const int w = std::min(op.e, s.w - op.c);
                const int h = std::min(op.f, s.h - op.d);
                if (w > 0 && h > 0 && op.c >= 0 && op.d >= 0) {
                    pixman_image_composite32(PIXMAN_OP_OVER, s.image, mask, destination_, s.x + op.c, s.y + op.d, 0, 0,
                                             op.a, op.b, w, h);
                }
                break;
            }
            case Op::kStretched: {
                const Source& s = sources_.at(op.graphic);
                const int w = op.c - op.a;
                const int h = op.d - op.b;
                if (w <= 0 || h <= 0) break;
                pixman_transform_t transform;
                // Scale is source size over target size in 16.16 fixed point: the 320 x 240 sky
                // drawn at 640 x 480 gives 0.5 each way.
                pixman_transform_init_scale(&transform, pixman_int_to_fixed(s.w) / w, pixman_int_to_fixed(s.h) / h);
                pixman_image_set_transform(s.image, &transform);
                pixman_image_set_filter(s.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
                // The cell's origin scaled: the source is the whole image under the transform.
                pixman_image_composite32(PIXMAN_OP_OVER, s.image, mask, destination_, s.x * w / s.w, s.y * h / s.h, 0,
                                         0, op.a, op.b, w, h);
                // The transform is removed so later unscaled draws of the same image come out at
                // their own size.
                pixman_image_set_transform(s.image, nullptr);
                break;
            }
            case Op::kBox:
                // SRC writes the white over the box's area without a mask.
                pixman_image_composite32(PIXMAN_OP_SRC, box_, nullptr, destination_, 0, 0, 0, 0, op.a, op.b,
                                         op.c - op.a, op.d - op.b);
                break;
            case Op::kOther:
                break;
            }
        }
    }

private:
    struct Source {
        pixman_image_t* image;
        int x, y, w, h;
    };
    // One solid mask per alpha, made on first use and reused; alpha * 257 spreads 0-255 over
    // 0-65535, so 128 becomes 32896.
    pixman_image_t* Mask(int alpha)
    {
        auto found = masks_.find(alpha);
        if (found != masks_.end()) return found->second;
        const pixman_color_t colour{0, 0, 0, static_cast<std::uint16_t>(alpha * 257)};
        return masks_[alpha] = pixman_image_create_solid_fill(&colour);
    }

    std::vector<Op> ops_;
    std::vector<std::uint32_t> target_;
    pixman_image_t* destination_ = nullptr;
    pixman_image_t* box_ = nullptr;
    std::vector<std::vector<std::uint32_t>> bits_;
    std::vector<pixman_image_t*> images_;
    // Each recorded handle maps to its image and the region of it that the handle stands for.
    std::map<GraphicHandle, Source> sources_;
    std::map<int, pixman_image_t*> masks_;
};

// Draws three frames before timing, records one frame's draws for pixman, then times four
// candidates in turn and, after them, a frame with the fog.
void MapFrame(benchmark::State& state)
{
    Game game;
    const DrawCalls library = LibraryDrawCalls();
    const DrawCalls recording = RecordingCalls();
    const DrawCalls silent = SilentCalls();
    std::unique_ptr<MapDrawing> view;
    // The library and silent views each get their own sprites over the same game.
    RebuildSprites(view, game.Links(library));
    std::unique_ptr<MapDrawing> silentView;
    RebuildSprites(silentView, game.Links(silent));
    for (int i = 0; i < 3; ++i) game.Draw(*view);

    std::vector<Op> ops;
    std::unique_ptr<MapDrawing> recordingView;
    RebuildSprites(recordingView, game.Links(recording));
    // Only this one DrawMap records; clearing g_ops afterwards stops later calls through the
    // recording table from growing ops.
    g_ops = &ops;
    DrawMap(*recordingView);
    g_ops = nullptr;
    std::size_t draws = 0;
    // Blend changes are not counted as draws, but kOther calls are.
    for (const Op& op : ops) draws += op.kind == Op::kBlend ? 0 : 1;
    PixmanReplay pixman(game, ops);

    // Indices: 0 full frame with clear and present, 1 DrawMap alone, 2 pixman's replay, 3 DrawMap
    // through the silent table.
    const std::vector<std::function<void()>> candidates = {
        [&] {
            ClearDrawTarget();
            game.Draw(*view);
            PresentBackScreen();
        },
        [&] { game.Draw(*view); },
        [&] { pixman.Run(); },
        [&] { game.Draw(*silentView); },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);

    // The same frame with the fog over it.
    GetMainInterpreter().mapLayerB[0] = 1;
    // A single candidate, run after the timed ones so their times stay without the fog; the layer
    // is reset to -1 after it.
    const std::vector<double> fog = bench::BestSecondsPerCall({[&] {
        ClearDrawTarget();
        game.Draw(*view);
        PresentBackScreen();
    }});
    GetMainInterpreter().mapLayerB[0] = -1;

    state.counters["frame_ms"] = seconds[0] * 1e3;
    state.counters["drawmap_us"] = seconds[1] * 1e6;
    state.counters["pixman_us"] = seconds[2] * 1e6;
    // Pixman's time over DrawMap's, so above 1 means ours is faster: 300 us against 200 us gives
    // 1.5.
    state.counters["vs_pixman"] = seconds[2] / seconds[1];
    state.counters["engine_share_us"] = seconds[3] * 1e6;
    state.counters["fog_frame_ms"] = fog[0] * 1e3;
    state.counters["draw_calls"] = static_cast<double>(draws);
    // DrawMap's time spread over the recorded draws, in nanoseconds per draw.
    state.counters["ns_per_draw"] = seconds[1] * 1e9 / static_cast<double>(draws);
}

}  // namespace

// One iteration, because the timing comes from BestSecondsPerCall's turns.
BENCHMARK(MapFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
