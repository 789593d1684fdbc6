// One screen either in software rendering or on the Direct3D stand-in over GL (SDL's offscreen
// driver), with the graphics core started over it, so the same front-end calls can be made on
// both roads and the back screens compared. Used by the GL-against-software comparison tests
// and the scene benchmark; only one scene lives at a time (the display and core state are
// global).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/display/core/display_state.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/d3d/texture_pieces.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/gl3d/gl_test_context.h"
#include "tests/media/display/screen_setup.h"

namespace two_road {

enum class RoadKind { kSoftware, kGL };

inline const char* RoadName(RoadKind kind)
{
    return kind == RoadKind::kSoftware ? "software" : "GL";
}

// A colour 0xAARRGGBB packed into a stand-in surface's format.
inline std::uint32_t PackForSurface(const platform::ddraw::SurfaceFormat& format, std::uint32_t argb)
{
    const auto field = [](std::uint32_t mask, std::uint32_t value8) -> std::uint32_t {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        int bits = 0;
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0) ++bits;
        return ((value8 >> (8 - bits)) << shift) & mask;
    };
    return field(format.alphaMask, argb >> 24) | field(format.redMask, (argb >> 16) & 0xFF) |
           field(format.greenMask, (argb >> 8) & 0xFF) | field(format.blueMask, argb & 0xFF);
}

// The display of one road at width x height x 32 with the graphics core started over it; the
// back screen is the draw target. Screens of 16 bits are R5G6B5. The GL road makes its own
// GL context unless `sharedContext` is given (scenes one after the other may share one, which
// keeps the renderer's programs).
class Scene {
public:
    Scene(RoadKind kind, int width, int height, int depth = 32,
          platform::gl3d::OffscreenGLContext* sharedContext = nullptr)
        : kind_(kind), width_(width), height_(height), depth_(depth)
    {
        if (kind == RoadKind::kGL) {
            if (sharedContext == nullptr) {
                context_ = std::make_unique<platform::gl3d::OffscreenGLContext>();
                sharedContext = context_.get();
            }
            if (!sharedContext->Ok()) {
                why_ = "no GL 3.3 context: " + sharedContext->Why();
                return;
            }
            hasContext_ = true;
        }
        screen_setup::BeginScreen(width, height, depth);
        ResetDirect3DState();
        if (kind == RoadKind::kSoftware) {
            screen_setup::MakeSoftwareScreens();
        } else {
            platform::gl3d::ResetDirect3DProfile();
            platform::gl3d::TheDirect3DProfile().available = true;
            platform::gl3d::TheDirect3DProfile().renderer = platform::gl3d::Renderer::kOpenGL;
            directDraw_ = screen_setup::MakeStandInScreens(platform::ddraw::CapabilityProfile{},
                                                           platform::ddraw::kCaps3DDevice);
            DisplayState& display = TheDisplayState();
            display.endSceneBefore2D = 1;
            display.drawTargetSurface = display.backSurface;
        }
        screen_setup::StartCore(HeadlessDisplayOutput(), kind == RoadKind::kSoftware ? "software" : "direct3d");
        if (kind == RoadKind::kGL) {
            if (InitDirect3D() != 0) {
                why_ = "the Direct3D start failed";
            }
        }
        InitGraphicsManager();
        SetDrawTargetImpl(-2);
    }

