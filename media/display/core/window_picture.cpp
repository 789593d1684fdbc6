// The window's picture and its device context.
#include "media/display/core/window_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/display/core/display_state.h"
#include "media/window/main_window.h"
#include "media/window/window_queries.h"
#include "platform/ddraw/ddraw_surface.h"

namespace {

// The 5-bit green mask; a primary with this mask is taken as 555, and any other 16-bit primary as
// 565.
constexpr std::uint32_t kGreenMask555 = 0x03E0;

// Bytes per pixel, plus rgb555 for 16-bit frames: {4, 0} is 32-bit, {2, 1} is 555, {2, 0} is 565,
// and bytes 0 means the bitmap cannot be shown.
struct FrameLayout {
    int bytes = 4;
    int rgb555 = 0;
    bool operator==(const FrameLayout&) const = default;
};

// One instance, reached only through Picture(). The pixels back the window's device context, the
// shown fields describe the last frame handed to the output, and the primary fields let
// ShowPendingFrame skip a primary that has not changed.
struct WindowPicture {
    // The device context's pixels, packed rows.
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    FrameLayout layout;
    bool stale = false;  // a frame went straight past the pixels: they no longer hold what shows
    bool dirty = false;  // drawn on since they were last shown
    // The last frame shown.
    bool shownAny = false;
    int shownWidth = 0;
    int shownHeight = 0;
    FrameLayout shownLayout;
    // The primary surface last shown and its change counts then, in memory and on the GPU.
    const platform::ddraw::Surface* primary = nullptr;
    std::uint64_t primaryChanges = 0;
    std::uint64_t primaryGpuDraws = 0;
};

WindowPicture& Picture()
{
    static WindowPicture picture;
    return picture;
}

// Rows are packed, so the pitch is width × bytes. Masks are set only for 16-bit pixels.
platform::gdi::DevicePixels DeviceOf(WindowPicture& picture)
{
    platform::gdi::DevicePixels device;
    device.pixels = picture.pixels.data();
    device.width = picture.width;
    device.height = picture.height;
    device.bitCount = static_cast<std::uint32_t>(picture.layout.bytes * 8);
    device.pitch = static_cast<std::int64_t>(picture.width) * picture.layout.bytes;
    if (picture.layout.bytes == 2) {
        device.redMask = picture.layout.rgb555 != 0 ? 0x7C00 : 0xF800;
        device.greenMask = picture.layout.rgb555 != 0 ? 0x03E0 : 0x07E0;
        device.blueMask = 0x001F;
    }
    return device;
}

// Brings the last frame shown back into the device context's pixels (same size and layout);
// false when the output cannot give it.
bool ReadBackShownFrame(WindowPicture& picture)
{
    // A read-back needs the last frame to match the pixels' size and layout. Otherwise the pixels
    // keep what they held, which is zeros right after a reallocation.
    const DisplayOutput& output = ActiveDisplayOutput();
    if (output.readShownFrame == nullptr || !picture.shownAny || picture.shownWidth != picture.width ||
        picture.shownHeight != picture.height || !(picture.shownLayout == picture.layout)) {
        return false;
    }
    return output.readShownFrame(picture.pixels.data(), static_cast<std::int64_t>(picture.width) * picture.layout.bytes,
                                 picture.width, picture.height, picture.layout.bytes) == 0;
}

// The 16-bit layout of a bitmap that the window can show as it is; bytes 0 when none.
FrameLayout ShowableLayout(const platform::gdi::BitmapInfo& info)
{
    using namespace platform::gdi;
    // Only uncompressed or bitfield bitmaps qualify. A 16-bit BI_RGB bitmap counts as 555, and a
    // 32-bit one needs no masks or the standard 8-8-8 masks.
    const bool fields = info.compression == BI_BITFIELDS;
    if (info.compression != BI_RGB && !fields) {
        return {0, 0};
    }
    if (info.bitCount == 32) {
        const bool plain = !fields || (info.masks[0] == 0xFF0000 && info.masks[1] == 0x00FF00 && info.masks[2] == 0x0000FF);
        return plain ? FrameLayout{4, 0} : FrameLayout{0, 0};
    }
    if (info.bitCount != 16) {
        return {0, 0};
    }
    if (!fields || (info.masks[0] == 0x7C00 && info.masks[1] == 0x03E0 && info.masks[2] == 0x001F)) {
        return {2, 1};
    }
    if (info.masks[0] == 0xF800 && info.masks[1] == 0x07E0 && info.masks[2] == 0x001F) {
        return {2, 0};
    }
    return {0, 0};
}

// The GPU's draws onto a surface as the output counts them: none on an output without a GPU.
std::uint64_t GpuDraws(const platform::ddraw::Surface& surface)
{
    const DisplayOutput& output = ActiveDisplayOutput();
    return output.surfaceGpuDraws != nullptr ? output.surfaceGpuDraws(surface) : 0;
}

void NoteFrameShown(int width, int height, int bytes, int rgb555)
{
    WindowPicture& picture = Picture();
    picture.shownAny = true;
    picture.shownWidth = width;
    picture.shownHeight = height;
    picture.shownLayout = {bytes, bytes == 2 ? rgb555 : 0};
    // The GPU frame did not pass through the pixels, so the next OpenWindowDc reads it back.
    picture.stale = true;
    picture.primary = nullptr;
}

// `area` of the primary shown by the output straight from the GPU, when the device drew it
// last: no read-back into memory.
bool ShowPrimaryFromGpu(platform::ddraw::Surface* primary, const Rect& area, int bytes, int rgb555)
{
    const DisplayOutput& output = ActiveDisplayOutput();
    // Taken only when the primary's newest contents are on the GPU and the output can present from
    // there and succeeds; any failure falls back to the memory road.
    if (!primary->NewestOnGpu() || output.presentSurfaceOnGpu == nullptr ||
        output.presentSurfaceOnGpu(primary, area) != 0) {
        return false;
    }
    NoteFrameShown(area.right - area.left, area.bottom - area.top, bytes, rgb555);
    return true;
}

}  // namespace

