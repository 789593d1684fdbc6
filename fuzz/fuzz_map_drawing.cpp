// Fuzzes the map's drawing: a map, its tile set's graphics and flags, map events and the hero
// with any sprite fields (directions, patterns, cells, trails, effects), the view, the shake, the
// background and fog words and the gauge and aim words all come from the input; the images they
// name are present, missing or corrupt files read through the graphic cache on the headless
// library. 30 frames are drawn through the recording table, the last one, for one input in four,
// through the library's own; a negative tile in view must take the exit hook, and nothing may
// read or write out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/characters/hero.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/drawing/map_drawing.h"
#include "engine/game/game_session.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/image_folder_world.h"
#include "tests/engine/support/draw_call_recorder.h"
#include "tools/lib/image_file_writer.h"

namespace {

using fuzz_support::Input;

// The file names the input picks from: images that read, one that does not decode, one cut
// short, one not there, and no name.
const char* const kNames[] = {"MapChip\\chips.png", "CharaChip\\walker.png", "CharaChip\\heroTX.png",
                              "Picture\\sky.png",   "MapChip\\pond.png",     "Picture\\corrupt.png",
                              "Picture\\short.png", "Picture\\missing.png",  ""};
// Deriving the count from the array means a name added to kNames becomes pickable without another
// edit; with the nine names here, Name can also return the empty last one.
constexpr int kNameCount = sizeof kNames / sizeof kNames[0];

// Builds a width by height picture and returns it as the bytes WriteBmp produces; each pixel has
// its top byte set and its lower bits taken from its index times a constant, so neighbouring
// pixels differ.
std::vector<std::uint8_t> Image(int width, int height)
{
    toolkit::ToolImage image;
    image.width = width;
    image.height = height;
    // The cast makes the product size_t before it sizes the vector; for 144 by 128 that is 18432
    // pixels.
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < width * height; ++i) {
        // The index is multiplied as unsigned, so the product wraps rather than overflowing an
        // int.
        image.pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    return toolkit::WriteBmp(image, toolkit::BmpOptions{});
}

// The images in a temporary folder and the library started on its headless drivers; started
// again after a negative tile ended it.
class World : public fuzz_support::ImageFolderWorld {
public:
    World() : ImageFolderWorld("draw")
    {
        Write("MapChip/chips.png", Image(128, 64));
        Write("CharaChip/walker.png", Image(144, 128));
        Write("CharaChip/heroTX.png", Image(96, 64));
        Write("Picture/sky.png", Image(40, 24));
        Write("MapChip/pond.png", Image(48, 160));
        // Three hundred copies of one byte, so the cache meets a file of the right name that does
        // not decode.
        Write("Picture/corrupt.png", std::vector<std::uint8_t>(300, 0x5A));
        std::vector<std::uint8_t> cut = Image(64, 64);
        // Keeps the first third of a real image's bytes, so the file starts like one that reads
        // but ends early.
        cut.resize(cut.size() / 3);
        Write("Picture/short.png", cut);
        // The library starts while the image folder is current; the guard restores the previous
        // folder when the constructor ends.
        const fuzz_support::CurrentFolder inside(Folder());
        StartLibrary();
    }
};

// Mixes small signed values, whole words and values within a few of the int32 limits, so the
// drawing's arithmetic meets its overflow edges; case 2 with Small returning 1 gives 2147483646.
std::int32_t AnyValue(Input& in)
{
    switch (in.Small(4)) {
    case 0: return in.Signed(40);
    case 1: return static_cast<std::int32_t>(in.Word());
    case 2: return std::numeric_limits<std::int32_t>::max() - in.Small(3);
    default: return std::numeric_limits<std::int32_t>::min() + in.Small(3);
    }
}

std::string Name(Input& in) { return kNames[in.Small(kNameCount)]; }

// Half the branches give small chip numbers, one gives the empty tile, and one gives multiples of
// kEmptyTile plus an offset below 100000; case 2 rarely yields a negative tile, -1 to -9, which
// must reach the exit hook.
std::int32_t Tile(Input& in)
{
    switch (in.Small(8)) {
    case 0: return kEmptyTile;
    case 1: return kEmptyTile * (2 + in.Small(8)) + static_cast<std::int32_t>(in.Word() % 100000u);
    case 2: return in.Small(40) == 0 ? -in.Small(9) - 1 : in.Small(40);
    case 3: return static_cast<std::int32_t>(in.Word());
    default: return in.Small(40);
    }
}

// Most fields stay in plausible ranges, and one time in three a field takes an AnyValue instead;
// direction, pattern and opacity are narrowed to int16, so large values wrap.
void FillCharacter(MapCharacter& character, Input& in)
{
    character.chipName = Name(in);
    character.graphicNumber = in.Small(4) == 0 ? AnyValue(in) : -1;
    character.preciseX = in.Small(3) == 0 ? AnyValue(in) : in.Small(40) * 1024 + in.Signed(512);
    character.preciseY = in.Small(3) == 0 ? AnyValue(in) : in.Small(30) * 1024 + in.Signed(512);
    character.cellX = in.Small(3) == 0 ? AnyValue(in) : in.Small(40);
    character.cellY = in.Small(3) == 0 ? AnyValue(in) : in.Small(30);
    character.direction = static_cast<std::int16_t>(in.Small(3) == 0 ? AnyValue(in) : in.Small(10));
    character.pattern = static_cast<std::int16_t>(in.Small(3) == 0 ? AnyValue(in) : in.Small(5));
    character.eightDirGraphics = in.Byte() & 1;
    character.moving = in.Byte() & 1;
    character.opacity = static_cast<std::int16_t>(AnyValue(in));
    character.pageByte3 = static_cast<std::uint16_t>(in.Small(6));
    character.noShadow = in.Byte() & 1;
    // Gives zero to two copies of one byte.
    character.pageOptions.assign(static_cast<std::size_t>(in.Small(3)), in.Byte());
    character.passThrough = in.Byte() & 1;
    character.onTop = in.Byte() & 1;
    // Zero half the time, so both the resting and the jumping paths are drawn.
    character.jumpCounter = in.Small(2) == 0 ? 0 : AnyValue(in);
    character.jumpHalf = AnyValue(in);
    character.markHold = in.Byte() & 1;
    character.markTimer = in.Signed(20);
}

// Must run after FillCharacter on the same hero, because trail entries copy preciseX and preciseY
// from it half the time.
void FillPlayer(Hero& hero, Input& in)
{
    hero.isPlayer = in.Byte() & 1;
    for (int i = 0; i < 20; ++i) {
        hero.trailX[i] = in.Small(2) == 0 ? hero.preciseX : AnyValue(in);
        hero.trailY[i] = in.Small(2) == 0 ? hero.preciseY : AnyValue(in);
        hero.trailCell[i] = in.Small(2) == 0 ? 100 + in.Small(30) : AnyValue(in);
    }
    hero.effectList.clear();
    const int effects = in.Small(10);
    // Each effect adds three entries, a code and two values, so four effects leave twelve; the
    // code is an extreme value one time in three, otherwise from one of two bands, 10000 to 19999
    // or 2000000 to 2999999.
    for (int i = 0; i < effects; ++i) {
        const std::int32_t code = in.Small(3) == 0 ? AnyValue(in)
                                  : in.Small(2) == 0 ? 10000 + static_cast<std::int32_t>(in.Word() % 10000u)
                                                     : 2000000 + static_cast<std::int32_t>(in.Word() % 1000000u);
        hero.effectList.push_back(code);
        hero.effectList.push_back(AnyValue(in));
        hero.effectList.push_back(AnyValue(in));
    }
    hero.velocityX = AnyValue(in);
    hero.velocityY = AnyValue(in);
    hero.pairA = AnyValue(in);
    hero.pairB = AnyValue(in);
    // The followers are filled like map events and consume input after the hero's own fields.
    hero.followers.resize(static_cast<std::size_t>(in.Small(3)));
    for (MapCharacter& follower : hero.followers) FillCharacter(follower, in);
}

// Variables 61 to 69 and 84 to 92 as the drawing reads them, and the effect level.
void FillWords(MainInterpreter& interpreter, DrawingWords& words, MapWords& mapWords, Input& in)
{
    // The first layer entries stay small, while entries 1 and 2 may be extremes.
    interpreter.effectLevel = in.Signed(4);
    interpreter.mapLayerA[0] = in.Signed(4);
    interpreter.mapLayerB[0] = in.Signed(4);
    for (int i = 1; i < 3; ++i) {
        interpreter.mapLayerA[i] = AnyValue(in);
        interpreter.mapLayerB[i] = AnyValue(in);
    }
    interpreter.mapLayerValue64 = AnyValue(in);
    interpreter.mapLayerValue65 = AnyValue(in);
    words.backgroundDetail = in.Signed(2);
    interpreter.gaugeMode = in.Signed(2);
    interpreter.gaugeUsed = AnyValue(in);
    interpreter.aimArrowSwitch = in.Signed(2);
    words.flameDirectionSwitch = in.Signed(2);
    words.flameHorizontalSwitch = in.Signed(2);
    mapWords.nearEvent = in.Byte() & 1;
    // Zero half the time, so a gauge with no capacity is drawn as often as one with any capacity.
    interpreter.gaugeCapacity = in.Small(2) == 0 ? 0 : AnyValue(in);
    interpreter.gaugeLit = in.Signed(2);
    interpreter.gaugeRamp = in.Small(2) == 0 ? in.Small(31) : AnyValue(in);
    interpreter.aimPreviewX = AnyValue(in);
    interpreter.aimPreviewY = AnyValue(in);
    interpreter.aimingFlag = in.Signed(2);
    interpreter.spriteValue = in.Signed(25);
    words.pullLineSwitch = in.Signed(2);
}

// The system database persists across runs, so both types are rewritten and their records cleared
// each time; the list only grows, to 14, so indexes 9 and 13 are valid and larger lists are left
// as they are.
void SetBackdrops(GameDatabase& database, Input& in)
{
    if (database.types.size() < 14) database.types.resize(14);
    database.types[9].descriptors = {2000};
    database.types[9].records.clear();
    database.types[13].descriptors = {2000, 1000, 1001, 1002, 1003, 1004};
    database.types[13].records.clear();
    const int shadows = in.Small(3);
    for (int i = 0; i < shadows; ++i) database.types[9].records.push_back(DatabaseRecord{{}, {Name(in)}});
    const int backdrops = in.Small(4);
    for (int i = 0; i < backdrops; ++i) {
        // Each record matches its type's descriptors: five numbers and a name. In a braced list
        // the AnyValue calls run left to right, so one input always fills the same fields.
        database.types[13].records.push_back(
            DatabaseRecord{{AnyValue(in), AnyValue(in), AnyValue(in), AnyValue(in), AnyValue(in)}, {Name(in)}});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    // Built once per process: the images are written and the library started on the first input
    // only.
    static World world;
    // The session starts once; later inputs reuse it.
    static const bool sessionStarted = [] {
        StartGameSession();
        return true;
    }();
    (void)sessionStarted;
    // Makes the image folder current for this run, so the names in kNames resolve against it.
    const fuzz_support::CurrentFolder inside(world.Folder());
    Input in{data, size};

    ScriptWords scriptWords;
    MapWords mapWords;
    CollisionMemory collision;
    MainInterpreter& interpreter = GetMainInterpreter();
    GameDatabase& database = GetSystemDatabase();
    // The database is filled first, so the map and hero read the input bytes that follow.
    SetBackdrops(database, in);
    MapSettings settings;
    // Tile size is 32 one time in four, otherwise 16.
    settings.tileSize = in.Small(4) == 0 ? 32 : 16;
    settings.patterns = in.Small(2) == 0 ? 5 : 3;
    CurrentMap map{MapLinks{scriptWords, mapWords, interpreter, GetVariableStore(), database, GlobalCommonEvents(), LoadedData().commonEventScripts,
                            collision, settings, {}}};
    scriptWords.frameFactor = in.Small(4);

    const std::int32_t width = 1 + in.Small(30);
    const std::int32_t height = 1 + in.Small(30);
    map.mapData.header.width = width;
    map.mapData.header.height = height;
    // Runs after the header's width and height are set, since the tile layers are sized from them.
    ResizeMapTiles(map.mapData, true, 0, 0);
    for (TileLayer& layer : map.mapData.tiles) {
        for (auto& column : layer) {
            for (std::int32_t& tile : column) tile = Tile(in);
        }
    }
    // The flag list's length does not depend on the chip numbers, so chips past its end are drawn
    // too.
    map.flags.resize(static_cast<std::size_t>(in.Small(70)));
    for (std::uint8_t& flag : map.flags) flag = in.Byte();
    map.chipGraphic = Name(in);
    // Autotile names are empty two times in three.
    for (std::string& name : map.autotileGraphics) name = in.Small(3) == 0 ? Name(in) : std::string();
    std::vector<MapEvent> events(static_cast<std::size_t>(in.Small(12)));
    for (MapEvent& event : events) FillCharacter(event, in);
    ReplaceMapEvents(map, std::move(events));

    Hero& hero = GetHero();
    // The hero is global and would otherwise keep the last run's followers, trails and effects.
    hero = Hero{};
    FillCharacter(hero, in);
    FillPlayer(hero, in);
    DrawingWords words;
    FillWords(interpreter, words, mapWords, in);

    DrawCallRecorder recorder;
    recorder.quiet = true;
    GraphicCache cache;
    // One input in four draws its last frame through the library: the rest stay quick.
    const bool throughLibrary = in.Small(4) == 0;
    // Steps are fixed for the run and scaled by 64 each frame.
    const std::int32_t scrollStepX = in.Signed(100);
    const std::int32_t scrollStepY = in.Signed(100);
    map.scrollX = AnyValue(in);
    map.scrollY = AnyValue(in);
    try {
        std::unique_ptr<MapDrawing> view;
        RebuildSprites(view, MapDrawLinks{map, hero, interpreter, database, cache, recorder.Calls(), words, {},
                                          in.Signed(2)});
        for (int frame = 0; frame < 30; ++frame) {
            // One time in three the counter jumps by 97 per frame, reaching 2813 at frame 29.
            map.frameCounter = frame * (in.Small(3) == 0 ? 97 : 1);
            map.shakeOffsetX = in.Small(4) == 0 ? AnyValue(in) : in.Signed(8);
            map.shakeOffsetY = in.Small(4) == 0 ? AnyValue(in) : in.Signed(8);
            // Adding through uint32 wraps instead of overflowing: a scroll near the int32 maximum
            // plus a step of 99 times 64 turns negative.
            map.scrollX = static_cast<std::int32_t>(static_cast<std::uint32_t>(map.scrollX) +
                                                    static_cast<std::uint32_t>(scrollStepX * 64));
            map.scrollY = static_cast<std::int32_t>(static_cast<std::uint32_t>(map.scrollY) +
                                                    static_cast<std::uint32_t>(scrollStepY * 64));
            if (frame == 29 && throughLibrary) {
                // The last frame through the library, onto the headless screen.
                RebuildSprites(view, MapDrawLinks{map, hero, interpreter, database, cache, LibraryDrawCalls(), words,
                                                  {}, 1});
                // The headless screen is cleared before the one frame drawn onto it.
                ClearDrawTarget();
            }
            // Each frame draws through whichever call table the view was last built with.
            DrawMap(*view);
        }
        // Runs only when all 30 frames finish without the exit hook.
        PresentBackScreen();
    } catch (const fuzz_support::ExitRequested&) {
        // A negative tile in view ended the game and the library with it, as it must: its
        // graphics went with the library.
        ForgetGraphicCache(cache);
        // The world is static, so restarting the library here lets the next input draw again.
        world.StartLibrary();
        return 0;
    }
    // On the normal path the library is still running, so the cache's graphics are released, not
    // forgotten.
    FreeGraphicCache(cache);
    return 0;
}
