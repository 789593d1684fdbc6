// The software display's state, its placeholder start and end, and its queries.
#include "media/display/software_display.h"

#include "media/display/graphics_core_link.h"
#include "media/image/pixel_format.h"
#include "media/render/blend_tables.h"

SoftwareDisplay g_softwareDisplay;

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

SoftwareDisplay& g_display = g_softwareDisplay;

std::int32_t ScreenLayout(int depth)
{
    return depth == 16 ? kLayoutRgb565 : kLayoutXrgb8888;
}

}  // namespace

int InitDirectDraw(const ScreenMode& mode)
{
    const DisplayDriver& driver = ActiveDisplayDriver();
    if (driver.start == nullptr || driver.start(mode) != 0) {
        return -1;
    }
    g_display.started = 1;
    g_display.softwareRender = 1;
    g_display.noDirectDraw = 1;
    g_display.direct3DActive = 0;
    g_display.screenWidth = mode.width > 0 ? mode.width : kDefaultWidth;
    g_display.screenHeight = mode.height > 0 ? mode.height : kDefaultHeight;
    g_display.screenDepth = mode.colourDepth;
    g_display.targetImage = nullptr;
    g_display.secondImage = nullptr;
    CreateScreenMemImg(&g_display.frontScreen, g_display.screenWidth, g_display.screenHeight,
                       ScreenLayout(mode.colourDepth));
    CreateScreenMemImg(&g_display.backScreen, g_display.screenWidth, g_display.screenHeight,
                       ScreenLayout(mode.colourDepth));
    BuildBlendLookupTables();
    if (CoreLink().startGraphicsManager != nullptr) {
        CoreLink().startGraphicsManager();
    }
    return 0;
}

void TermDirectDraw()
{
    if (CoreLink().endGraphicsManager != nullptr) {
        CoreLink().endGraphicsManager();
    }
    g_display.targetImage = nullptr;
    g_display.secondImage = nullptr;
    ReleaseMemImg(&g_display.frontScreen);
    ReleaseMemImg(&g_display.backScreen);
    g_display.started = 0;
    const DisplayDriver& driver = ActiveDisplayDriver();
    if (driver.end != nullptr) {
        driver.end();
    }
}

MEMIMG* SoftwareScreenImage(DrawTargetValue target)
{
    MEMIMG* image = target == -4 ? &g_display.frontScreen : target == -2 ? &g_display.backScreen : nullptr;
    return image != nullptr && MemImgHasPixels(image) ? image : nullptr;
}

int SoftwareIsSoftwareRenderMode()
{
    return g_display.softwareRender;
}

int SoftwareIsNoDirectDraw()
{
    return g_display.noDirectDraw;
}

int SoftwareHasDirectDrawObject()
{
    return 0;
}

int SoftwareIsDirect3DActive()
{
    return g_display.direct3DActive;
}

int SoftwareIsWindowMode()
{
    return g_display.windowMode;
}

void SoftwareGetScreenSize(int* width, int* height)
{
    if (width != nullptr) *width = g_display.screenWidth;
    if (height != nullptr) *height = g_display.screenHeight;
}

int SoftwareGetScreenDepth()
{
    return g_display.screenDepth;
}

std::uint32_t SoftwareGetNearestColorValue(int red, int green, int blue)
{
    const PixelFormat* format = GetCachedPixelFormat(g_display.screenDepth == 16 ? kFormatRgb565 : kFormatXrgb8888, 0, 0);
    return PackColourToPixel(format, static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue), 255);
}

void SoftwareGetColourComponents(std::uint32_t value, int* red, int* green, int* blue)
{
    const PixelFormat* format = GetCachedPixelFormat(g_display.screenDepth == 16 ? kFormatRgb565 : kFormatXrgb8888, 0, 0);
    std::uint32_t r = 0, g = 0, b = 0;
    GetPixelComponents(format, value, &r, &g, &b, nullptr);
    if (red != nullptr) *red = static_cast<int>(r);
    if (green != nullptr) *green = static_cast<int>(g);
    if (blue != nullptr) *blue = static_cast<int>(b);
}