    ~Scene()
    {
        if (kind_ == RoadKind::kGL && !hasContext_) {
            return;
        }
        TermGraphicsManager();
        if (kind_ == RoadKind::kGL) {
            TermDirect3D();
            InstallSurfaceDataOps(SurfaceDataOps{});
        }
        screen_setup::EndScreen();
        ResetDirect3DState();
        // Everything on the GL context goes before the context.
        directDraw_.reset();
        context_.reset();
        if (kind_ == RoadKind::kGL) {
            platform::gl3d::ResetDirect3DProfile();
        }
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // False when the road could not be set up (no GL 3.3 context); Why() says why.
    bool Ok() const { return why_.empty(); }
    const std::string& Why() const { return why_; }
    RoadKind Kind() const { return kind_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Depth() const { return depth_; }

    // A colour 0x00RRGGBB as a value of the screen's format, as the shape draws take it.
    static std::uint32_t ScreenColour(std::uint32_t rgb)
    {
        return PackColourToPixel(&TheDisplayState().screenFormat, static_cast<std::uint8_t>(rgb >> 16),
                                 static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 255);
    }

    // A graphic whose pixel (x, y) is colour(x, y) as 0xAARRGGBB (alpha read only when `alpha`);
    // a texture graphic on the GL road, a software image in software rendering.
    GraphicHandle Graphic(int width, int height, const std::function<std::uint32_t(int, int)>& colour,
                          bool alpha = false) const
    {
        const GraphicHandle handle = CreateGraphic(width, height, 1, alpha ? 1 : 0, 0);
        Fill(handle, [&](int x, int y) { return colour(x, y); });
        return handle;
    }

    // A blend graphic (a mask of one byte per pixel) whose byte at (x, y) is mask(x, y).
    GraphicHandle BlendGraphic(int width, int height, const std::function<std::uint8_t(int, int)>& mask) const
    {
        DrawState& state = TheDrawState();
        const std::int32_t saved = state.blendImageRequest;
        state.blendImageRequest = 1;
        const GraphicHandle handle = CreateGraphic(width, height, 1, 0, 0);
        state.blendImageRequest = saved;
        Fill(handle, [&](int x, int y) {
            const std::uint32_t m = mask(x, y);
            return m << 24 | m << 16 | m << 8 | m;
        });
        return handle;
    }

    // Fills the back screen with a pattern (0x00RRGGBB).
    void PaintBack(const std::function<std::uint32_t(int, int)>& colour) const
    {
        DisplayState& display = TheDisplayState();
        if (kind_ == RoadKind::kSoftware) {
            for (int y = 0; y < height_; ++y) {
                for (int x = 0; x < width_; ++x) {
                    std::uint8_t* at = MemImgPixelAddress(display.backImage, x, y);
                    const std::uint32_t value = ScreenColour(colour(x, y));
                    if (depth_ == 16) {
                        StorePixel16(at, value);
                    } else {
                        StorePixel32(at, value & 0xFFFFFF);
                    }
                }
            }
            return;
        }
        EndCurrentScene3D();
        platform::ddraw::Surface* back = display.backSurface;
        platform::ddraw::LockedRect locked;
        if (back->Lock(nullptr, &locked) != platform::ddraw::DD_OK) {
            return;
        }
        const std::uint32_t bytes = back->Format().BytesPerPixel();
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t value = PackForSurface(back->Format(), colour(x, y) & 0xFFFFFF);
                std::memcpy(locked.pixels + locked.pitch * y + x * bytes, &value, bytes);
            }
        }
        back->Unlock();
    }

    // The back screen's pixels as screen values (32-bit screens: the colour bytes only), row by
    // row; the pending draws are drawn first.
    std::vector<std::uint32_t> Pixels() const
    {
        std::vector<std::uint32_t> all(static_cast<std::size_t>(width_) * height_);
        DisplayState& display = TheDisplayState();
        const std::uint32_t keep = depth_ == 16 ? 0xFFFFu : 0xFFFFFFu;
        if (kind_ == RoadKind::kSoftware) {
            for (int y = 0; y < height_; ++y) {
                for (int x = 0; x < width_; ++x) {
                    const std::uint8_t* at = MemImgPixelAddress(display.backImage, x, y);
                    all[static_cast<std::size_t>(y) * width_ + x] =
                        (depth_ == 16 ? LoadPixel16(at) : LoadPixel32(at)) & keep;
                }
            }
            return all;
        }
        EndCurrentScene3D();
        platform::ddraw::Surface* back = display.backSurface;
        platform::ddraw::LockedRect locked;
        if (back->Lock(nullptr, &locked) != platform::ddraw::DD_OK) {
            return all;
        }
        const std::uint32_t bytes = back->Format().BytesPerPixel();
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                std::uint32_t value = 0;
                std::memcpy(&value, locked.pixels + locked.pitch * y + x * bytes, bytes);
                all[static_cast<std::size_t>(y) * width_ + x] = value & keep;
            }
        }
        back->Unlock();
        return all;
    }

