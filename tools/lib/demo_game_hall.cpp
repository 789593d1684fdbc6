// The demo game's hall.
#include "tools/lib/demo_game_hall.h"

#include <string>
#include <vector>

#include "platform/text/sjis_text.h"
#include "tools/lib/demo_game_doors.h"
#include "tools/lib/demo_game_hall_sounds.h"
#include "tools/lib/demo_game_images.h"
#include "tools/lib/demo_game_pictures.h"
#include "tools/lib/demo_game_points.h"
#include "tools/lib/demo_game_script.h"
#include "tools/lib/demo_game_writer.h"

namespace toolkit {
namespace {

using namespace demo_script;

constexpr int kStillSpacing = 72;

// Each tint level is raised by 100 so that -100..100 fits one byte, and red, green and blue go in
// bytes 0, 1 and 2. For {-30, -20, 20} that is 70 | 80 << 8 | 120 << 16, which is 7884870.
std::int32_t PackedTone()
{
    return (kDemoHallTone[0] + 100) | (kDemoHallTone[1] + 100) << 8 | (kDemoHallTone[2] + 100) << 16;
}

// The text holds the round variable's code rather than a number. Indent 0 is used before the loop
// and indent 1 inside it.
EventCommand RoundText(std::uint8_t indent)
{
    return PictureCommand(kShowPicture, kFromText, kTopLeft, kDemoHallTextPicture, kDemoHallTextX, kDemoHallTextY, {},
                          SJIS_TEXT("広間の出し物 ") + NormalCode(kDemoHallRoundVariable), indent);
}

// Commands run in this order: the tint, the bell, the pictures when asked for, then the endless
// round loop. Without pictures, a round still has its counter step and its two waits.
std::vector<EventCommand> ShowCommands(bool withPictures)
{
    std::vector<EventCommand> commands = {Command({code::kScreenTone, PackedTone(), kDemoHallToneFrames}),
                                          Command({code::kSound, PlayEffect(kDemoBellEffectId), 0, 0})};
    // The still pictures take the numbers from just after the text picture up to
    // kDemoHallFirstPicture + kDemoHallPictureCount - 1. i counts them from 0, and even ones use
    // the keyed image while odd ones use the alpha image.
    const int firstStill = kDemoHallTextPicture + 1;
    if (withPictures) {
        for (int n = firstStill; n < kDemoHallFirstPicture + kDemoHallPictureCount; ++n) {
            const int i = n - firstStill;
            const char* image = i % 2 == 0 ? kDemoKeyedPicture : kDemoAlphaPicture;
            // x is 40 + i * kStillSpacing, so the stills sit at 40, 112, 184 and so on.
            commands.push_back(PictureCommand(kShowPicture, kFromFile, kTopLeft, n, 40 + i * kStillSpacing, kDemoHallStillY,
                                              {.alpha = 200}, image));
        }
        commands.push_back(PictureCommand(kShowPicture, kFromFile, kCentre, kDemoHallMovingPicture, kDemoHallMovingX,
                                          kDemoHallMovingY, {}, kDemoKeyedPicture));
        commands.push_back(RoundText(0));
    }
    // Round after round, for as long as the hall is the map.
    commands.push_back(Command({code::kLoopStart}));
    // The counter steps at the start of each round, so the first count shown inside the loop is
    // one above the one shown before it.
    commands.push_back(AddOneToNormal(kDemoHallRoundVariable, 1));
    if (withPictures) {
        commands.push_back(RoundText(1));
        // The outward move sets the far x, the faded opacity and angle 1800 over
        // kDemoHallMoveFrames.
        commands.push_back(PictureCommand(kMovePicture, kFromFile, kCentre, kDemoHallMovingPicture, kDemoHallMovingFarX,
                                          kDemoHallMovingY,
                                          {.frames = kDemoHallMoveFrames, .alpha = kDemoHallFadedOpacity, .angle = 1800}, "",
                                          1));
    }
    // The wait matches the move's length, so the return move starts only once the outward one has
    // had its frames. It stays even without pictures to keep each round at 2 *
    // kDemoHallMoveFrames.
    commands.push_back(Command({code::kWaitFrames, kDemoHallMoveFrames}, {}, 1));
    if (withPictures) {
        commands.push_back(PictureCommand(kMovePicture, kFromFile, kCentre, kDemoHallMovingPicture, kDemoHallMovingX,
                                          kDemoHallMovingY, {.frames = kDemoHallMoveFrames}, "", 1));
    }
    commands.push_back(Command({code::kWaitFrames, kDemoHallMoveFrames}, {}, 1));
    commands.push_back(Command({code::kLoopEnd}));
    return commands;
}

MapEventRecord Show(bool withPictures)
{
    // The page is parallel, so the show runs alongside the hero's play for as long as the hall is
    // loaded.
    EventPage page = Page(-1, "", kParallel);
    SetCommands(page, ShowCommands(withPictures));
    return Event(kDemoHallShowEvent, "show", 1, 1, {page});
}

// Where the crowd stands: seven on each upper platform (row 9), six on the lower one (row 17), all
// above the heights the throws to the sign and over the wall take.
std::vector<std::pair<int, int>> CrowdCells()
{
    // The platforms are filled on rows 10 and 18, so rows 9 and 17 stand on them. 4..16 and 21..33
    // by 2 give seven cells each, and 4..14 gives six, 20 in all.
    std::vector<std::pair<int, int>> cells;
    for (int x = 4; x <= 16; x += 2) cells.emplace_back(x, 9);
    for (int x = 21; x <= 33; x += 2) cells.emplace_back(x, 9);
    for (int x = 4; x <= 14; x += 2) cells.emplace_back(x, 17);
    return cells;
}

MapEventRecord CrowdMember(int index, int x, int y)
{
    // Every third member (index 2, 5, 8 and so on) uses the hero's second sheet. Even members face
    // direction 2 and odd ones face 6.
    EventPage page = Page(-1, index % 3 == 2 ? kDemoHeroSheetB : kDemoWalkerSheet, kNoTrigger);
    page.direction = static_cast<std::uint8_t>(index % 2 == 0 ? 2 : 6);
    if (index % 2 == 1) {
        // A step right, a rest, a step back, a rest; a step it cannot make is skipped.
        page.route.setting0 = 1;
        page.route.setting3 = 0;
        page.route.setting5 = 3;
        // The route's numbers follow the code comment above them: 2 is a step right, 1 a step
        // left, and 47 with 40 is the rest.
        const RouteCommand right{2, {}, ""};
        const RouteCommand left{1, {}, ""};
        const RouteCommand rest{47, {40}, ""};
        page.route.commands = {right, rest, left, rest};
    }
    SetCommands(page, {});
    // Ids run on from kDemoHallCrowdFirstEvent in crowd order, and names are "crowd 0", "crowd 1"
    // and so on.
    return Event(kDemoHallCrowdFirstEvent + index, "crowd " + std::to_string(index), x, y, {page});
}

}  // namespace

MapData DemoHallMap(bool withPictures)
{
    MapData map;
    map.header.name = "Hall";
    map.header.tilesetNumber = 0;
    map.header.width = kHallWidth;
    map.header.height = kHallHeight;
    // The tile layers must be sized before any FillTiles call writes into them.
    ResizeMapTiles(map, true, 0, 0);
    // FillTiles takes the layer, the corners (x0, y0) and (x1, y1) inclusive, and then the chip.
    // This fills everything below the walk row as ground.
    FillTiles(map, 0, 0, kDemoHallWalkRow + 1, kHallWidth - 1, kHallHeight - 1, kFieldWallChip);
    // The walls left of the door column and right of the save point's column bound the walkable
    // span to the columns from the door to the save point.
    FillTiles(map, 0, 0, 0, kDemoHallDoorX - 1, kHallHeight - 1, kFieldWallChip);
    FillTiles(map, 0, kDemoSavePointX + 1, 0, kHallWidth - 1, kHallHeight - 1, kFieldWallChip);
    // The wall is two columns wide and kDemoHallWallHeight rows tall, standing on the walk row.
    FillTiles(map, 0, kDemoHallWallX, kDemoHallWalkRow + 1 - kDemoHallWallHeight, kDemoHallWallX + 1, kDemoHallWalkRow,
              kFieldWallChip);
    FillTiles(map, 0, 3, 10, 16, 10, kFieldPlatformChip);
    FillTiles(map, 0, 20, 10, 33, 10, kFieldPlatformChip);
    FillTiles(map, 0, 3, 18, 15, 18, kFieldPlatformChip);
    // The door's foot, and the posts the sign and the save point stand on.
    FillTiles(map, 1, kDemoHallDoorX, kDemoHallWalkRow, kDemoHallDoorX, kDemoHallWalkRow, kFieldDoorChip);
    FillTiles(map, 1, kDemoSignX, kDemoHallWalkRow, kDemoSignX, kDemoHallWalkRow, kFieldTrunkChip);
    FillTiles(map, 1, kDemoSavePointX, kDemoHallWalkRow, kDemoSavePointX, kDemoHallWalkRow, kFieldTrunkChip);
    // A tree on the wall.
    FillTiles(map, 1, kDemoHallWallX + 1, 16, kDemoHallWallX + 1, kDemoHallWalkRow - kDemoHallWallHeight, kFieldTrunkChip);
    FillTiles(map, 2, kDemoHallWallX - 1, 13, kDemoHallWallX + 3, 15, kFieldTreeTopChip);
    map.events = {DemoHallDoor(), DemoSign(), DemoSavePoint(), Show(withPictures)};
    const std::vector<std::pair<int, int>> cells = CrowdCells();
    // Both bounds hold, so a count above the 20 cells places only 20 members.
    for (int i = 0; i < kDemoHallCrowdCount && i < static_cast<int>(cells.size()); ++i) {
        map.events.push_back(CrowdMember(i, cells[static_cast<std::size_t>(i)].first, cells[static_cast<std::size_t>(i)].second));
    }
    map.events.push_back(DemoSavePointWatch());
    // The count is set after every event, the watch included, has been pushed.
    map.header.eventCount = static_cast<std::int32_t>(map.events.size());
    // Every event's id is registered as in use, so the map's id table agrees with its event list.
    for (const MapEventRecord& record : map.events) {
        MarkEventIdInUse(map, record.id, true);
    }
    return map;
}

}  // namespace toolkit
