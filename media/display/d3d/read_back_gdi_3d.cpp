// The three screen read-back strategies that go through device contexts: straight into each
// piece's texture, or into a work texture that is then converted or loaded by the device.
#include <algorithm>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/read_back_source_3d.h"
#include "media/display/d3d/screen_read_back_3d.h"
#include "media/display/d3d/texture_surfaces.h"
#include "media/image/pixel_converter.h"
#include "media/window/main_window.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/gdi/device_blit.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/text/sjis_text.h"

namespace dd = platform::ddraw;
namespace gdi = platform::gdi;

namespace {

// The device-context view of a surface as the copy reads it.
gdi::DevicePixels DeviceOf(const dd::PixelView& view)
{
    // The view's pixels, pitch, size and channel masks are copied field by field into the form
    // that the device-context copy takes.
    gdi::DevicePixels device;
    device.pixels = view.pixels;
    device.pitch = view.pitch;
    device.width = view.width;
    device.height = view.height;
    device.bitCount = view.format.bitCount;
    device.redMask = view.format.redMask;
    device.greenMask = view.format.greenMask;
    device.blueMask = view.format.blueMask;
    device.alphaMask = view.format.alphaMask;
    return device;
}

// The source's device context for the length of one strategy.
class SourceContext {
public:
    // The source's device context is held from a successful Take until the object goes, so every
    // return path of a strategy releases it.
    explicit SourceContext(dd::Surface* surface) : surface_(surface) {}
    ~SourceContext()
    {
        // ReleaseDC is called only when GetDC succeeded.
        if (held_) {
            surface_->ReleaseDC();
        }
    }
    SourceContext(const SourceContext&) = delete;
    SourceContext& operator=(const SourceContext&) = delete;
    // A null surface gives DDERR_INVALIDPARAMS without calling GetDC.
    dd::Result Take()
    {
        if (surface_ == nullptr) {
            return dd::DDERR_INVALIDPARAMS;
        }
        const dd::Result result = surface_->GetDC(&view_);
        held_ = result == dd::DD_OK;
        return result;
    }
    // The view is meaningful only after a successful Take; before that it is the value-initialised
    // view.
    const gdi::DevicePixels Device() const { return DeviceOf(view_); }

private:
    dd::Surface* surface_;
    dd::PixelView view_{};
    bool held_ = false;
};

// A system-memory texture of the piece texture's size and format, released when it goes.
class WorkTexture {
public:
    // The surface is released only when Create reached the DirectDraw object and made one.
    ~WorkTexture()
    {
        if (surface_ != nullptr && owner_ != nullptr) {
            owner_->ReleaseSurface(surface_);
        }
    }
    // The work texture is a system-memory texture with the same width, height and pixel format as
    // the given surface.
    dd::Result Create(const dd::Surface& like)
    {
        owner_ = GetDirectDrawObject();
        if (owner_ == nullptr) {
            return dd::DDERR_GENERIC;
        }
        dd::SurfaceDesc desc;
        desc.caps = dd::kCapsSystemMemory | dd::kCapsTexture;
        desc.width = like.Width();
        desc.height = like.Height();
        desc.hasFormat = true;
        desc.format = like.Format();
        return owner_->CreateSurface(desc, &surface_);
    }
    dd::Surface* Surface() const { return surface_; }

private:
    dd::DirectDraw* owner_ = nullptr;
    dd::Surface* surface_ = nullptr;
};

// The messages of one work-texture strategy, in the order of its steps.
struct WorkTextureMessages {
    // Each message is a format string for one step's result code; bitBlt takes the platform error
    // code instead.
    const char* create;
    const char* getDC;
    const char* bitBlt;
    const char* releaseDC;
};

// Creates the work texture and copies the piece's part of the source into it at the piece's
// place in the texture; -1 after logging the failing step.
int FillWorkTexture(WorkTexture& work, const ReadBackPiece& part, const gdi::DevicePixels& source,
                    const WorkTextureMessages& messages)
{
    // The part lands at its own place in the work texture (textureX, textureY), so the later
    // conversion or load reads the same area.
    if (const dd::Result result = work.Create(*part.texture); result != dd::DD_OK) {
        AddLogFormat(messages.create, result);
        return -1;
    }
    dd::PixelView view{};
    if (const dd::Result result = work.Surface()->GetDC(&view); result != dd::DD_OK) {
        AddLogFormat(messages.getDC, result);
        return -1;
    }
    // A failed copy releases the work texture's context before returning; a failed release is only
    // logged.
    if (!gdi::BitBlt(DeviceOf(view), part.textureX, part.textureY, part.width, part.height, source, part.sourceX,
                     part.sourceY, gdi::SRCCOPY)) {
        AddLogFormat(messages.bitBlt, gdi::GetLastError());
        work.Surface()->ReleaseDC();
        return -1;
    }
    if (const dd::Result result = work.Surface()->ReleaseDC(); result != dd::DD_OK) {
        AddLogFormat(messages.releaseDC, result);
        return -1;
    }
    return 0;
}

}  // namespace

