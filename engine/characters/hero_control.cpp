// The hero's per-frame control. Every word a script can write (the pull, the velocity, the
// gauge, the auto-scroll, variable 97) is worked in 64 bits and held in 32 where it is stored;
// the values the control makes itself give the same results as plain 32-bit steps.
#include "engine/characters/hero_control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/characters/character_faces.h"
#include "engine/characters/character_update.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_event_start.h"
#include "engine/characters/map_scroll.h"
#include "engine/data/data_file_codec.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/map/map_arithmetic.h"
#include "engine/map/map_words.h"

namespace {

// The gauge's size is this variable plus 1: a value of 4 gives size 5 and a capacity of 900 in
// game mode 0.
constexpr std::int32_t kGaugeVariable = 2000097;  // normal variable 97: the gauge's size
// The gauge ramp never climbs past 30.
constexpr std::int64_t kRampMost = 30;
// Each pull component is clamped to plus or minus 960 in SettlePull.
constexpr std::int64_t kPullMost = 960;
// Each velocity component is clamped to plus or minus 958 every frame.
constexpr std::int64_t kVelocityMost = 958;
// The aim preview limit L is never below 480, whatever the map words say.
constexpr std::int64_t kAimLeast = 480;
// Downward the preview may reach L + 160, but never more than 960.
constexpr std::int64_t kAimDownMost = 960;
constexpr std::int64_t kAimDownExtra = 160;
// Control modes are read from the map words; modes above 3 act like the scripted launch while an
// event runs.
constexpr std::int32_t kControlDrag = 0, kControlScriptedLaunch = 1, kControlCharge = 2, kControlAimOnly = 3;
// Effect list entries are triples (code, x, y); codes from 10000 up to 20000 are sparks, which a
// launch removes.
constexpr std::int32_t kSparkCode = 10000, kSparkEnd = 20000;
constexpr std::int32_t kLaunchMarkBase = 2000000;
// The spark clock runs 0 to 29, or sits at -1 while no sparks are made.
constexpr std::int64_t kSparkCycle = 30;
// 500 per frame fills the charge (capped at 4 by Charge) on the first frame of any event.
constexpr std::int32_t kEventChargePerFrame = 500;
// The hero's afterimage arrays hold 20 slots, newest at 0.
constexpr std::int64_t kAfterimages = 20;

void AddSaturated(std::int32_t& value, std::int64_t add)
{
    value = Saturate32(static_cast<std::int64_t>(value) + add);
}

// One frame's references, built fresh by UpdateHeroControl; limit is replaced each frame from the
// map words.
struct Frame {
    CurrentMap& map;
    Hero& hero;
    MainInterpreter& main;
    MapWords& words;
    HeroControlMemory& memory;
    bool eventRuns;
    std::int64_t limit = kAimLeast;  // L

    // Charge is capped at 4, so c / 4 scales the pull from none (c = 0) to full (c = 4).
    std::int64_t Charge() const { return std::min<std::int64_t>(memory.launchCharge, 4); }  // c
};

// Game mode -1 gets a fixed capacity, modes 0 and 1 scale the size by 180 and 60, and any other
// mode leaves the capacity as it was.
void UpdateGaugeCapacity(Frame& f)
{
    const std::int64_t size = static_cast<std::int64_t>(f.map.links.variables.GetVariable(kGaugeVariable)) + 1;
    switch (f.main.gameMode) {
    case -1: f.main.gaugeCapacity = 100000; break;
    case 0: f.main.gaugeCapacity = Saturate32(size * 180); break;
    case 1: f.main.gaugeCapacity = Saturate32(size * 60); break;
    default: break;
    }
}

void UpdateGauge(Frame& f, bool decideHeld)
{
    MainInterpreter& m = f.main;
    const std::int64_t ramp = m.gaugeRamp;
    // Gauge mode 1 cycles the count modulo the capacity and keeps the gauge lit: with capacity 60,
    // used 59 becomes 0.
    if (m.gaugeMode == 1) {
        m.gaugeActive = 0;
        m.gaugeLit = 1;
        // A gauge of no size has nothing to go round: the count stays where it is.
        if (m.gaugeCapacity != 0) {
            m.gaugeUsed = Saturate32((static_cast<std::int64_t>(m.gaugeUsed) + 1) % m.gaugeCapacity);
        }
        m.gaugeRamp = Saturate32(std::min(ramp + 1, kRampMost));
        return;
    }
    // While decide is held and the gauge is ready, enabled and no event runs, the count rises;
    // reaching the capacity makes it not ready until it drains.
    if (!f.eventRuns && decideHeld && m.gaugeReady == 1 && m.gaugeEnable == 1) {
        m.gaugeActive = 1;
        m.gaugeRamp = Saturate32(std::min(ramp + 1, kRampMost));
        m.gaugeLit = 1;
        AddSaturated(m.gaugeUsed, 1);
        AddSaturated(m.secondGaugeCounter, 1);
        if (m.gaugeUsed >= m.gaugeCapacity) {
            m.gaugeReady = 0;
            m.gaugeActive = 0;
        }
        return;
    }
    m.gaugeActive = 0;
    m.gaugeUsed = Saturate32(std::max<std::int64_t>(static_cast<std::int64_t>(m.gaugeUsed) - 1, 0));
    // The gauge becomes ready again only below half: with capacity 180 that is at used 89.
    if (static_cast<std::int64_t>(m.gaugeUsed) * 2 < m.gaugeCapacity) {
        m.gaugeReady = 1;
    }
    m.gaugeRamp = Saturate32(std::max<std::int64_t>(ramp - 1, 0));
    // The gauge goes dark only once the ramp has fallen back to 0.
    if (m.gaugeRamp < 1) {
        m.gaugeLit = 0;
    }
}

// The velocity a pull adds, one axis: -pull x 5 / 3 x c / 4, each step truncating.
std::int64_t PullVelocity(std::int64_t pull, std::int64_t c)
{
    // Example: pull 300 at c = 4 gives -1500 / 3 = -500, then *4 / 4 = -500; at c = 1 it gives
    // -500 / 4 = -125.
    return -pull * 5 / 3 * c / 4;
}

std::int32_t ClampAimX(const Frame& f, std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp(v, -f.limit, f.limit));
}

