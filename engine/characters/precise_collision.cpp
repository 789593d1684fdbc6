// The pixel-precise collision of the player's free motion.
#include "engine/characters/precise_collision.h"

#include <algorithm>
#include <limits>

#include "engine/characters/current_map.h"
#include "engine/characters/passability.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/map/map_arithmetic.h"

namespace {

// Where a blocked chip throws the position back, in precise units.
constexpr std::int64_t kBounceInset = 1152;
constexpr std::int64_t kSideInset = 192;
constexpr std::int64_t kCeilingDrop = 320;
// The floor lift is taken off a mirrored floor bounce, and the ceiling drop is added when moving
// up or standing still.
constexpr std::int64_t kFloorLift = 32;
// The ceiling margin widens the upward test: a position moving up already counts against the cell
// above while its offset in the cell is below u / 2 + 768.
constexpr std::int64_t kCeilingMargin = 768;
// A step longer than this in one frame is taken back from the history.
constexpr std::int64_t kLongestStep = 960;
// Below these vertical speeds a bounce stops, and takes half the horizontal speed.
constexpr std::int64_t kStopSpeed = 90;
constexpr std::int64_t kSlideSpeed = 130;

// A candidate outcome of one step. Landed is set when a floor bounce leaves the vertical speed at
// 0.
struct Motion {
    std::int64_t x = 0, y = 0, vx = 0, vy = 0;
    bool landed = false;
};

// Inside: the position's own cell is blocked or a flagged event is near. SideX and sideY: the
// neighbour in the direction of motion on that axis is blocked and the position is past the half
// of its cell toward it.
struct Probe {
    bool inside = false;
    bool sideX = false;
    bool sideY = false;
    bool eventInvolved = false;

    bool Any() const { return inside || sideX || sideY; }
};

std::int64_t Sign(std::int64_t v)
{
    // Zero counts as positive, so a still body probes to the right and downward.
    return v >= 0 ? 1 : -1;
}

std::int64_t Abs(std::int64_t v)
{
    return v < 0 ? -v : v;
}

bool Blocked(const CurrentMap& map, std::int64_t cx, std::int64_t cy)
{
    // Only layer 0 is tested. A -1 from GetChipAt gives flag 0, so cells with no chip are never
    // blocked.
    const std::uint8_t f = ChipFlag(map, GetChipAt(map, cx, cy, 0));
    return (f & kChipDirectionBits) == kChipDirectionBits;
}

// A map event with route flag 7 within one cell of the position.
bool EventNear(const CurrentMap& map, std::int64_t x, std::int64_t y)
{
    const std::int64_t u = CellUnits(map);
    for (const MapEvent& event : map.events) {
        // Each axis compares the event's position against the given position moved back by half a
        // cell, with a window of one cell either way.
        if (event.routeFlag7 != 0 && Abs(event.preciseY - y + u / 2) < u && Abs(event.preciseX - x + u / 2) < u) {
            return true;
        }
    }
    return false;
}

Probe Test(const CurrentMap& map, const Motion& m)
{
    const std::int64_t u = CellUnits(map);
    const std::int64_t cx = std::max<std::int64_t>(m.x / u, 0);
    const std::int64_t cy = std::max<std::int64_t>(m.y / u, 0);
    const std::int64_t sx = Sign(m.vx);
    const std::int64_t sy = Sign(m.vy);
    Probe probe;
    probe.eventInvolved = EventNear(map, m.x, m.y);
    probe.inside = Blocked(map, cx, cy) || probe.eventInvolved;
    const std::int64_t xm = m.x % u;
    const std::int64_t ym = m.y % u;
    // With sx = 1 and u = 64, an offset of 40 in the cell (past 32) and a blocked cell to the
    // right set sideX.
    probe.sideX = Blocked(map, cx + sx, cy) && (sx == 1 ? xm > u / 2 : xm < u / 2);
    // The row above row 0 is clamped to row 0 itself.
    probe.sideY = Blocked(map, cx, std::max<std::int64_t>(cy + sy, 0)) &&
                  (sy == 1 ? ym > u / 2 : ym < u / 2 + kCeilingMargin);
    return probe;
}

// Every candidate is built from the same start motion and the cells and signs taken from it. Only
// SideY changes shared state, the ceiling counter.
class Resolver {
public:
    Resolver(CurrentMap& map, const Motion& start)
        : map_(map),
          u_(CellUnits(map)),
          r_(map.links.mapWords.restitution),
          halve_(map.links.mainInterpreter.gameMode == -1),
          start_(start),
          cx_(std::max<std::int64_t>(start.x / u_, 0)),
          cy_(std::max<std::int64_t>(start.y / u_, 0)),
          sx_(Sign(start.vx)),
          sy_(Sign(start.vy))
    {
    }

