// The part of the client area the mouse lock holds, on the screen, and where a pointer found
// outside it is put.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/pointer_hold_area.h"

namespace pointer_hold_area_test {
namespace {

using platform::HeldArea;
using platform::NearestInside;
using platform::OnScreen;
using platform::PlaceInside;
using platform::ScreenPlace;
using platform::ScreenSize;

constexpr ScreenSize kScreen{1024, 768};

TEST(PointerHoldArea, TheOnScreenPartOfTheClientArea)
{
    struct Case {
        const char* what;
        ScreenPlace origin;
        HeldArea held;
    };
    const Case cases[] = {
        {"inside the screen", {192, 144}, {192, 144, 832, 624}},
        {"at the screen's top-left corner", {0, 0}, {0, 0, 640, 480}},
        {"at a negative place", {-100, -50}, {0, 0, 540, 430}},
        {"across the right and bottom edges", {700, 500}, {700, 500, 1024, 768}},
        {"touching the right edge from outside", {1024, 100}, {}},
        {"off the screen to the left", {-640, 100}, {}},
        {"off the screen below", {100, 900}, {}},
        {"at the far end of the server's places", {32767, 32767}, {}},
        {"at the near end of the server's places", {-32768, -32768}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeldArea held = OnScreen(c.origin, 640, 480, kScreen);
        EXPECT_EQ(held, c.held) << held.left << "," << held.top << " - " << held.right << "," << held.bottom;
        EXPECT_EQ(held.Empty(), c.held == HeldArea{});
    }
}

TEST(PointerHoldArea, APointerOutsideGoesToTheNearestPointInside)
{
    const HeldArea area{192, 144, 832, 624};
    struct Case {
        const char* what;
        ScreenPlace pointer;
        ScreenPlace inside;
    };
    const Case cases[] = {
        {"inside stays", {500, 300}, {500, 300}},
        {"on the last column and row inside stays", {831, 623}, {831, 623}},
        {"above and left: the top-left corner", {50, 50}, {192, 144}},
        {"right, at a height inside: the right edge", {900, 300}, {831, 300}},
        {"on the right edge's line: one short of it", {832, 300}, {831, 300}},
        {"below: the bottom edge", {400, 700}, {400, 623}},
        {"below and right: the bottom-right corner", {1023, 767}, {831, 623}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPlace inside = NearestInside(area, c.pointer);
        EXPECT_EQ(inside, c.inside) << inside.x << "," << inside.y;
        EXPECT_TRUE(area.Contains(inside));
        EXPECT_EQ(area.Contains(c.pointer), inside == c.pointer);
        EXPECT_EQ(PlaceInside(area, c.pointer, true), inside);
    }
}

// A pointer on another screen of the display has no place on the area's to be nearest to: it
// goes to the area's middle, wherever its own screen's place is, the area across the screen's
// edges included.
TEST(PointerHoldArea, APointerOnAnotherScreenGoesToTheAreasMiddle)
{
    for (const ScreenPlace elsewhere : {ScreenPlace{500, 300}, ScreenPlace{0, 0}, ScreenPlace{-5000, 9000}}) {
        SCOPED_TRACE(std::to_string(elsewhere.x) + "," + std::to_string(elsewhere.y));
        EXPECT_EQ(PlaceInside(HeldArea{192, 144, 832, 624}, elsewhere, false), (ScreenPlace{512, 384}));
        EXPECT_EQ(PlaceInside(HeldArea{700, 500, 1024, 768}, elsewhere, false), (ScreenPlace{862, 634}));
    }
}

}  // namespace
}  // namespace pointer_hold_area_test
