// The character, picture and screen commands: placing a map event or sending the hero to a map
// (130), showing, moving and erasing pictures (150), the screen tone and flash (151), and the
// transition's image, capture and start (160, 161, 162).
#include <string>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/characters/character_placement.h"
#include "engine/characters/current_map.h"
#include "engine/characters/map_event.h"
#include "engine/data/data_file_reader.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/message_text.h"
#include "engine/data/message_text_store.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/screen/screen_effects.h"
#include "media/media.h"

namespace {

// Argument 1's meaning: -1 sends the hero to map argument 4 at cell (argument 2, argument 3),
// -10001 sends it to a stored place, -2 places the event running this script, and any other value
// is a map event id.
constexpr std::int32_t kPlaceHero = -1;
constexpr std::int32_t kPlaceHeroAtStoredPlace = -10001;
constexpr std::int32_t kPlaceThisEvent = -2;
constexpr int kStoredPlaceType = 7;       // system database: the places a transfer may name
constexpr int kTransitionImageType = 11;  // system database: the transition images

// Argument `index` passed through GetInterpreterVariable, the read used for every number below
// that a script may give as a variable.
std::int32_t Value(const EventInterpreter& interpreter, std::size_t index)
{
    return GetInterpreterVariable(interpreter, Arg(interpreter, index));
}

// The packed first argument of the picture command.
struct PictureCommandFields {
    std::int32_t operation, source, blend, anchor, scaleMode;
    bool relative;
};

// Each field is one 4-bit group: operation bits 0-3, source 4-7, blend 8-11, anchor 12-15,
// relative 16-19 (only the value 1 is true), scale mode 20-23; higher bits are ignored. Example:
// 0x00011021 gives operation 1, source 2, blend 0, anchor 1, relative true, scale mode 0.
PictureCommandFields DecodePictureFields(std::int32_t packed)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    const auto field = [bits](int shift) { return static_cast<std::int32_t>((bits >> shift) & 0xF); };
    return PictureCommandFields{field(0), field(4), field(8), field(12), field(20), field(16) == 1};
}

// A tone level as the command stores it (level + 100) turned back into the level, times 2.55 in
// integers; not clamped here.
std::int32_t ToneLevel(std::uint32_t stored)
{
    // Integer division truncates toward zero: stored 200 gives 255, 150 gives 127, 100 gives 0, 50
    // gives -127, 0 gives -255.
    return (static_cast<std::int32_t>(stored) - 100) * 255 / 100;
}

}  // namespace

// A map event is placed at once and the command ends; a hero transfer only fills the game system's
// request fields, and a false return leaves the command to run again.
bool PlaceCharacterCommand(EventInterpreter& interpreter)
{
    const std::int32_t target = Arg(interpreter, 1);
    GameCycle& cycle = CurrentGameCycle();
    GameSystem& game = cycle.gameSystem;
    if (target != kPlaceHero && target != kPlaceHeroAtStoredPlace) {
        // -2 resolves to the map event whose script is running.
        const std::int32_t id = target == kPlaceThisEvent ? interpreter.mapEventId : target;
        const std::int32_t x = Value(interpreter, 2);
        const std::int32_t y = Value(interpreter, 3);
        // An id with no event on the current map is skipped, and the command still ends.
        if (MapEvent* event = FindMapEventById(cycle.currentMap, id)) {
            PlaceCharacterAtCell(cycle.currentMap, *event, x, y);
        }
        return true;
    }
    // One transfer at a time, and none while a window or a transition is up: retried each frame.
    if (game.mapChangeRequested != 0 || game.windowActive != 0 || game.transitionActive != 0) {
        return false;
    }
    // The request stays set, so a second transfer waits at the check above until the request is
    // cleared.
    game.mapChangeRequested = 1;
    if (target == kPlaceHero) {
        game.targetMap = Value(interpreter, 4);
        game.targetX = Value(interpreter, 2);
        game.targetY = Value(interpreter, 3);
    } else {
        // A stored place's numbers are themselves variable references.
        const GameDatabase& places = cycle.loaded.systemDatabase;
        // The stored place's row number is taken as written, not through a variable.
        const std::int32_t place = Arg(interpreter, 2);
        game.targetMap = GetInterpreterVariable(interpreter, GetDatabaseInt(places, kStoredPlaceType, place, 0));
        game.targetX = GetInterpreterVariable(interpreter, GetDatabaseInt(places, kStoredPlaceType, place, 1));
        game.targetY = GetInterpreterVariable(interpreter, GetDatabaseInt(places, kStoredPlaceType, place, 2));
    }
    // The hero keeps the direction it faces now.
    game.targetDirection = cycle.hero.direction;
    // Only a change of map makes the script wait 2 frames; a transfer within the same map goes on
    // at once.
    if (game.targetMap != game.mapNumber) {
        interpreter.waitFrames = 2;
    }
    return true;
}

