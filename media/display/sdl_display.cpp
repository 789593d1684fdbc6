// The real display driver: the headless driver's back-end entries with the Direct3D ones on
// the presenter's GL context, its own frame sink.
#include "media/display/sdl_display.h"

#include <cstring>

#include "media/display/direct3d_driver_entries.h"
#include "media/display/display_state.h"
#include "media/display/headless_display.h"
#include "media/display/window_picture.h"
#include "platform/display/presenter.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/gl3d/gl_backend.h"
#include "platform/window/native_window.h"

namespace {

int Start(const ScreenMode& mode)
{
    if (mode.width <= 0 || mode.height <= 0 || (mode.colourDepth != 8 && mode.colourDepth != 16 && mode.colourDepth != 32)) {
        return -1;
    }
    ResetWindowPicture();
    if (!platform::IsWindowThread() || !platform::StartPresenter()) {
        return -1;
    }
    platform::SetPresenterVSync(TheDisplayState().flipWaitVSync != 0);
    // Direct3D devices render through the presenter's GL context when it has one.
    platform::gl3d::TheDirect3DProfile().renderer =
        platform::PresenterUsesGl() ? platform::gl3d::Renderer::kOpenGL : platform::gl3d::Renderer::kRecordOnly;
    return 0;
}

void SetFlipWaitVSync(int wait)
{
    TheDisplayState().flipWaitVSync = wait != 0 ? 1 : 0;
    platform::SetPresenterVSync(wait != 0);
}

int Present(const DisplayFrame& frame)
{
    // The GL context is current on the window thread only; a present from elsewhere waits
    // for the next pump pass there.
    if (!platform::IsWindowThread() || (frame.bytesPerPixel != 2 && frame.bytesPerPixel != 4)) {
        return -1;
    }
    platform::SetPresenterVSync(TheDisplayState().flipWaitVSync != 0);
    platform::FrameImage image;
    image.pixels = frame.pixels;
    image.pitch = frame.pitch;
    image.width = frame.width;
    image.height = frame.height;
    image.format = frame.bytesPerPixel == 4  ? platform::FramePixels::Xrgb8888
                   : frame.rgb555 != 0      ? platform::FramePixels::Rgb555
                                            : platform::FramePixels::Rgb565;
    return platform::PresentFrame(image) ? 0 : -1;
}

int ReadShownFrame(std::uint8_t* pixels, std::int64_t pitch, int width, int height, int bytesPerPixel)
{
    platform::ShownFrame shown;
    if (pixels == nullptr || !platform::IsWindowThread() || !platform::ReadPresentedFrame(&shown) ||
        shown.width != width || shown.height != height || platform::FrameBytesPerPixel(shown.format) != bytesPerPixel ||
        pitch < static_cast<std::int64_t>(width) * bytesPerPixel) {
        return -1;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels + pitch * row, shown.pixels.data() + rowBytes * static_cast<std::size_t>(row), rowBytes);
    }
    return 0;
}

void End()
{
    // The renderer's GL objects go with the context (no GL call: the context frees them); the
    // next start makes a new context, which may even reuse the old one's address.
    platform::gl3d::ForgetRendererObjects();
    platform::gl3d::TheDirect3DProfile().renderer = platform::gl3d::Renderer::kRecordOnly;
    platform::EndPresenter();
    ResetWindowPicture();
}

}  // namespace

const DisplayDriver& SdlDisplayDriver()
{
    static const DisplayDriver driver = [] {
        // The back-end entries are the headless display's, so work landing there serves both.
        DisplayDriver table = HeadlessDisplayDriver();
        table.name = "sdl";
        table.start = Start;
        table.setFlipWaitVSync = SetFlipWaitVSync;
        table.present = Present;
        table.readShownFrame = ReadShownFrame;
        table.end = End;
        FillDirect3DEntries(table);
        return table;
    }();
    return driver;
}
