// Map events: making one, choosing its page, starting it, fading it out and its frame.
#include "engine/characters/map_event.h"

#include <algorithm>
#include <utility>

#include "engine/base/system_services.h"
#include "engine/characters/character_placement.h"
#include "engine/characters/character_update.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/page_conditions.h"
#include "engine/characters/passability.h"
#include "engine/map/map_arithmetic.h"

namespace {

// The page's route bits as the character's flags.
void ApplyRouteBits(MapEvent& event, const MoveRoute& route)
{
    // Each flag is set to 0 or 1 from its own bit, so a new page clears the flags its route leaves
    // off.
    event.walkAnim = TestRouteOptionBit(route, RouteOption::WalkAnim) ? 1 : 0;
    event.stepAnim = TestRouteOptionBit(route, RouteOption::StepAnim) ? 1 : 0;
    event.tall = TestRouteOptionBit(route, RouteOption::Tall) ? 1 : 0;
    event.directionFixed = TestRouteOptionBit(route, RouteOption::DirectionFixed) ? 1 : 0;
    event.passThrough = TestRouteOptionBit(route, RouteOption::PassThrough) ? 1 : 0;
    event.routeFlag7 = TestRouteOptionBit(route, RouteOption::Flag7) ? 1 : 0;
    event.onTop = TestRouteOptionBit(route, RouteOption::OnTop) ? 1 : 0;
    event.routeFlag6 = TestRouteOptionBit(route, RouteOption::Flag6) ? 1 : 0;
}

void ApplyPage(MapEvent& event, CurrentMap& map, std::size_t index)
{
    const EventPage& page = event.activePage;
    event.graphicNumber = page.headNumber;
    event.chipName = page.graphicName;
    // Direction and resting pattern change only when the page's value differs from the last
    // page's, so a character a route turned keeps that facing across pages with the same
    // direction; dropping the kept direction stops a later resume from bringing back an older one.
    if (page.direction != event.pageDirection) {
        event.direction = page.direction;
        event.pageDirection = page.direction;
        event.keptDirection = 0;
    }
    if (page.pattern != event.restPattern) {
        event.pattern = page.pattern;
        event.restPattern = page.pattern;
    }
    event.opacity = page.opacity;
    event.pageByte3 = page.pageByte3;
    event.moveType = page.route.setting0;
    event.animSpeed = page.route.setting1;
    event.moveSpeed = page.route.setting2;
    event.moveInterval = page.route.setting3;
    event.route = page.route;
    event.routeIndex = 0;
    event.routeForced = 0;
    // A forced route the new page cut short had put the old page's route aside; kept, the next
    // forced route would give it back at its end.
    event.keptRoute = MoveRoute{};
    event.keptRouteIndex = 0;
    event.countdown = -1;
    event.countdownStart = -1;
    ApplyRouteBits(event, page.route);
    event.triggerKind = page.conditions.triggerKind;
    // A page index beyond pageScripts leaves the event without commands, so RequestEventStart will
    // not ask for a start.
    event.activeCommands = index < event.pageScripts.size() ? event.pageScripts[index] : nullptr;
    event.pageOptions = page.optionBytes;
    event.stepLength = map.links.settings.halfCells == 1 ? 2 : 1;
    // The old interpreter is dropped first, so a parallel page does not carry on the previous
    // page's interpreter.
    event.interpreter.Drop();
    if (event.triggerKind == kTriggerParallel) {
        StartInterpreter(event.interpreter.Ensure(), 0, false);
    }
    // Checking here lets an auto-start or stand-on page ask for its start in the same frame it
    // becomes active.
    CheckEventAutoTriggers(map, event);
}

void ClearPage(MapEvent& event)
{
    event.graphicNumber = -1;
    event.chipName.clear();
    event.moveType = 0;
    // passThrough 1 and triggerKind 0 make a page-less event block nothing and never ask for a
    // start by itself.
    event.passThrough = 1;
    event.routeFlag7 = 0;
    event.triggerKind = 0;
    event.activeCommands = nullptr;
    event.interpreter.Drop();
}

// The shadow figure shows its own graphic while it jumps.
void SwapJumpingShadowFigure(MapEvent& event)
{
    const std::string& standing = SJIS_TEXT("CharaChip\\[NPC]影の者.png");
    const std::string& jumping = SJIS_TEXT("CharaChip\\X[NPC]影の者.png");
    // Called only when stepped is set; each call moves the chip name one way or back, so the
    // standing graphic returns once the jump is over.
    if (event.chipName == standing && IsJumping(event)) {
        event.chipName = jumping;
    } else if (event.chipName == jumping && !IsJumping(event)) {
        event.chipName = standing;
    }
}

void StepFadeOut(MapEvent& event, CurrentMap& map)
{
    if (event.countdownStart == -1 || event.erased != 0) {
        return;
    }
    // The erase comes the frame after the count reaches 0 or less: with a frame factor of 1,
    // countdown 1 becomes 0 and opacity 0, and the next frame erases.
    if (event.countdown < 1) {
        event.erased = 1;
        ChooseActivePage(event, map);
    }
    // A script gives the length: the count saturates and the opacity stays in 0 to 255.
    const std::int64_t countdown = static_cast<std::int64_t>(event.countdown) - map.links.words.frameFactor;
    event.countdown = Saturate32(countdown);
    const std::int64_t start = event.countdownStart == 0 ? 1 : event.countdownStart;
    const std::int64_t opacity = static_cast<std::int64_t>(event.keptOpacity) * event.countdown / start;
    // A negative countdown gives a negative opacity, clamped to 0.
    event.opacity = static_cast<std::int16_t>(std::clamp<std::int64_t>(opacity, 0, 255));
}

void RunParallelPage(MapEvent& event)
{
    if (!event.interpreter.HasInterpreter() || event.countdownStart != -1) {
        return;
    }
    EventInterpreter& interpreter = event.interpreter.Interpreter();
    // Reloading once the interpreter is idle makes a parallel page loop over its commands each
    // time it finishes.
    if (!IsInterpreterBusy(interpreter)) {
        LoadInterpreterCommands(interpreter, event.activeCommands, event.id, -1);
    }
    event.interpreter.Run();
}

}  // namespace