std::int32_t ClampAimY(const Frame& f, std::int64_t v)
{
    // Example: L = 480 allows -480 to 640; L = 900 allows -900 to 960.
    return static_cast<std::int32_t>(std::clamp(v, -f.limit, std::min(f.limit + kAimDownExtra, kAimDownMost)));
}

std::int32_t TruncatedPlace(std::int32_t precise, double offset)
{
    const double v = static_cast<double>(precise) + offset;
    // The double is clamped before the conversion to int64, since converting an out-of-range
    // double is undefined in C++; the result is then held to 32 bits.
    return Saturate32(static_cast<std::int64_t>(std::clamp(v, -9.0e18, 9.0e18)));
}

void RemoveSparks(std::vector<std::int32_t>& list)
{
    // Triples are compacted in place, keeping their order; the final resize also drops a trailing
    // partial triple when the size is not a multiple of 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        if (list[i] >= kSparkCode && list[i] < kSparkEnd) {
            continue;
        }
        list[kept] = list[i];
        list[kept + 1] = list[i + 1];
        list[kept + 2] = list[i + 2];
        kept += 3;
    }
    list.resize(kept);
}

void Launch(Frame& f, std::int64_t power)
{
    Hero& hero = f.hero;
    const std::int64_t pairA = hero.pairA;
    const std::int64_t pairB = hero.pairB;
    const std::int64_t c = f.Charge();
    // The angle is in ten-thousandths of a radian, and negatives are wrapped by 62831: pairA 0,
    // pairB -100 gives -31415, so 31416.
    std::int64_t a = static_cast<std::int64_t>(-std::atan2(static_cast<double>(pairA), static_cast<double>(pairB)) * 10000.0);
    if (a < 0) {
        a += 62831;
    }
    // The hero is pushed against the pull, scaled by the charge held before it is reset below.
    AddSaturated(hero.velocityX, PullVelocity(pairA, c));
    AddSaturated(hero.velocityY, PullVelocity(pairB, c));
    hero.pairA = 0;
    hero.pairB = 0;
    RemoveSparks(hero.effectList);
    // Example: power 3, a 31416 gives 2331416, which is cut to 2331400, so the angle's last two
    // digits are lost in the mark.
    const std::int64_t code = (power * 100000 + std::min<std::int64_t>(a, 99999) + kLaunchMarkBase) / 100 * 100;
    const double angle = static_cast<double>(a) / 1000.0;
    hero.effectList.push_back(static_cast<std::int32_t>(code));
    // The mark's triple is its code, then the hero's position offset by 64 precise units along the
    // sine and cosine of angle.
    hero.effectList.push_back(TruncatedPlace(hero.preciseX, std::sin(angle) * 64.0));
    hero.effectList.push_back(TruncatedPlace(hero.preciseY, std::cos(angle) * 64.0));
    f.memory.launchCharge = 0;
}

