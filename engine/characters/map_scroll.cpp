// The scroll steps, the scroll request and the map shake.
#include "engine/characters/map_scroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/characters/current_map.h"
#include "engine/map/map_arithmetic.h"

namespace {

constexpr std::int64_t kScreenWidthInTiles = 40;   // 640 pixels of 16: 2560 x T units
constexpr std::int64_t kScreenHeightInTiles = 30;  // 480 pixels of 16: 1920 x T units
// The unit that StepFor multiplies by k; the smallest step a scroll request below the
// whole-distance speed can take.
constexpr std::int32_t kStepUnit = 1500;
// From this speed up, SetMapScroll takes each axis's whole remaining distance in one step.
constexpr std::int32_t kWholeDistanceSpeed = 8;
// Keeps 1 << exponent inside int32 and keeps amplitude x speed x 64 small in UpdateAxis.
constexpr std::int32_t kLargestShakeExponent = 15;
// Distance clamps to this because |INT32_MIN| is 2^31, which has no int32 value.
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Screen size in precise units: 2560 x T across, 1920 x T down (at T = 16, 40 x 30 cells).
std::int64_t ScreenUnits(const CurrentMap& map, std::int64_t tiles)
{
    // Example: tileSize 16 and 40 tiles give 40 x 64 x 16 = 40960 units across.
    return tiles * 64 * map.links.settings.tileSize;
}

// The far limit of a bounded axis: the map's size less the screen (negative when the map is
// smaller than the screen).
std::int64_t FarLimit(const CurrentMap& map, std::int32_t cells, std::int64_t screenTiles)
{
    // The cell count is widened to 64 bits before multiplying, so a large map cannot overflow
    // before the screen size is subtracted.
    return static_cast<std::int64_t>(cells) * CellUnits(map) - ScreenUnits(map, screenTiles);
}

void Forward(std::int32_t& scroll, bool loops, std::int64_t limit, std::int32_t step)
{
    // Example for a bounded axis: scroll 1000, step 1500 and limit 2000 give min(2500, 2000) =
    // 2000.
    const std::int64_t sum = static_cast<std::int64_t>(scroll) + step;
    scroll = loops ? Wrap32(sum) : Saturate32(std::min(sum, limit));
}

void Back(std::int32_t& scroll, bool loops, std::int32_t step)
{
    const std::int64_t difference = static_cast<std::int64_t>(scroll) - step;
    // A bounded axis stops at 0: scroll 1000 with step 1500 gives -500, which is below 1, so the
    // scroll becomes 0. A looping axis keeps the wrapped -500.
    scroll = loops ? Wrap32(difference) : (difference < 1 ? 0 : Saturate32(difference));
}

std::int32_t Distance(std::int32_t delta)
{
    // The absolute value is taken in 64 bits because abs(INT32_MIN) overflows in 32 bits; its 2^31
    // is then clamped to INT32_MAX.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::abs(static_cast<std::int64_t>(delta)), kIntMax));
}

std::int32_t StepFor(std::int32_t delta, double length, std::int64_t factor)
{
    std::int64_t k = 0;
    if (length > 0.0) {
        // Example: delta (3000, 4000), length 5000, speed 2 so factor 8. kx = trunc(24000 / 5000)
        // = 4 and ky = trunc(32000 / 5000) = 6, giving steps of 6000 and 9000 units. Length 0
        // leaves k at 0.
        k = static_cast<std::int64_t>(std::trunc(std::abs(static_cast<double>(delta)) * static_cast<double>(factor) /
                                                 length));
    }
    // k is at least 1, so a short axis still gets a 1500-unit step rather than 0.
    return static_cast<std::int32_t>(kStepUnit * std::max<std::int64_t>(k, 1));
}

std::int32_t PowerOfTwo(std::int32_t exponent)
{
    // The clamp keeps the shift in 0 to 15; a negative shift count would be undefined.
    return std::int32_t{1} << std::clamp(exponent, 0, kLargestShakeExponent);
}

void StartAxis(MapShakeAxis& axis, std::int32_t a, std::int32_t s, std::int32_t frames)
{
    axis.amplitude = PowerOfTwo(a);
    axis.speed = PowerOfTwo(s);
    // The sum is taken in 64 bits, so frames = INT_MAX saturates instead of overflowing.
    axis.frames = Saturate32(static_cast<std::int64_t>(frames) + 1);
    axis.direction = 1;
}

void UpdateAxis(MapShakeAxis& axis, std::int64_t frameFactor)
{
    // An axis with no frames left and phase 0 is at rest; StopMapShake and the end of a run both
    // lead here.
    const std::int64_t p = axis.phase;
    if (axis.frames < 1 && p == 0) {
        return;
    }
    const std::int64_t a = axis.amplitude;
    // At most 2^15 x 2^15 x 64: far inside 64 bits.
    const std::int64_t d = a * axis.speed * axis.direction * 64 / frameFactor / 10;
    const std::int64_t sum = p + d;
    // (P + d) x P < 1: the phase would reach or cross 0.
    const bool reachesZero = p == 0 || sum == 0 || (p > 0) != (sum > 0);
    // On the last frame or after it, a swing that would reach 0 snaps the phase to 0, so the axis
    // then rests at the early return above.
    if (axis.frames < 2 && reachesZero) {
        axis.phase = 0;
    } else {
        axis.phase = Wrap32(sum);
    }
    // Reversal is tested on the new phase. With amplitude 4 the bounds are ±512, so the direction
    // turns once the phase passes them.
    if (axis.phase > a * 128) {
        axis.direction = -1;
    } else if (axis.phase < -a * 128) {
        axis.direction = 1;
    }
    // Frames never go below 0; once they reach 0 the phase keeps swinging until it reaches 0.
    if (axis.frames >= 1) {
        axis.frames -= 1;
    }
}

std::int32_t ShakeOffset(std::int64_t scale, std::int32_t phase)
{
    // Example: scale 2, phase 2048 gives 2 x 2048 / 32 / 64 = 2 pixels. The divisions truncate
    // toward zero, so small phases give 0.
    return static_cast<std::int32_t>(scale * phase / 32 / 64);
}

}  // namespace