int G_D3D_GetDrawScreenGraphFunction2(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag)
{
    // The source surface and its origin follow clientFlag; the rectangle must fit both the source
    // and the graphic before any context is taken.
    const ReadBackSource source = ReadBackSourceFor(clientFlag, false);
    if (graphic == nullptr || !ReadBackRectangleFits(source, x1, y1, x2, y2, *graphic)) {
        return -1;
    }
    // The source context stays held across every piece and is released when the call returns.
    SourceContext context(source.surface);
    if (const dd::Result result = context.Take(); result != dd::DD_OK) {
        AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction2  ＤＣ取得に失敗しました  GetDC ReturnValue:%d").c_str(), result);
        return -1;
    }
    const gdi::DevicePixels from = context.Device();
    // The lambda returns -1 on any failed step and 0 on success. This strategy passes true as the
    // last argument, the other two pass false.
    return ForEachReadBackPiece(
        *graphic, x1, y1, source,
        [&](const ReadBackPiece& part) {
            dd::PixelView view{};
            // This strategy copies straight into the piece texture's own device context, with no
            // work texture.
            if (const dd::Result result = part.texture->GetDC(&view); result != dd::DD_OK) {
                AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction2 　作業用テクスチャサーフェスのＤＣ取得に失敗しました  GetDC ReturnValue:%d").c_str(), result);
                return -1;
            }
            if (!gdi::BitBlt(DeviceOf(view), part.textureX, part.textureY, part.width, part.height, from,
                             part.sourceX, part.sourceY, gdi::SRCCOPY)) {
                AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction2 　作業用テクスチャサーフェスへのイメージ転送に失敗しました  BitBlt  ErrorCode:%x").c_str(), gdi::GetLastError());
                part.texture->ReleaseDC();
                return -1;
            }
            if (const dd::Result result = part.texture->ReleaseDC(); result != dd::DD_OK) {
                AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction2 　作業用テクスチャサーフェスのＤＣ解放に失敗しました  ReleaseDC ReturnValue:%d").c_str(), result);
                return -1;
            }
            // The colour key is set again once the texture's pixels have been rewritten.
            ReapplyReadBackColourKey(part.surfaceData);
            return 0;
        },
        true);
}

int G_D3D_GetDrawScreenGraphFunction3(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag)
{
    const ReadBackSource source = ReadBackSourceFor(clientFlag, false);
    if (graphic == nullptr || !ReadBackRectangleFits(source, x1, y1, x2, y2, *graphic)) {
        return -1;
    }
    SourceContext context(source.surface);
    if (const dd::Result result = context.Take(); result != dd::DD_OK) {
        AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　ＤＣ取得に失敗しました  GetDC  ReturnValue:%d").c_str(), result);
        return -1;
    }
    const gdi::DevicePixels from = context.Device();
    const WorkTextureMessages messages{SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスの作成に失敗しました  CreateSurface  ReturnValue:%d").c_str(), SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスのＤＣ取得に失敗しました  GetDC  ReturnValue:%d").c_str(), SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスへのイメージ転送に失敗しました  BitBlt  ErrorCode:%x").c_str(), SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスのＤＣ解放に失敗しました  ReleaseDC  ReturnValue:%d").c_str()};
    return ForEachReadBackPiece(
        *graphic, x1, y1, source,
        [&](const ReadBackPiece& part) {
            // A fresh work texture is made for each piece and released when the lambda returns.
            WorkTexture work;
            if (FillWorkTexture(work, part, from, messages) != 0) {
                return -1;
            }
            // Both textures are locked whole (a null rectangle); the conversion then limits itself
            // to the area.
            dd::LockedRect to{};
            if (const dd::Result result = part.texture->Lock(nullptr, &to); result != dd::DD_OK) {
                AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　転送先テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d").c_str(), result);
                return -1;
            }
            dd::LockedRect in{};
            // When the work texture will not lock, the piece texture is unlocked first so that no
            // lock is left held.
            if (const dd::Result result = work.Surface()->Lock(nullptr, &in); result != dd::DD_OK) {
                part.texture->Unlock();
                AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction3 　作業用テクスチャサーフェスのロックに失敗しました  Lock  ReturnValue:%d").c_str(), result);
                return -1;
            }
            // Both in the texture's format; a texture alpha channel is filled opaque (the
            // device-context copy leaves no alpha worth keeping). Only the piece's part is
            // converted, so what else shares the texture stays as it was.
            const PixelFormat textureFormat = SurfacePixelFormat(*part.texture);
            PixelFormat workFormat = textureFormat;
            // The work format keeps the texture's depth and colour masks but has an alpha mask of
            // 0.
            BuildPixelFormatFromMasks(&workFormat, textureFormat.depth, textureFormat.maskR, textureFormat.maskG,
                                      textureFormat.maskB, 0);
            // The area is given as left, top, right and bottom: textureX 32 with width 64 covers
            // 32 to 96.
            const Rect area{part.textureX, part.textureY, part.textureX + part.width, part.textureY + part.height};
            ConvertImageFormat(to.pixels, static_cast<std::int32_t>(to.pitch), &textureFormat, in.pixels,
                               static_cast<std::int32_t>(in.pitch), &workFormat, nullptr, 0, nullptr, part.textureX,
                               part.textureY, &area, 0, TextureKeyToAlpha(*part.data), part.data->transparentColour,
                               0, 0, 0, 0);
            // Each surface is unlocked once the conversion returns, the work texture first.
            work.Surface()->Unlock();
            part.texture->Unlock();
            ReapplyReadBackColourKey(part.surfaceData);
            return 0;
        },
        false);
}