void PullAndLaunch(Frame& f, const HeroControlInput& input)
{
    Hero& hero = f.hero;
    const std::int32_t mode = f.words.controlMode;
    const std::int64_t pairA = hero.pairA;
    const std::int64_t pairB = hero.pairB;
    const bool pulled = pairA != 0 || pairB != 0;
    // While an event runs, charge mode only adds charge; scripted modes fire the held pull with
    // power (|A| + |B|) * 2 / 64, so A 200, B -120 gives 10, clamped to 9.
    if (f.eventRuns && mode != kControlAimOnly) {
        if (mode == kControlCharge) {
            AddSaturated(f.memory.launchCharge, 1);
        } else if ((mode == kControlScriptedLaunch || mode > kControlAimOnly) && pulled) {
            Launch(f, std::clamp<std::int64_t>((Abs64(pairA) + Abs64(pairB)) * 2 / 64, 1, 9));
        }
        return;
    }
    // Without an event, only drag and aim-only modes read the mouse.
    if (mode != kControlDrag && mode != kControlAimOnly) {
        return;
    }
    if (input.mouseLeft) {
        const std::int64_t k = DragScale(f.main.dragSensitivity);
        // The mouse movement is scaled by k percent: dx 12 at sensitivity 60 (k 160) adds 19.
        hero.pairA = Saturate32(pairA + static_cast<std::int64_t>(input.mouseDX) * k / 100);
        hero.pairB = Saturate32(pairB + static_cast<std::int64_t>(input.mouseDY) * k / 100);
        const std::int64_t c = f.Charge();
        // The preview is the velocity the pull would add plus the current velocity, clamped to the
        // aim box.
        f.main.aimPreviewX = ClampAimX(f, PullVelocity(hero.pairA, c) + hero.velocityX);
        f.main.aimPreviewY = ClampAimY(f, PullVelocity(hero.pairB, c) + hero.velocityY);
        f.main.aimingFlag = 1;
        AddSaturated(f.memory.launchCharge, 1);
        return;
    }
    // Releasing the button launches only in drag mode, with power max(|A|, |B|) * 8 / 10 / 64: a
    // largest component of 400 gives 5.
    if (mode == kControlDrag && pulled) {
        Launch(f, std::clamp<std::int64_t>(std::max(Abs64(pairA), Abs64(pairB)) * 8 / 10 / 64, 1, 9));
    }
}

// This runs after PullAndLaunch each frame; with no event running the control mode is forced back
// to drag, so a script's mode lasts only while an event runs.
void SettlePull(Frame& f)
{
    Hero& hero = f.hero;
    if (f.eventRuns && f.words.controlMode == kControlDrag) {
        hero.pairA = 0;
        hero.pairB = 0;
    }
    if (!f.eventRuns) {
        f.words.controlMode = kControlDrag;
    }
    hero.pairA = static_cast<std::int32_t>(std::clamp<std::int64_t>(hero.pairA, -kPullMost, kPullMost));
    hero.pairB = static_cast<std::int32_t>(std::clamp<std::int64_t>(hero.pairB, -kPullMost, kPullMost));
    const std::int64_t c = f.Charge();
    // The charged pull published here is what Sparks reads to decide whether to make sparks and
    // where.
    f.words.chargedPullX = static_cast<std::int32_t>(static_cast<std::int64_t>(hero.pairA) * c / 4);
    f.words.chargedPullY = static_cast<std::int32_t>(static_cast<std::int64_t>(hero.pairB) * c / 4);
}

void Sparks(Frame& f)
{
    Hero& hero = f.hero;
    const std::int64_t cx = f.words.chargedPullX;
    const std::int64_t cy = f.words.chargedPullY;
    if (f.words.controlMode == kControlAimOnly || (cx == 0 && cy == 0)) {
        hero.sparkClock = -1;
        return;
    }
    hero.sparkClock = static_cast<std::int32_t>((static_cast<std::int64_t>(hero.sparkClock) + 1) % kSparkCycle);
    // A stronger pull sparks more often: |A| + |B| = 900 gives 380 / 128 = 2, so a spark every
    // second frame.
    const std::int64_t n =
        std::clamp<std::int64_t>((1280 - Abs64(hero.pairA) - Abs64(hero.pairB)) / 128, 1, 5);
    // Coming from -1, the clock's first value is 0, so the first charged frame always sparks.
    if (hero.sparkClock % n != 0) {
        return;
    }
    // Each spark lands ahead of the hero along the charged pull, at a random multiple (this random
    // value mod 200, plus 100) of a tenth of it.
    const std::int64_t rx = CRuntimeRand() % 200 + 100;
    const std::int64_t ry = CRuntimeRand() % 200 + 100;
    hero.effectList.push_back(kSparkCode);
    hero.effectList.push_back(Saturate32(hero.preciseX + rx * cx / 10));
    hero.effectList.push_back(Saturate32(hero.preciseY + ry * cy / 10));
}