private:
    // Writes every pixel of the graphic's body: the software image, or each texture piece's
    // surface (locked; the next draw uploads it), with the transparent colour as its key.
    void Fill(GraphicHandle handle, const std::function<std::uint32_t(int, int)>& argb) const
    {
        GraphicRecord* graphic = LookupGraphic(handle);
        if (graphic == nullptr) {
            return;
        }
        const std::uint32_t key = TheDrawState().transparentColour & 0xFFFFFF;
        if (graphic->flags.texture == 0) {
            const Surface2D* piece = LookupSurface2D(graphic->pieces[0]);
            SurfaceData* data = piece != nullptr ? LookupSurfaceData(piece->surfaceData) : nullptr;
            if (data == nullptr || data->softwareImage == 0) {
                return;
            }
            MEMIMG& image = data->image;
            for (int y = 0; y < graphic->height; ++y) {
                for (int x = 0; x < graphic->width; ++x) {
                    const std::uint32_t c = argb(x, y);
                    std::uint8_t* at = MemImgPixelAddress(image, x, y);
                    if (data->flags.blendImage != 0) {
                        *at = static_cast<std::uint8_t>(c >> 24);
                        continue;
                    }
                    const std::uint32_t value =
                        PackColourToPixel(image.format, static_cast<std::uint8_t>(c >> 16),
                                          static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
                                          data->flags.alphaChannel != 0 ? static_cast<std::uint8_t>(c >> 24) : 255);
                    if (image.format->bytesPerPixel == 2) {
                        StorePixel16(at, value);
                    } else {
                        StorePixel32(at, value);
                    }
                }
            }
            return;
        }
        for (int i = 0; i < graphic->pieceCount; ++i) {
            const Surface3DData* piece = LookupSurface3DData(graphic->pieces[i]);
            SurfaceData* data = piece != nullptr ? LookupSurfaceData(piece->surfaceData) : nullptr;
            auto* surface = data != nullptr ? static_cast<platform::ddraw::Surface*>(data->surface) : nullptr;
            if (surface == nullptr) {
                continue;
            }
            const platform::ddraw::SurfaceFormat format = surface->Format();
            const bool alpha = format.alphaMask != 0;
            platform::ddraw::LockedRect locked;
            if (surface->Lock(nullptr, &locked) != platform::ddraw::DD_OK) {
                continue;
            }
            const std::uint32_t bytes = format.BytesPerPixel();
            for (int y = 0; y < piece->height; ++y) {
                for (int x = 0; x < piece->width; ++x) {
                    std::uint32_t c = argb(piece->sourceX + x, piece->sourceY + y);
                    if (graphic->flags.alphaChannel == 0) {
                        // Without an alpha channel the alpha bits (of an alpha-test format)
                        // say whether the pixel is drawn: not where it has the transparent colour.
                        c = (c & 0xFFFFFF) | ((c & 0xFFFFFF) == key ? 0u : 0xFF000000u);
                    }
                    const std::uint32_t value = PackForSurface(format, c);
                    std::memcpy(locked.pixels + locked.pitch * (piece->textureY + y) + (piece->textureX + x) * bytes,
                                &value, bytes);
                }
            }
            surface->Unlock();
            if (!alpha && graphic->flags.alphaTest == 0) {
                surface->SetColourKey(PackForSurface(format, key));
            }
        }
    }

    RoadKind kind_;
    int width_;
    int height_;
    int depth_;
    std::string why_;
    bool hasContext_ = false;
    std::unique_ptr<platform::gl3d::OffscreenGLContext> context_;
    std::unique_ptr<platform::ddraw::DirectDraw> directDraw_;
};

}  // namespace two_road