int G_D3D_GetDrawScreenGraphFunction4(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int clientFlag)
{
    const ReadBackSource source = ReadBackSourceFor(clientFlag, false);
    if (graphic == nullptr || !ReadBackRectangleFits(source, x1, y1, x2, y2, *graphic)) {
        return -1;
    }
    SourceContext context(source.surface);
    if (const dd::Result result = context.Take(); result != dd::DD_OK) {
        AddLogFormat(SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction4 　ＤＣ取得に失敗しました  GetDC  ReturnValue:%d").c_str(), result);
        return -1;
    }
    const gdi::DevicePixels from = context.Device();
    const WorkTextureMessages messages{SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスの作成に失敗しました  CreateSurface  ReturnValue:%d").c_str(), SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスのＤＣ取得に失敗しました  GetDC  ReturnValue:%d").c_str(), SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスへのイメージ転送に失敗しました  BitBlt  ErrorCode:%x").c_str(), SJIS_TEXT("Error  G_D3D_GetDrawScreenGraphFunction4 　作業用テクスチャサーフェスのＤＣ解放に失敗しました  ReleaseDC  ReturnValue:%d").c_str()};
    return ForEachReadBackPiece(
        *graphic, x1, y1, source,
        [&](const ReadBackPiece& part) {
            WorkTexture work;
            if (FillWorkTexture(work, part, from, messages) != 0) {
                return -1;
            }
            // The load goes through the current device, so a missing record or device fails the
            // piece.
            Device3DState* record = CurrentDevice3D();
            if (record == nullptr || record->device == nullptr) {
                return -1;
            }
            // A busy texture is restored and tried again after a millisecond, ten loads at most.
            constexpr int kLoadTries = 10;
            dd::Result result = dd::DD_OK;
            // Only DDERR_SURFACEBUSY retries. If the surface stays busy, Load runs ten times with
            // nine restores and sleeps between them.
            for (int tries = 1;; ++tries) {
                result = record->device->Load(part.texture, work.Surface());
                if (result != dd::DDERR_SURFACEBUSY || tries >= kLoadTries) {
                    break;
                }
                part.texture->Restore();
                platform::SleepMilliseconds(1);
            }
            if (result != dd::DD_OK) {
                // A failed load is logged with the screen size, full-screen state, texture size,
                // the piece's flags, the screen depth (0 when there is no screen format), the
                // part's size and place, the source origin and the requested corner.
                int screenWidth = 0, screenHeight = 0;
                GetScreenResolution(&screenWidth, &screenHeight);
                const PixelFormat* screen = GetScreenPixelFormat();
                // FullMode is logged as 1 when the window is not in windowed mode.
                AddLogFormat("hr:%d  W:%d  H:%d  FullMode:%d  Point x:%d y:%d   Rect top:%d bottom:%d left:%d right:%d", result, screenWidth, screenHeight, IsWindowedMode() != 0 ? 0 : 1, 0, 0, 0,
                             part.texture->Height(), 0, part.texture->Width());
                AddLogFormat("AlphaCh:%d  AlphaTest:%d  ColorBitDepth:%d", part.data->flags.alphaChannel, part.data->flags.alphaTest,
                             part.data->flags.colourBitDepth);
                AddLogFormat("ScreenColor:%d  SizeX:%d  SizeY:%d  DrawPointX:%d  DrawPointY:%d  WndRect.left:%d  WndRect.top:%d  left:%d  top:%d", screen != nullptr ? screen->depth : 0, part.width, part.height, part.x, part.y,
                             source.originX, source.originY, x1, y1);
                return -1;
            }
            ReapplyReadBackColourKey(part.surfaceData);
            return 0;
        },
        false);
}