bool PictureCommand(EventInterpreter& interpreter)
{
    const PictureCommandFields fields = DecodePictureFields(Arg(interpreter, 1));
    const std::size_t stored = StoredArgCount(interpreter);
    PictureList& pictures = CurrentGameCycle().pictures;
    const std::int32_t number = Value(interpreter, 2);
    const std::int32_t frames = Value(interpreter, 3);
    if (fields.operation == 2) {
        // Erase commands with fewer than five stored arguments get no delay.
        const std::int32_t delay = stored >= 5 ? Value(interpreter, 4) : 0;
        pictures.ErasePicture(number, frames, delay);
        return true;
    }
    if (fields.operation != 0 && fields.operation != 1) {
        return true;
    }
    // Source 0 or 1 shows an image file; any other source with operation 0 shows text. Only images
    // read the division counts.
    const bool showsImage = fields.operation == 0 && fields.source < 2;
    std::int32_t divisionsX = 0;
    std::int32_t divisionsY = 0;
    if (showsImage) {
        divisionsX = Value(interpreter, 4);
        divisionsY = Value(interpreter, 5);
    }
    PictureValues values;
    values.cell = Value(interpreter, 6);
    values.alpha = Value(interpreter, 7);
    values.x = Value(interpreter, 8);
    values.y = Value(interpreter, 9);
    const std::int32_t scale = Value(interpreter, 10);
    values.angle = Value(interpreter, 11);
    // Argument 13 is used as written; commands with fewer than 14 stored arguments get 0x646464,
    // and with fewer than 15 no delay.
    values.colour = stored >= 14 ? Arg(interpreter, 13) : 0x646464;
    values.delay = stored >= 15 ? Value(interpreter, 14) : 0;
    values.blend = fields.blend;
    values.anchor = fields.anchor;
    values.frames = frames;
    values.relative = fields.relative;
    SetPictureScale(values, scale, fields.scaleMode);
    if (fields.operation == 1) {
        pictures.MovePicture(number, values);
    } else if (showsImage) {
        // Source 0 takes the file name from the string argument, source 1 from the string variable
        // named by argument 12, passed through ReverseMessageCodes.
        const std::string fileName = fields.source == 0
                                         ? StringArg(interpreter, 0)
                                         : ReverseMessageCodes(GetInterpreterString(interpreter, Arg(interpreter, 12)));
        pictures.ShowImagePicture(number, fileName, divisionsX, divisionsY, values);
    } else {
        // The text is expanded with the running script's map event and common event ids.
        const std::string text =
            ExpandMessageText(StringArg(interpreter, 0), interpreter.mapEventId, interpreter.commonEventId, 0);
        pictures.ShowStringPicture(number, text, values);
    }
    return true;
}

// Argument 1 packs red in bits 0-7, green 8-15 and blue 16-23, each stored as level + 100; bit 24
// chooses a flash over a tone change. Example: 0x01C86432 flashes red -127, green 0, blue 255. The
// frame count is taken as written.
bool ScreenToneCommand(EventInterpreter& interpreter)
{
    const auto packed = static_cast<std::uint32_t>(Arg(interpreter, 1));
    const std::int32_t red = ToneLevel(packed & 0xFF);
    const std::int32_t green = ToneLevel((packed >> 8) & 0xFF);
    const std::int32_t blue = ToneLevel((packed >> 16) & 0xFF);
    const std::int32_t frames = Arg(interpreter, 2);
    MainInterpreter& main = GetMainInterpreter();
    if ((packed >> 24) & 1) {
        StartScreenFlash(main, red, green, blue, frames);
    } else {
        StartScreenToneChange(main, red, green, blue, frames);
    }
    return true;
}

// Argument 1 is the transition image's row (negative for a plain fade); argument 2 packs the
// length in frames in its low 16 bits and the started flag in bit 16. Example: 0x0001001E gives 30
// frames, started 1.
bool SetTransitionCommand(EventInterpreter& interpreter)
{
    GameSystem& game = GetGameSystem();
    const std::int32_t image = Arg(interpreter, 1);
    const auto length = static_cast<std::uint32_t>(Arg(interpreter, 2));
    // The previous rule graphic is released before either branch.
    DeleteGraphic(game.ruleGraphic, 0);
    if (image >= 0) {
        const std::string name = DataFilePath(GetDatabaseString(GetSystemDatabase(), kTransitionImageType, image, 0));
        game.ruleGraphic = LoadGraphicFlagged(name.c_str());
        // A failed load only shows the error box with the path; the command still ends.
        if (game.ruleGraphic == -1) {
            ShowErrorBox(SJIS_TEXT("トランジション画像が読み込めません"), name);
        }
        // A rule transition even when its image failed: it then draws as the library draws a
        // missing blend graphic.
        game.fadePlain = 0;
        game.transitionText = name;
    } else {
        game.transitionText.clear();
        game.fadePlain = 1;
    }
    game.transitionTotal = static_cast<std::int32_t>(length & 0xFFFF);
    game.transitionStarted = static_cast<std::uint8_t>((length >> 16) & 1);
    return true;
}

// While a window or transition is up this returns false, so the command runs again as the transfer
// does.
bool PrepareTransitionCommand(EventInterpreter&)
{
    return PrepareScreenTransition(GetGameSystem());
}

bool StartTransitionCommand(EventInterpreter&)
{
    return StartScreenTransition(GetGameSystem());
}

bool PrepareScreenTransition(GameSystem& game)
{
    if (game.windowActive != 0 || game.transitionActive != 0) {
        return false;
    }
    // No frame is drawn from here until the transition starts: the snapshot is what it fades from.
    game.drawSuppress = 1;
    CaptureDrawTarget(0, 0, 640, 480, game.snapshotGraphic, 1);
    return true;
}

// A start with no prepare before it captures the snapshot first, as the save command's load does.
// The counter begins at the length the transition command stored.
bool StartScreenTransition(GameSystem& game)
{
    if (game.drawSuppress == 0) {
        PrepareScreenTransition(game);
    }
    if (game.transitionActive != 0) {
        return false;
    }
    // Frames draw again from here, with the transition fading from the snapshot.
    game.drawSuppress = 0;
    game.transitionActive = 1;
    game.transitionCounter = game.transitionTotal;
    return true;
}
