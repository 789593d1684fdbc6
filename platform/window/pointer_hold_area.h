// The part of the window's client area the mouse lock holds the pointer in, in screen pixels,
// and where a pointer found outside it is put: as a clip to a rectangle does, at the nearest
// point inside (at its middle from another screen). Pure arithmetic, used by the pointer barriers.
#pragma once

namespace platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct ScreenPlace {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPlace&) const = default;
};

// The pointer is held from (left, top) to one short of (right, bottom); an empty area holds
// nothing.
struct HeldArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(ScreenPlace place) const
    {
        return place.x >= left && place.x < right && place.y >= top && place.y < bottom;
    }
    bool operator==(const HeldArea&) const = default;
};

// The area `width` x `height` at `origin`, as far as it lies on a screen of `screen`'s size: a
// barrier at a negative place is refused by the server and one beyond the screen holds nothing.
// Empty (all zero) when no part of it is on the screen.
HeldArea OnScreen(ScreenPlace origin, int width, int height, ScreenSize screen);

// The point of `area` nearest to `place` (`place` itself when inside). `area` must not be empty.
ScreenPlace NearestInside(const HeldArea& area, ScreenPlace place);

// Where the hold puts a pointer found at `place`: the nearest point inside `area`, or, when the
// pointer is on another screen of the display (`onAreasScreen` false, `place` then no place on
// the area's screen), the area's middle. `area` must not be empty.
ScreenPlace PlaceInside(const HeldArea& area, ScreenPlace place, bool onAreasScreen);

}  // namespace platform