    // The checks run in order: inside, then sideX, then sideY. Inside tries an X bounce, a Y
    // bounce and both, taking the first whose own probe, with its new velocity, is clear. When
    // none is clear, the both-axes bounce is taken anyway.
    Motion Resolve(const Probe& probe)
    {
        if (probe.inside) {
            const Motion candidates[] = {XBounce(), YBounce(probe.eventInvolved), BothBounce()};
            for (const Motion& candidate : candidates) {
                if (!Test(map_, candidate).Any()) {
                    return candidate;
                }
            }
            return candidates[2];
        }
        if (probe.sideX) {
            return SideX();
        }
        if (probe.sideY) {
            return SideY();
        }
        return start_;
    }

private:
    std::int64_t Halved(std::int64_t v) const { return halve_ ? v / 2 : v; }
    // With r = 3, a speed of 200 becomes -60.
    std::int64_t Rebound(std::int64_t v) const { return -v * r_ / 10; }
    // The edge is the middle of the neighbouring column: for cx = 4, sx = 1 it is 5u - u/2, and
    // positions mirror about it.
    std::int64_t EdgeX() const { return (cx_ + sx_) * u_ - u_ / 2; }
    std::int64_t BounceX(std::int64_t inset) const
    {
        // Moving left pushes the position right by the inset. Otherwise the position mirrors about
        // the edge and then moves the inset back.
        return start_.vx < 0 ? start_.x + inset : 2 * EdgeX() - start_.x - inset;
    }
    std::int64_t BounceY(std::int64_t cellY) const
    {
        // Moving up or standing still (vy < 1) drops the position by a fixed amount. Moving down
        // mirrors it about the middle of row cellY, lifted by the floor lift.
        return start_.vy < 1 ? start_.y + kCeilingDrop : 2 * (cellY * u_ - u_ / 2) - start_.y - kFloorLift;
    }
    // Vertical speeds below 90 in size stop at 0, which marks the step as landed.
    std::int64_t FloorSpeed() const { return Abs(start_.vy) >= kStopSpeed ? Rebound(start_.vy) : 0; }

    Motion XBounce() const
    {
        Motion m = start_;
        m.x = BounceX(kBounceInset);
        m.vx = Rebound(start_.vx);
        m.vy = Halved(start_.vy);
        return m;
    }

    Motion YBounce(bool eventInvolved) const
    {
        Motion m = start_;
        m.y = BounceY(eventInvolved ? cy_ + sy_ : cy_);
        m.vy = FloorSpeed();
        // Vertical speeds below 130 in size halve the horizontal speed (a slide); faster ones keep
        // it.
        m.vx = Abs(start_.vy) < kSlideSpeed ? start_.vx * 5 / 10 : start_.vx;
        m.landed = m.vy == 0;
        return m;
    }

    Motion BothBounce() const
    {
        Motion m = start_;
        m.x = BounceX(kSideInset);
        m.y = BounceY(cy_ + sy_);
        // Unlike the X bounce, the horizontal speed only turns round, halved as well while the
        // vertical speed is slow, without the restitution.
        m.vx = Abs(start_.vy) < kSlideSpeed ? -(start_.vx * 5 / 10) : -start_.vx;
        m.vy = Halved(FloorSpeed());
        m.landed = m.vy == 0;
        return m;
    }

    Motion SideX() const
    {
        Motion m = start_;
        m.x = BounceX(kSideInset);
        m.vx = Rebound(start_.vx);
        m.vy = Halved(start_.vy);
        return m;
    }

    // Not const, because a ceiling hit counts in the main interpreter's ceiling counter, which
    // wraps in 32 bits.
    Motion SideY()
    {
        Motion m = start_;
        if (start_.vy < 1) {
            std::int32_t& ceiling = map_.links.mainInterpreter.ceilingCounter;
            ceiling = Wrap32(static_cast<std::int64_t>(ceiling) + 1);
            m.y = start_.y + kCeilingDrop;
            m.vy = Rebound(start_.vy);
        } else {
            m.y = 2 * ((cy_ + sy_) * u_ - u_ / 2) - start_.y + 8;
            m.vy = FloorSpeed();
        }
        // The slide test here reads the new vertical speed, not the starting one.
        m.vx = Abs(m.vy) < kSlideSpeed ? start_.vx * 5 / 10 : start_.vx;
        m.landed = m.vy == 0;
        return m;
    }