int ShowFrameInWindow(const DisplayFrame& frame)
{
    const DisplayOutput& output = ActiveDisplayOutput();
    // When the output refuses, the picture's records stay as they were.
    if (output.present == nullptr || output.present(frame) != 0) {
        return -1;
    }
    WindowPicture& picture = Picture();
    picture.shownAny = true;
    picture.shownWidth = frame.width;
    picture.shownHeight = frame.height;
    picture.shownLayout = {frame.bytesPerPixel, frame.bytesPerPixel == 2 ? frame.rgb555 : 0};
    // A frame drawn from the context's own pixels is what now shows, so they are no longer dirty.
    // Any other frame leaves the pixels behind what shows, so they are marked stale and read back
    // at the next OpenWindowDc.
    if (frame.pixels == picture.pixels.data()) {
        picture.dirty = false;
    } else {
        picture.stale = true;
    }
    // Clearing the primary makes the next ShowPendingFrame show the primary again, even when it
    // has not changed.
    picture.primary = nullptr;
    return 0;
}

void WindowPictureSize(int* width, int* height)
{
    int screenWidth = 0;
    int screenHeight = 0;
    GetScreenResolution(&screenWidth, &screenHeight);
    // The size is truncated and kept at least 1. For example, 640 × 480 at a scale of 1.5 gives
    // 960 × 720.
    const double scale = IsWindowedMode() != 0 ? GetWindowScaleRate() : 1.0;
    *width = std::max(1, static_cast<int>(screenWidth * scale));
    *height = std::max(1, static_cast<int>(screenHeight * scale));
}

int ShowPrimarySurface(platform::ddraw::Surface* primary)
{
    if (primary == nullptr || primary->IsLost() != platform::ddraw::DD_OK) {
        return -1;
    }
    const int bytes = static_cast<int>(primary->Format().BytesPerPixel());
    const int rgb555 = bytes == 2 && primary->Format().greenMask == kGreenMask555 ? 1 : 0;
    Rect area{0, 0, primary->Width(), primary->Height()};
    if (IsWindowedMode() != 0) {
        // The window shows its client rectangle of the desktop-sized primary.
        int width = 0;
        int height = 0;
        WindowPictureSize(&width, &height);
        Rect client{};
        GetClientRectOnScreen(&client);
        // The area sits at the client's screen position with the picture's size, so it can reach
        // past the primary's edges.
        area = {client.left, client.top, client.left + width, client.top + height};
    }
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    int result = 0;
    const bool inside =
        area.left >= 0 && area.top >= 0 && area.right <= primary->Width() && area.bottom <= primary->Height();
    const bool fromGpu = inside && ShowPrimaryFromGpu(primary, area, bytes, rgb555);
    // Not taken from the GPU, the rows are read from memory, so the device's last draws are
    // brought into memory first; an area reaching outside the primary always comes here.
    if (!fromGpu && ActiveDisplayOutput().bringSurfaceToMemory != nullptr) {
        // The rows are read straight: what the device drew last comes back into them first.
        ActiveDisplayOutput().bringSurfaceToMemory(*primary);
    }
    if (fromGpu) {
        result = 0;
    } else if (inside) {
        // The frame points into the primary's own rows with the primary's pitch; nothing is
        // copied.
        const DisplayFrame frame{primary->Row(area.top) + static_cast<std::int64_t>(area.left) * bytes, width, height,
                                 primary->Pitch(), bytes, rgb555};
        result = ShowFrameInWindow(frame);
    } else {
        // A window reaching past the desktop: what lies beyond shows black.
        std::vector<std::uint8_t> part(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                       static_cast<std::size_t>(bytes));
        const int left = std::max(area.left, 0);
        const int right = std::min(area.right, primary->Width());
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, primary->Height()) && left < right; ++y) {
            std::memcpy(part.data() + (static_cast<std::size_t>(y - area.top) * width + (left - area.left)) * bytes,
                        primary->Row(y) + static_cast<std::int64_t>(left) * bytes,
                        static_cast<std::size_t>(right - left) * bytes);
        }
        const DisplayFrame frame{part.data(), width, height, static_cast<std::int64_t>(width) * bytes, bytes, rgb555};
        result = ShowFrameInWindow(frame);
    }
    WindowPicture& picture = Picture();
    // These are recorded even when showing failed, so ShowPendingFrame tries again only once the
    // primary or its counts change.
    picture.primary = primary;
    picture.primaryChanges = primary->Changes();
    picture.primaryGpuDraws = GpuDraws(*primary);
    return result;
}

