// The held area's arithmetic, in 64 bits: the server's places and sizes are 16-bit, but nothing
// here relies on it.
#include "platform/window/pointer_hold_area.h"

#include <algorithm>
#include <cstdint>

namespace platform {

HeldArea OnScreen(ScreenPlace origin, int width, int height, ScreenSize screen)
{
    const std::int64_t left = std::max<std::int64_t>(origin.x, 0);
    const std::int64_t top = std::max<std::int64_t>(origin.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{origin.x} + width, screen.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{origin.y} + height, screen.height);
    if (right <= left || bottom <= top) {
        return HeldArea{};
    }
    // Every value lies between 0 and the screen's size here.
    return HeldArea{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

ScreenPlace NearestInside(const HeldArea& area, ScreenPlace place)
{
    return ScreenPlace{std::clamp(place.x, area.left, area.right - 1), std::clamp(place.y, area.top, area.bottom - 1)};
}

ScreenPlace PlaceInside(const HeldArea& area, ScreenPlace place, bool onAreasScreen)
{
    if (!onAreasScreen) {
        return ScreenPlace{static_cast<int>((std::int64_t{area.left} + area.right) / 2),
                           static_cast<int>((std::int64_t{area.top} + area.bottom) / 2)};
    }
    return NearestInside(area, place);
}

}  // namespace platform
