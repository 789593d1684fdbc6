// Touch starts and the lock-on mark around the hero.
#include "engine/characters/hero_event_start.h"

#include <algorithm>
#include <cstdint>

#include "engine/characters/character_screen.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/map/map_arithmetic.h"

namespace {

// A lock-on mark's timer counts up to 15 frames while its event stays in reach.
constexpr std::int32_t kMarkTimerMost = 15;

// Screen offsets of the touch box and of the lock-on reach (sprite against sprite, pixels).
constexpr std::int64_t kTouchLeft = -20, kTouchRight = 13, kTouchBottom = 25;
constexpr std::int64_t kTouchTopTall = -43, kTouchTop = -27;
// The lock-on reach box is much wider than the touch box, about 100 pixels either side.
constexpr std::int64_t kReachLeft = -100, kReachRight = 93, kReachTop = -47, kReachBottom = 85;

void MarkStarted(MapEvent& event)
{
    RequestEventStart(event);
    event.startedMark = 1;
    event.touchCounter = Saturate32(static_cast<std::int64_t>(event.touchCounter) + 1);
}

}  // namespace

bool CheckHeroEventStart(CurrentMap& map, const Hero& hero, bool confirm)
{
    for (MapEvent& event : map.events) {
        // Every hold flag is cleared first, even when an event is running and nothing else is
        // checked.
        event.markHold = 0;
    }
    if (IsInterpreterBusy(map.links.mainInterpreter)) {
        return false;
    }
    MapWords& words = map.links.mapWords;
    words.nearEvent = 0;
    const std::int64_t heroX = GetCharacterScreenX(map, hero);
    const std::int64_t heroY = GetCharacterScreenY(map, hero);
    bool started = false;
    for (MapEvent& event : map.events) {
        if (event.triggerKind != kTriggerBump && event.triggerKind != kTriggerBumpOrStand) {
            continue;
        }
        const std::int64_t dx = GetCharacterScreenX(map, event) - heroX;
        const std::int64_t dy = GetCharacterScreenY(map, event) - heroY;
        // Events with routeFlag6 clear start on touch; the others are only marked while in reach
        // and start on confirm.
        if (event.routeFlag6 == 0) {
            const std::int64_t top = event.tall != 0 ? kTouchTopTall : kTouchTop;
            if (event.countdownStart == -1 && dx >= kTouchLeft && dx < kTouchRight && dy >= top && dy < kTouchBottom) {
                // startedMark lets an event start only once per entry into the box; it and the
                // counter are reset once the event leaves the box or its countdown start is no
                // longer -1.
                if (event.startedMark == 0) {
                    MarkStarted(event);
                    started = true;
                }
            } else {
                event.startedMark = 0;
                event.touchCounter = 0;
            }
        } else if (dx >= kReachLeft && dx < kReachRight && dy >= kReachTop && dy < kReachBottom) {
            event.markHold = 1;
            words.nearEvent = 1;
            event.markTimer = std::min(event.markTimer + 1, kMarkTimerMost);
            // Confirm starts a reached event on every frame it is pressed, with no once-per-entry
            // guard.
            if (confirm) {
                MarkStarted(event);
                started = true;
            }
        }
    }
    return started;
}