    CurrentMap& map_;
    std::int64_t u_;
    std::int64_t r_;
    bool halve_;
    Motion start_;
    std::int64_t cx_, cy_, sx_, sy_;
};

void FillHistory(CollisionMemory& memory, std::int32_t x, std::int32_t y)
{
    memory.historyX.fill(x);
    memory.historyY.fill(y);
}

// A step too long for one frame goes back to a recent position from the history.
bool TakeBackLongStep(CollisionMemory& memory, std::int32_t& x, std::int32_t& y)
{
    // A step within 960 units on both axes is kept as it is.
    if (Abs(static_cast<std::int64_t>(x) - memory.previousX) <= kLongestStep &&
        Abs(static_cast<std::int64_t>(y) - memory.previousY) <= kLongestStep) {
        return false;
    }
    const std::size_t k = static_cast<std::size_t>(memory.stepCounter);
    // While fewer than 3 frames have passed since the last take-back, the position goes k + 3
    // entries back, if the entry before that holds a non-zero pair. Otherwise it goes to entry 2,
    // if entry 1 is non-zero. Zero entries count as empty, and with neither case the position
    // stays. The velocity is never changed.
    if (memory.stepCounter < 3 && memory.historyX[2 + k] != 0 && memory.historyY[2 + k] != 0) {
        x = memory.historyX[3 + k];
        y = memory.historyY[3 + k];
    } else if (memory.historyX[1] != 0 && memory.historyY[1] != 0) {
        x = memory.historyX[2];
        y = memory.historyY[2];
    }
    memory.stepCounter = 0;
    return true;
}

void Remember(CollisionMemory& memory, bool jumped, std::int32_t x, std::int32_t y, std::int32_t vx, std::int32_t vy)
{
    if (memory.stepCounter < std::numeric_limits<std::int32_t>::max()) {
        ++memory.stepCounter;
    }
    const std::size_t shift = jumped ? 2 : 1;
    // The history shifts by two after a take-back, so both entry 0 and entry 1 hold the new
    // position. The loop stops at `shift`, never below 1.
    for (std::size_t i = kCollisionHistory - 1; i >= shift; --i) {
        memory.historyX[i] = memory.historyX[i - shift];
        memory.historyY[i] = memory.historyY[i - shift];
    }
    memory.historyX[0] = x;
    memory.historyY[0] = y;
    if (jumped) {
        memory.historyX[1] = x;
        memory.historyY[1] = y;
    }
    memory.previousX = x;
    memory.previousY = y;
    memory.previousVX = vx;
    memory.previousVY = vy;
}

}  // namespace

// The order matters: the take-back compares the resolved position with the one remembered last
// frame, and only then is the new one remembered.
bool ResolvePreciseCollision(CurrentMap& map, std::int32_t& vx, std::int32_t& vy, std::int32_t& x, std::int32_t& y)
{
    CollisionMemory& memory = map.links.collision;
    // Seeding from the first call's values keeps its first step from counting as a jump.
    if (!memory.started) {
        memory.started = true;
        memory.previousX = x;
        memory.previousY = y;
        memory.previousVX = vx;
        memory.previousVY = vy;
        FillHistory(memory, x, y);
        memory.stepCounter = 0;
    }
    if (map.enteredFlag != 0) {
        FillHistory(memory, x, y);
        map.enteredFlag = 0;
    }
    MapWords& words = map.links.mapWords;
    words.landed = 0;
    words.collided = 0;

    const Motion start{x, y, vx, vy, false};
    const Probe probe = Test(map, start);
    // The collided flag follows the first probe, whichever candidate is then chosen.
    words.collided = probe.Any() ? 1 : 0;
    Resolver resolver(map, start);
    const Motion result = resolver.Resolve(probe);
    if (result.landed) {
        words.landed = 1;
    }
    // The results wrap in 32 bits here, where the free motion saturates its own values.
    x = Wrap32(result.x);
    y = Wrap32(result.y);
    vx = Wrap32(result.vx);
    vy = Wrap32(result.vy);

    const bool jumped = TakeBackLongStep(memory, x, y);
    Remember(memory, jumped, x, y, vx, vy);
    return true;
}
