// The window's table of services above it, with the answers of unset entries.
#include "media/window/window_services.h"

namespace {
// Default member initialisers leave every entry null until InstallWindowServices copies a table
// in.
WindowServices installed;
}

void InstallWindowServices(const WindowServices& services)
{
    // The whole table is replaced by a copy, so later changes to the caller's table have no
    // effect.
    installed = services;
}

const WindowServices& ActiveWindowServices()
{
    return installed;
}

namespace window_services {

void ScreenResolution(int* width, int* height)
{
    // 640 x 480 stands when the entry is unset, and a non-positive answer is replaced side by
    // side. Either pointer may be null.
    int w = 640;
    int h = 480;
    if (installed.screenResolution != nullptr) {
        installed.screenResolution(&w, &h);
    }
    if (width != nullptr) {
        *width = w > 0 ? w : 640;
    }
    if (height != nullptr) {
        *height = h > 0 ? h : 480;
    }
}

int ChangeScreenMode(int width, int height, int depth, int force, int refreshRate)
{
    return installed.changeScreenMode != nullptr ? installed.changeScreenMode(width, height, depth, force, refreshRate)
                                                 : 0;
}

void QueryScreenMode(int* width, int* height, int* bits)
{
    int w = 0;
    int h = 0;
    // Starts from the screen resolution and 32 bits, and the queryScreenMode entry may overwrite
    // all three. All three output pointers must be non-null.
    int b = 32;
    ScreenResolution(&w, &h);
    if (installed.queryScreenMode != nullptr) {
        installed.queryScreenMode(&w, &h, &b);
    }
    *width = w;
    *height = h;
    *bits = b;
}

int DrawTarget()
{
    // Answers -2, the back screen, when the entry is unset.
    return installed.drawTarget != nullptr ? installed.drawTarget() : -2;
}

int GetGdiDisplayMode()
{
    return installed.getGdiDisplayMode != nullptr ? installed.getGdiDisplayMode() : 0;
}

int DefaultFontHandle()
{
    return installed.defaultFontHandle != nullptr ? installed.defaultFontHandle() : -1;
}

int FontSize(int font)
{
    return installed.fontSize != nullptr ? installed.fontSize(font) : 16;
}

int TextWidth(const char* text, int length, int font)
{
    // A non-positive length returns 0 without calling the entry.
    return installed.textWidth != nullptr && length > 0 ? installed.textWidth(text, length, font) : 0;
}

int RenderText(int x, int y, const char* text, std::uint32_t colour, int font, std::uint32_t edgeColour)
{
    return installed.renderText != nullptr ? installed.renderText(x, y, text, colour, font, edgeColour) : 0;
}

int RenderBox(int x1, int y1, int x2, int y2, std::uint32_t colour, int fill)
{
    return installed.renderBox != nullptr ? installed.renderBox(x1, y1, x2, y2, colour, fill) : 0;
}

Rect ClipArea()
{
    if (installed.clipArea != nullptr) {
        return installed.clipArea();
    }
    // When the entry is unset, the clip area is the whole screen.
    int w = 0;
    int h = 0;
    ScreenResolution(&w, &h);
    return Rect{0, 0, w, h};
}

std::uint32_t NearestColour(int red, int green, int blue)
{
    if (installed.nearestColour != nullptr) {
        return installed.nearestColour(red, green, blue);
    }
    // Packs 0x00RRGGBB from the low 8 bits of each part: (300, 0, 0) gives 0x2C0000, because 300 &
    // 0xFF = 44.
    return (static_cast<std::uint32_t>(red & 0xFF) << 16) | (static_cast<std::uint32_t>(green & 0xFF) << 8) |
           static_cast<std::uint32_t>(blue & 0xFF);
}

// The previous value is read (0 when unset) before switching off. The destructor writes it back,
// so nested scopes restore in reverse order.
TextureGraphicsOff::TextureGraphicsOff()
    : previous_(installed.isTextureGraphicsActive != nullptr ? installed.isTextureGraphicsActive() : 0)
{
    Call(installed.setTextureGraphics, 0);
}

TextureGraphicsOff::~TextureGraphicsOff()
{
    Call(installed.setTextureGraphics, previous_);
}

}  // namespace window_services