void FaceByVelocity(Hero& hero)
{
    const std::int64_t vx = hero.velocityX;
    const std::int64_t vy = hero.velocityY;
    const std::int64_t ax = Abs64(vx);
    const std::int64_t ay = Abs64(vy);
    // steep means |vy| is at least 0.4 |vx|, diagonal means |vx| is at least 0.4 |vy|; when both
    // hold the diagonal wins.
    const bool steep = 2 * ax <= 5 * ay;
    const bool diagonal = 5 * ax >= 2 * ay;
    // Examples: (10, -3) faces right, (10, -10) up-right, (2, -10) up; zero velocity falls through
    // to down-right.
    if (vx >= 0) {
        if (!steep) {
            FaceRight(hero);
        } else if (vy < 0) {
            diagonal ? FaceUpRight(hero) : FaceUp(hero);
        } else {
            diagonal ? FaceDownRight(hero) : FaceDown(hero);
        }
    } else if (!steep) {
        FaceLeft(hero);
    } else if (vy < 0) {
        diagonal ? FaceUpLeft(hero) : FaceUp(hero);
    } else {
        diagonal ? FaceDownLeft(hero) : FaceDown(hero);
    }
}

bool IsStepDirection(std::int32_t d)
{
    return d >= 1 && d <= 9 && d != 5;
}

void FollowWithCamera(Frame& f, std::int64_t beforeX, std::int64_t beforeY)
{
    CurrentMap& map = f.map;
    const Hero& hero = f.hero;
    const std::int64_t tile = MapTileSize(map);
    const std::int64_t dx = static_cast<std::int64_t>(hero.preciseX) - beforeX;
    const std::int64_t dy = static_cast<std::int64_t>(hero.preciseY) - beforeY;
    const auto distance = [](std::int64_t v) { return Saturate32(Abs64(v)); };
    // The camera scrolls by the move's own distance, and only once the hero has crossed the
    // screen's centre in the direction of motion (1280 * tile across, 960 * tile down).
    if (dy > 0 && static_cast<std::int64_t>(hero.preciseY) - map.scrollY > 960 * tile) {
        ScrollDown(map, distance(dy));
    }
    if (dx < 0 && static_cast<std::int64_t>(hero.preciseX) - map.scrollX < 1280 * tile) {
        ScrollLeft(map, distance(dx));
    }
    if (dx > 0 && static_cast<std::int64_t>(hero.preciseX) - map.scrollX > 1280 * tile) {
        ScrollRight(map, distance(dx));
    }
    if (dy < 0 && static_cast<std::int64_t>(hero.preciseY) - map.scrollY < 960 * tile) {
        ScrollUp(map, distance(dy));
    }
}

void RecordAfterimage(Frame& f)
{
    Hero& hero = f.hero;
    // Every slot shifts one place older and the oldest is dropped before slot 0 takes the current
    // position.
    for (std::int64_t i = kAfterimages - 1; i > 0; --i) {
        hero.trailX[i] = hero.trailX[i - 1];
        hero.trailY[i] = hero.trailY[i - 1];
        hero.trailCell[i] = hero.trailCell[i - 1];
    }
    f.memory.parity = f.memory.parity != 0 ? 0 : 1;
    hero.trailX[0] = hero.preciseX;
    hero.trailY[0] = hero.preciseY;
    // Parity toggles every frame, so consecutive afterimages alternate between cell + 100 and cell
    // + 200.
    hero.trailCell[0] = Saturate32(AfterimageCell(hero.direction, hero.pattern) + f.memory.parity * 100 + 100);
}

}  // namespace

std::int64_t DragScale(std::int64_t sensitivity)
{
    // Examples: sensitivity 50 gives 100, 40 gives 86, 0 gives 30, 60 gives 160, and 100 gives
    // 400.
    std::int64_t k = 100;
    if (sensitivity < 50) {
        k = 100 - (50 - sensitivity) * 14 / 10;
    } else if (sensitivity > 50) {
        k = (sensitivity - 50) * 6 + 100;
    }
    return std::clamp<std::int64_t>(k, 30, 400);
}