bool OpenWindowDc(platform::gdi::DevicePixels* device, const platform::gdi::BitmapInfo* whole)
{
    if (device == nullptr || ActiveDisplayOutput().present == nullptr) {
        return false;
    }
    WindowPicture& picture = Picture();
    int width = 0;
    int height = 0;
    WindowPictureSize(&width, &height);
    const FrameLayout wholeLayout = whole != nullptr ? ShowableLayout(*whole) : FrameLayout{0, 0};
    // A showable whole bitmap whose layout differs from the pixels' forces a reallocation, just as
    // a size change does.
    const bool takeWhole = wholeLayout.bytes != 0 && !(wholeLayout == picture.layout);
    if (width != picture.width || height != picture.height || picture.pixels.empty() || takeWhole) {
        picture.width = width;
        picture.height = height;
        // The layout comes from the whole bitmap, else from the last frame shown, else 32-bit.
        picture.layout = wholeLayout.bytes != 0 ? wholeLayout : picture.shownAny ? picture.shownLayout : FrameLayout{4, 0};
        picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                  static_cast<std::size_t>(picture.layout.bytes),
                              0);
        // Fresh pixels are zeros, so they must be read back when something has been shown.
        picture.stale = picture.shownAny;
    }
    if (whole != nullptr) {
        picture.stale = false;  // all of it is drawn over
    }
    if (picture.stale) {
        // The read-back's result is ignored, and stale is cleared either way.
        ReadBackShownFrame(picture);
        picture.stale = false;
    }
    *device = DeviceOf(picture);
    return true;
}

void CloseWindowDc()
{
    // Marks the drawing for ShowPendingFrame.
    Picture().dirty = true;
}

bool ShowWholeBitmap(const platform::gdi::BitmapInfo& info, const void* bits, int width, int height)
{
    int pictureWidth = 0;
    int pictureHeight = 0;
    WindowPictureSize(&pictureWidth, &pictureHeight);
    const FrameLayout layout = ShowableLayout(info);
    // The bitmap must be top-down (info.height equal to -height), match the picture size exactly,
    // and be at least `width` pixels wide.
    if (bits == nullptr || layout.bytes == 0 || info.height != -height || width != pictureWidth ||
        height != pictureHeight || info.width < width) {
        return false;
    }
    const DisplayFrame frame{static_cast<const std::uint8_t*>(bits), width, height, platform::gdi::BitmapStride(info),
                             layout.bytes, layout.rgb555};
    if (ShowFrameInWindow(frame) == 0) {
        // ShowFrameInWindow has already marked the pixels stale, because the frame came from other
        // memory.
        Picture().dirty = false;  // the whole picture replaces what was drawn before it
    }
    // True once the bitmap qualifies, whether or not the output took the frame.
    return true;
}

void ShowPendingFrame()
{
    WindowPicture& picture = Picture();
    // Drawing on the device context takes priority: when it is pending, the primary is not checked
    // on this pass.
    if (picture.dirty && !picture.pixels.empty()) {
        const DisplayFrame frame{picture.pixels.data(), picture.width, picture.height,
                                 static_cast<std::int64_t>(picture.width) * picture.layout.bytes, picture.layout.bytes,
                                 picture.layout.rgb555};
        ShowFrameInWindow(frame);
        return;
    }
    platform::ddraw::Surface* primary = TheDisplayState().primarySurface;
    // The primary is shown again only when it is a different surface or when its change count or
    // GPU draw count has moved since it was last shown.
    if (primary != nullptr && (primary != picture.primary || primary->Changes() != picture.primaryChanges ||
                               GpuDraws(*primary) != picture.primaryGpuDraws)) {
        ShowPrimarySurface(primary);
    }
}

void ResetWindowPicture()
{
    // Every field returns to its default, and the pixel buffer is released.
    Picture() = WindowPicture{};
}