MapEvent ConstructMapEvent(CurrentMap& map, std::int32_t mapNumber, MapEventRecord record)
{
    MapEvent event;
    ConstructMapCharacter(event, map.links.settings);
    event.mapNumber = mapNumber;
    event.record = std::move(record);
    event.pageScripts.reserve(event.record.pages.size());
    for (EventPage& page : event.record.pages) {
        event.pageScripts.push_back(ShareCommands(std::move(page.commands)));
        // A moved-from vector is valid but unspecified, so clear() makes sure the record's pages
        // hold no commands and copies into activePage stay small.
        page.commands.clear();
    }
    event.id = event.record.id;
    event.erased = 0;
    event.startRequest = 0;
    event.passThrough = 1;
    event.activePageIndex = -1;
    event.triggerKind = 0;
    event.countdown = -1;
    event.countdownStart = -1;
    // Placed before the page is chosen, so the auto-trigger check in ChooseActivePage compares the
    // hero with the event's real cell.
    PlaceCharacterAtCell(map, event, event.record.x, event.record.y);
    ChooseActivePage(event, map);
    return event;
}

void ChooseActivePage(MapEvent& event, CurrentMap& map)
{
    std::int32_t chosen = -1;
    if (event.erased == 0 && event.countdownStart == -1) {
        // i-- > 0 walks from the last page to the first without unsigned wrap-around; the first
        // hit is the highest page that holds, and with no pages chosen stays -1.
        for (std::size_t i = event.record.pages.size(); i-- > 0;) {
            if (EvaluatePageConditions(event.record.pages[i].conditions, event.id, map.links.variables)) {
                chosen = static_cast<std::int32_t>(i);
                break;
            }
        }
    }
    // An erased event already cleared has chosen -1 and activePageIndex -1 and returns here, so
    // ClearPage runs once.
    if (chosen == event.activePageIndex) {
        return;
    }
    if (chosen >= 0) {
        // The record's pages hold no commands (they are in pageScripts): the copy is small.
        event.activePage = event.record.pages[static_cast<std::size_t>(chosen)];
    }
    event.activePageIndex = chosen;
    // A request made for the old page is cancelled so it does not start the new one.
    ClearEventStartRequest(event);
    if (chosen >= 0) {
        ApplyPage(event, map, static_cast<std::size_t>(chosen));
    } else if (event.erased == 0 && event.countdownStart != -1 && event.countdown >= 0) {
        // A fade-out under way keeps the look until it has run out; any index but -1 keeps the
        // next choice from returning early.
        event.activePageIndex = 0;
    } else {
        // Erased means no page: nothing drawn, nothing blocked, nothing to run.
        ClearPage(event);
    }
    NoteCharacterMoved(map, event);
}

void UpdateMapEvent(MapEvent& event, CurrentMap& map)
{
    if (event.markHold == 0) {
        // The timer falls by one a frame while the mark is not held and stops at 0.
        event.markTimer = std::max(event.markTimer - 1, 0);
    }
    StepFadeOut(event, map);
    UpdateCharacter(map, event);
    NoteCharacterMoved(map, event);
    if (event.stepped != 0) {
        SwapJumpingShadowFigure(event);
    }
    // Checked every frame, so an auto-start page keeps asking and a stand-on page asks again each
    // frame the hero stands on it.
    CheckEventAutoTriggers(map, event);
    RunParallelPage(event);
}

void RequestEventStart(MapEvent& event)
{
    // This only sets the flag; it stays set until ClearEventStartRequest.
    if (event.activeCommands != nullptr && !event.activeCommands->empty() && event.countdownStart == -1) {
        event.startRequest = 1;
    }
}

void ClearEventStartRequest(MapEvent& event)
{
    event.startRequest = 0;
}

bool IsEventWalkable(const CurrentMap& map, const MapEvent& event)
{
    // A graphic-less event is passable on its own; the map's passability of the cell then decides.
    if (!event.chipName.empty() && event.passThrough == 0) {
        return false;
    }
    return IsMovePassable(map, event.cellX, event.cellY, 0, -1);
}

void CheckEventAutoTriggers(const CurrentMap& map, MapEvent& event)
{
    if (event.triggerKind == kTriggerBumpOrStand) {
        const Hero* hero = map.links.hero;
        if (hero != nullptr && hero->cellX == event.cellX && hero->cellY == event.cellY && !IsJumping(event) &&
            IsEventWalkable(map, event)) {
            RequestEventStart(event);
        }
    } else if (event.triggerKind == kTriggerAutoStart) {
        RequestEventStart(event);
    }
}

void SetEventCountdown(MapEvent& event, CurrentMap& map, std::int32_t frames)
{
    event.countdown = frames;
    event.countdownStart = frames;
    event.keptOpacity = event.opacity;
    // Any other length is counted down by StepFadeOut from the next update on.
    if (frames == 0) {
        event.erased = 1;
        ChooseActivePage(event, map);
    }
}