std::int64_t AfterimageCell(std::int64_t d, std::int64_t pattern)
{
    // Examples: direction 2 gives pattern + 1, 4 gives pattern + 7, 1 gives pattern + 4, 7 gives
    // pattern + 16.
    if (d % 2 == 0) {
        return (d - 2) / 2 * 6 + pattern + 1;
    }
    if (d < 5) {
        return (d - 1) / 2 * 6 + pattern + 4;
    }
    return (d - 3) / 2 * 6 + pattern + 4;
}

void UpdateHeroControl(CurrentMap& map, Hero& hero, const HeroControlInput& input, HeroControlMemory& memory)
{
    Frame f{map, hero, map.links.mainInterpreter, map.links.mapWords, memory,
            IsInterpreterBusy(map.links.mainInterpreter)};
    MainInterpreter& main = f.main;
    MapWords& words = f.words;

    // Pass-through is forced on every frame, whatever a script set.
    hero.passThrough = 1;
    if (f.eventRuns) {
        AddSaturated(memory.launchCharge, kEventChargePerFrame);
    }
    UpdateGaugeCapacity(f);
    UpdateGauge(f, input.decideHeld);
    main.aimPreviewX = 0;
    main.aimPreviewY = 0;
    main.aimingFlag = 0;
    // L comes from the map words, raised to at least 480, before any preview is clamped.
    f.limit = std::max<std::int64_t>(words.aimPreviewLimit, kAimLeast);

    if (!f.eventRuns || main.allowMovement != 0) {
        // A landed hero has its vertical velocity set to 1 instead of gaining gravity.
        if (words.landed != 0) {
            hero.velocityY = 1;
        } else {
            AddSaturated(hero.velocityY, main.heroGravity);
        }
        PullAndLaunch(f, input);
    }
    SettlePull(f);
    Sparks(f);

    // The clamp runs after any launch, so no launch can exceed 958 on either axis.
    hero.velocityX = static_cast<std::int32_t>(std::clamp<std::int64_t>(hero.velocityX, -kVelocityMost, kVelocityMost));
    hero.velocityY = static_cast<std::int32_t>(std::clamp<std::int64_t>(hero.velocityY, -kVelocityMost, kVelocityMost));
    // With no aim drawn this frame, the preview shows the current velocity instead.
    if (!f.eventRuns && main.aimingFlag == 0) {
        main.aimPreviewX = ClampAimX(f, hero.velocityX);
        main.aimPreviewY = ClampAimY(f, hero.velocityY);
    }
    FaceByVelocity(hero);
    if (hero.shownShadow != main.shadowValue) {
        // An empty option list is given one entry first, so index 0 exists to write.
        if (hero.pageOptions.empty()) {
            hero.pageOptions.push_back(0);
        }
        hero.pageOptions[0] = static_cast<std::uint8_t>(main.shadowValue & 0xFF);
    }

    // A step starts only from the cell's origin; the free motion below then works the cell out of
    // the position again, so the step turns the hero and feeds the trail.
    if (!UpdateMovingFlag(map, hero) && !f.eventRuns && hero.routeForced == 0 && words.windowActive == 0 &&
        words.transitionHolds == 0 && IsStepDirection(input.dir8)) {
        // A held left button is passed as dragging, so cell steps then ignore passability and keep
        // only the map bounds.
        HeroStep(map, hero, input.dir8, hero.directionFixed == 0, input.mouseLeft);
    }

    const std::int64_t beforeX = hero.preciseX;
    std::int64_t beforeY = hero.preciseY;
    UpdateCharacter(map, hero);
    if (words.landed != 0) {
        // On landing the recorded start is lowered by 2, so a downward move of up to 2 units does
        // not scroll the camera down.
        beforeY += 2;
    }
    if (words.autoScroll == 0 && main.cameraLock == 0) {
        FollowWithCamera(f, beforeX, beforeY);
    }
    // Auto-scroll moves the view by its own value each frame (positive to the right, negative to
    // the left by its size), and not while an event runs.
    if (words.autoScroll != 0 && !f.eventRuns) {
        if (words.autoScroll > 0) {
            ScrollRight(map, words.autoScroll);
        } else {
            ScrollLeft(map, Saturate32(-static_cast<std::int64_t>(words.autoScroll)));
        }
    }
    hero.animTimer += 1.0;
    // Event starts are checked after the motion, and the afterimage is recorded last, so both use
    // the frame's final position.
    CheckHeroEventStart(map, hero, input.confirmPressed);
    RecordAfterimage(f);
}
