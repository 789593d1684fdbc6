// The demo game's doors.
#include "tools/lib/demo_game_doors.h"

#include <vector>

#include "tools/lib/demo_game_writer.h"
#include "tools/lib/demo_game_script.h"

namespace toolkit {
namespace {

using namespace demo_script;

constexpr std::int32_t kPlainFade = -1;
constexpr std::int32_t kTheHero = -1;
// The screen tone command's packed levels: each level + 100 in a byte (red, green, blue).
constexpr std::int32_t kNeutralTone = 100 | 100 << 8 | 100 << 16;

// Set the fade, keep the screen as it is, send the hero, then let the new map fade in over it.
// `onArrival` runs on the new map, before the fade starts (the old map's events are gone then,
// so none of them undoes it).
std::vector<EventCommand> Transfer(int map, int x, int y, std::vector<EventCommand> onArrival)
{
    std::vector<EventCommand> commands = {Command({code::kSetTransition, kPlainFade, kDemoDoorFadeFrames}),
                                          Command({code::kPrepareTransition}),
                                          Command({code::kPlaceCharacter, kTheHero, x, y, map})};
    for (EventCommand& command : onArrival) {
        commands.push_back(std::move(command));
    }
    commands.push_back(Command({code::kStartTransition}));
    return commands;
}

}  // namespace

MapEventRecord DemoFieldDoor()
{
    EventPage page = Page(kFieldDoorChip, "", kBump);
    SetCommands(page, Transfer(kDemoHallMap, kDemoHallArrivalX, kDemoHallArrivalY, {}));
    return Event(kDemoFieldDoorEvent, "door to the hall", kDemoFieldDoorX, kDemoFieldDoorY, {page});
}

MapEventRecord DemoHallDoor()
{
    std::vector<EventCommand> tidy;
    for (int n = kDemoHallFirstPicture; n < kDemoHallFirstPicture + kDemoHallPictureCount; ++n) {
        tidy.push_back(ErasePicture(n));
    }
    tidy.push_back(Command({code::kScreenTone, kNeutralTone, 0}));
    EventPage page = Page(kFieldDoorChip, "", kBump);
    SetCommands(page, Transfer(kDemoStartMap, kDemoFieldArrivalX, kDemoFieldArrivalY, std::move(tidy)));
    return Event(kDemoHallDoorEvent, "door to the field", kDemoHallDoorX, kDemoHallDoorY, {page});
}

}  // namespace toolkit