void ScrollRight(CurrentMap& map, std::int32_t step)
{
    Forward(map.scrollX, map.loopX != 0, FarLimit(map, GetMapWidth(map), kScreenWidthInTiles), step);
}

void ScrollLeft(CurrentMap& map, std::int32_t step)
{
    Back(map.scrollX, map.loopX != 0, step);
}

void ScrollDown(CurrentMap& map, std::int32_t step)
{
    Forward(map.scrollY, map.loopY != 0, FarLimit(map, GetMapHeight(map), kScreenHeightInTiles), step);
}

void ScrollUp(CurrentMap& map, std::int32_t step)
{
    Back(map.scrollY, map.loopY != 0, step);
}

void SetMapScroll(CurrentMap& map, std::int32_t deltaX, std::int32_t deltaY, std::int32_t speed)
{
    // A delta of 0 still picks 4 or 8, but its remaining distance is 0, so StepMapScroll never
    // moves that axis.
    map.scrollDirX = deltaX > 0 ? 6 : 4;
    map.scrollDirY = deltaY > 0 ? 2 : 8;
    map.scrollRemainX = Distance(deltaX);
    map.scrollRemainY = Distance(deltaY);
    // The step equals the remaining distance but is at least 1, so a zero axis gets step 1 with
    // nothing left to go.
    if (speed >= kWholeDistanceSpeed) {
        map.scrollStepX = std::max(map.scrollRemainX, 1);
        map.scrollStepY = std::max(map.scrollRemainY, 1);
        return;
    }
    const double dx = static_cast<double>(deltaX);
    const double dy = static_cast<double>(deltaY);
    const double length = std::sqrt(dx * dx + dy * dy);
    // Here speed is below 8, so the shift is at most 8 and the factor at most 256.
    const std::int64_t factor = std::int64_t{1} << (std::max(speed, 0) + 1);
    map.scrollStepX = StepFor(deltaX, length, factor);
    map.scrollStepY = StepFor(deltaY, length, factor);
}

bool IsMapScrolling(const CurrentMap& map)
{
    return map.scrollRemainX >= 1 || map.scrollRemainY >= 1;
}

void StepMapScroll(CurrentMap& map)
{
    // Each axis moves only while its remainder is positive. The step is never shortened; the
    // Scroll functions hold the position inside the map's limits.
    if (map.scrollRemainX > 0) {
        if (map.scrollDirX == 4) {
            ScrollLeft(map, map.scrollStepX);
        } else if (map.scrollDirX == 6) {
            ScrollRight(map, map.scrollStepX);
        }
        // Example: remaining 2000 with step 1500 leaves 500, then -1000 on the next frame. The
        // view has then moved 3000 and IsMapScrolling turns false.
        map.scrollRemainX = Saturate32(static_cast<std::int64_t>(map.scrollRemainX) - map.scrollStepX);
    }
    if (map.scrollRemainY > 0) {
        if (map.scrollDirY == 2) {
            ScrollDown(map, map.scrollStepY);
        } else if (map.scrollDirY == 8) {
            ScrollUp(map, map.scrollStepY);
        }
        map.scrollRemainY = Saturate32(static_cast<std::int64_t>(map.scrollRemainY) - map.scrollStepY);
    }
}

void StartMapShake(CurrentMap& map, std::int32_t kind, std::int32_t amplitudeExp, std::int32_t speedExp,
                   std::int32_t frames)
{
    if (kind == 0) {
        StartAxis(map.shakeY, amplitudeExp, speedExp, frames);
    } else if (kind == 1) {
        StartAxis(map.shakeX, amplitudeExp, speedExp, frames);
    }
}

void StopMapShake(CurrentMap& map)
{
    // Only the frames are cleared; the phases are left as they are, so UpdateAxis keeps moving
    // each one until it reaches 0.
    map.shakeX.frames = 0;
    map.shakeY.frames = 0;
}

void UpdateMapShake(CurrentMap& map)
{
    // The frame-time factor divides; a frame rate above 60 would make it 0.
    const std::int64_t frameFactor = std::max<std::int32_t>(map.links.words.frameFactor, 1);
    UpdateAxis(map.shakeX, frameFactor);
    UpdateAxis(map.shakeY, frameFactor);
}

void UpdateShakeOffsets(CurrentMap& map)
{
    // The low byte of the shake scale is read as signed, so a stored 200 becomes -56 and reverses
    // the offsets' sign.
    const std::int64_t scale = static_cast<std::int8_t>(map.links.settings.shakeScale);
    map.shakeOffsetX = ShakeOffset(scale, map.shakeX.phase);
    map.shakeOffsetY = ShakeOffset(scale, map.shakeY.phase);
}
