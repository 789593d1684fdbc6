// The device-to-device copy: conversion between channel layouts, an opaque alpha channel,
// cutting to both devices, refusals with their error word; and the published screen size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/device_blit.h"
#include "platform/gdi/system_metrics.h"
#include "tests/platform/gdi/test_device.h"

namespace {

using namespace platform::gdi;

using gdi_test::Device;

TEST(DeviceBlit, ConvertsLayoutsAndFillsAlphaOpaque)
{
    Device source(4, 4, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    source.Set(1, 1, 0xFF8000);
    source.Set(2, 1, 0xFFFFFF);
    struct Case {
        const char* name;
        std::uint32_t bits, red, green, blue, alpha;
        std::uint32_t orange, white;
    };
    const Case cases[] = {
        {"5:6:5", 16, 0xF800, 0x07E0, 0x001F, 0, 0xFC00, 0xFFFF},
        {"4:4:4:4", 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 0xFF80, 0xFFFF},
        {"8:8:8:8", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000u, 0xFFFF8000u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device target(4, 4, c.bits, c.red, c.green, c.blue, c.alpha);
        ASSERT_TRUE(BitBlt(target.view, 0, 0, 2, 1, source.view, 1, 1, SRCCOPY));
        EXPECT_EQ(target.At(0, 0), c.orange);
        EXPECT_EQ(target.At(1, 0), c.white);
        EXPECT_EQ(target.At(2, 0), 0u);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    }
}

TEST(DeviceBlit, CutsToBothDevicesAndRefusesWhatItCannotDo)
{
    Device source(4, 4, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            source.Set(x, y, static_cast<std::uint32_t>(0x10 * x + y + 1));
        }
    }
    Device target(3, 3, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    // From (-1, 0) of the source to (1, 1): the first column falls away on the source side and
    // everything past the target's edge on the other.
    ASSERT_TRUE(BitBlt(target.view, 1, 1, 5, 5, source.view, -1, 0, SRCCOPY));
    EXPECT_EQ(target.At(1, 1), 0u);
    EXPECT_EQ(target.At(2, 1), 0x01u);
    EXPECT_EQ(target.At(2, 2), 0x02u);
    EXPECT_EQ(target.At(0, 0), 0u);

    EXPECT_FALSE(BitBlt(target.view, 0, 0, 1, 1, source.view, 0, 0, 0x00EE0086));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(BitBlt(target.view, 0, 0, -1, 1, source.view, 0, 0, SRCCOPY));
    DevicePixels none;
    EXPECT_FALSE(BitBlt(none, 0, 0, 1, 1, source.view, 0, 0, SRCCOPY));
}

TEST(SystemMetrics, ReportsThePublishedScreen)
{
    SetScreenMetrics(1280, 720);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
    EXPECT_EQ(GetSystemMetrics(99), 0);
    SetScreenMetrics(640, 480);
}

}  // namespace
