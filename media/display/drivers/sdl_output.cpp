// The real output: frames shown through the presenter, Direct3D offered on its GL context, and
// frames the device drew shown, copied and flipped on the GPU.
#include "media/display/drivers/sdl_output.h"

#include <cstring>

#include "media/display/core/display_state.h"
#include "media/display/core/window_picture.h"
#include "platform/ddraw/ddraw_surface.h"
#include "platform/display/presenter.h"
#include "platform/gl3d/acceleration.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/gl3d/gl_backend.h"
#include "platform/gl3d/gl_sent_state.h"
#include "platform/gl3d/twin_present.h"
#include "platform/window/native_window.h"

namespace {

// The presenter started on the window thread, and Direct3D offered exactly while it draws
// through GL: its devices render on the presenter's context. Without GL 3.3 the display
// offers no Direct3D and the start falls back to software drawing. On a software rasteriser the
// only device offered is a software one, which the Direct3D start does not take: such a machine
// draws on the software road, many times faster there than its GL.
bool StartPresenterAndOffer()
{
    if (!platform::IsWindowThread() || !platform::StartPresenter()) {
        return false;
    }
    platform::gl3d::Direct3DProfile& profile = platform::gl3d::TheDirect3DProfile();
    const bool gl = platform::PresenterUsesGl();
    profile.available = gl;
    profile.renderer = gl ? platform::gl3d::Renderer::kOpenGL : platform::gl3d::Renderer::kRecordOnly;
    if (gl) {
        platform::gl3d::DeviceDesc device;
        device.kind = platform::gl3d::JudgeCurrentContext().hardware ? platform::gl3d::DeviceKind::kTnLHal
                                                                     : platform::gl3d::DeviceKind::kRgb;
        profile.devices = {device};
    }
    return true;
}

void PrepareDirect3D()
{
    StartPresenterAndOffer();
}

int Start(const ScreenMode& mode)
{
    if (mode.width <= 0 || mode.height <= 0 || (mode.colourDepth != 8 && mode.colourDepth != 16 && mode.colourDepth != 32)) {
        return -1;
    }
    ResetWindowPicture();
    if (!StartPresenterAndOffer()) {
        return -1;
    }
    platform::SetPresenterVSync(TheDisplayState().flipWaitVSync != 0);
    return 0;
}

int PresentSurfaceOnGpu(platform::ddraw::Surface* surface, const Rect& area)
{
    platform::gl3d::TwinTexture twin;
    if (surface == nullptr || !platform::IsWindowThread() || !platform::gl3d::NewestPixelsTexture(*surface, &twin)) {
        return -1;
    }
    const platform::ddraw::SurfaceFormat& format = surface->Format();
    platform::FramePixels pixels = platform::FramePixels::Xrgb8888;
    if (format.bitCount == 16) {
        pixels = format.greenMask == 0x03E0 ? platform::FramePixels::Rgb555 : platform::FramePixels::Rgb565;
    } else if (format.bitCount != 32) {
        return -1;
    }
    platform::SetPresenterVSync(TheDisplayState().flipWaitVSync != 0);
    platform::TextureArea texture;
    texture.texture = twin.texture;
    texture.textureWidth = twin.width;
    texture.textureHeight = twin.height;
    texture.x = area.left;
    texture.y = area.top;
    texture.width = area.right - area.left;
    texture.height = area.bottom - area.top;
    const bool shown = platform::PresentTexture(texture, pixels);
    // The presenter shares the renderer's context and leaves its own states behind.
    platform::gl3d::ForgetSentState();
    return shown ? 0 : -1;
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
    const bool shown = platform::PresentFrame(image);
    platform::gl3d::ForgetSentState();
    return shown ? 0 : -1;
}

int ReadShownFrame(std::uint8_t* pixels, std::int64_t pitch, int width, int height, int bytesPerPixel)
{
    platform::ShownFrame shown;
    const bool read = pixels != nullptr && platform::IsWindowThread() && platform::ReadPresentedFrame(&shown);
    platform::gl3d::ForgetSentState();
    if (!read ||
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
    const platform::gl3d::Direct3DProfile defaults;
    platform::gl3d::TheDirect3DProfile().available = defaults.available;
    platform::gl3d::TheDirect3DProfile().renderer = defaults.renderer;
    platform::gl3d::TheDirect3DProfile().devices = defaults.devices;
    platform::gl3d::ForgetAccelerationVerdict();
    platform::EndPresenter();
    ResetWindowPicture();
}

}  // namespace

const DisplayOutput& SdlDisplayOutput()
{
    static const DisplayOutput output = [] {
        DisplayOutput table{};
        table.name = "sdl";
        table.start = Start;
        table.setFlipWaitVSync = SetFlipWaitVSync;
        table.present = Present;
        table.readShownFrame = ReadShownFrame;
        table.end = End;
        table.prepareDirect3D = PrepareDirect3D;
        table.presentSurfaceOnGpu = PresentSurfaceOnGpu;
        table.copySurfaceOnGpu = platform::gl3d::CopyTwinOnGpu;
        table.flipOnGpu = platform::gl3d::FlipOnGpu;
        table.bringSurfaceToMemory = platform::gl3d::BringBackToMemory;
        table.surfaceGpuDraws = platform::gl3d::GpuDrawCount;
        return table;
    }();
    return output;
}
