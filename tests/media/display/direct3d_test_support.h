// A display with the DirectDraw and Direct3D stand-ins, a 32-bit screen surface the device
// draws on, the recorder on, a graphics-core link over our own surface-data table, and a log.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "media/core/log_fixture.h"
#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/direct3d_start.h"
#include "media/display/d3d/texture_pieces.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/gl3d/call_recorder.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/gl3d/gl_test_context.h"

// The constructor turns Direct3D on in the machine profile, makes one 640 x 480 screen surface,
// and points the display state, the draw state and a graphics-core link at it. The destructor
// undoes these steps and puts back whatever link was installed before.
class Direct3DFixture : public LogFixture {
protected:
    Direct3DFixture() : surfaceData_(HandleKind::SurfaceData, 64)
    {
        // The Direct3D state and the profile are reset before the profile is marked available.
        // Direct3D is then on only for the life of this fixture.
        ResetDirect3DState();
        platform::gl3d::ResetDirect3DProfile();
        platform::gl3d::TheDirect3DProfile().available = true;
        // This must come before MakeSurface, which calls CreateSurface on directDraw_.
        directDraw_ = platform::ddraw::DirectDraw::Create(platform::ddraw::CapabilityProfile{});
        // The screen has both primary and 3D-device caps. It serves as the primary surface and as
        // the draw target, so device draws land on the surface the tests read as the screen.
        screen_ = MakeSurface(640, 480, platform::ddraw::kFormatX8R8G8B8,
                              platform::ddraw::kCapsPrimary | platform::ddraw::kCaps3DDevice);
        DisplayState& display = TheDisplayState();
        display.directDraw = directDraw_.get();
        display.primarySurface = screen_;
        display.drawTargetSurface = screen_;
        display.mode.requestedDepth = 32;
        // The cached XRGB8888 format is copied by value and dereferenced without a check, so that
        // lookup must succeed here.
        display.screenFormat = *GetCachedPixelFormat(kFormatXrgb8888, 0, 0);
        link_.surfaceData = &surfaceData_;
        link_.state = &drawState_;
        // Draws start white and unclipped: the draw area is the whole 640 x 480 screen.
        drawState_.brightColour = 0xFFFFFF;
        drawState_.drawArea = Rect{0, 0, 640, 480};
        // The current link is saved before ours replaces it, so the destructor can reinstall it.
        previousLink_ = g_graphicsCoreLink;
        InstallGraphicsCoreLink(&link_);
        // The recorder is cleared before it is enabled, so a test sees only the calls made after
        // set-up.
        platform::gl3d::TheCallRecorder().Clear();
        platform::gl3d::TheCallRecorder().SetEnabled(true);
    }
    ~Direct3DFixture() override
    {
        // The Direct3D state is reset first, while the link and the DirectDraw object it was
        // started on still exist.
        ResetDirect3DState();
        InstallGraphicsCoreLink(previousLink_);
        DisplayState& display = TheDisplayState();
        // These fields are nulled before directDraw_ is destroyed, so no display field points into
        // the freed object. ResetDisplayState then clears the rest.
        display.directDraw = nullptr;
        display.primarySurface = nullptr;
        display.drawTargetSurface = nullptr;
        ResetDisplayState();
        directDraw_.reset();
        // Back to the profile a process starts with (no Direct3D): the display tests that follow
        // expect their starts to fall back to software drawing.
        platform::gl3d::ResetDirect3DProfile();
        // The recorder is disabled before clearing, so nothing is recorded after the clear.
        platform::gl3d::TheCallRecorder().SetEnabled(false);
        platform::gl3d::TheCallRecorder().Clear();
    }

    // A failed creation is reported through EXPECT rather than ASSERT. The test goes on running
    // and this returns nullptr.
    platform::ddraw::Surface* MakeSurface(int width, int height, const platform::ddraw::SurfaceFormat& format,
                                          std::uint32_t caps)
    {
        platform::ddraw::SurfaceDesc desc;
        desc.caps = caps;
        desc.width = width;
        desc.height = height;
        desc.hasFormat = true;
        desc.format = format;
        platform::ddraw::Surface* surface = nullptr;
        EXPECT_EQ(directDraw_->CreateSurface(desc, &surface), platform::ddraw::DD_OK);
        return surface;
    }

    // A texture piece over a new texture surface with the given flags (not in the piece table).
    Surface3DData MakePiece(int width, int height, int alphaChannel, int alphaTest)
    {
        // Add creates a table entry, hands back a pointer to fill, and returns its handle. The
        // piece refers to that data only by handle, and its refCount is left as the table set it.
        // The sizes are narrowed to 16 bits and the alpha flags to 8 bits.
        SurfaceData* data = nullptr;
        const ObjectHandle handle = surfaceData_.Add(&data);
        data->flags.texture = 1;
        data->flags.alphaChannel = static_cast<std::uint8_t>(alphaChannel);
        data->flags.alphaTest = static_cast<std::uint8_t>(alphaTest);
        data->width = static_cast<std::uint16_t>(width);
        data->height = static_cast<std::uint16_t>(height);
        data->surface = MakeSurface(width, height, platform::ddraw::kFormatX8R8G8B8, platform::ddraw::kCapsTexture);
        Surface3DData piece{};
        piece.width = static_cast<std::uint16_t>(width);
        piece.height = static_cast<std::uint16_t>(height);
        piece.surfaceData = handle;
        return piece;
    }

    // This gives a read-only view of the process-wide recorder that the constructor enabled.
    const platform::gl3d::CallRecorder& Calls() const { return platform::gl3d::TheCallRecorder(); }
    void ClearCalls() { platform::gl3d::TheCallRecorder().Clear(); }

    // The fixture owns the DirectDraw object. It is reset in the destructor after the display
    // fields that point into it are cleared.
    std::unique_ptr<platform::ddraw::DirectDraw> directDraw_;
    platform::ddraw::Surface* screen_ = nullptr;
    // The surface-data table belongs to the fixture. The link, and the ops of TexturePieceFixture,
    // resolve handles through it.
    SlotTable<SurfaceData> surfaceData_;
    DrawState drawState_{};
    GraphicsCoreLink link_{};
    // This holds the link that was installed at construction, reinstalled by the destructor.
    const GraphicsCoreLink* previousLink_ = nullptr;
};

// The fixture with the graphics core's surface-data operations over our table; each texture
// surface data gets a texture surface of the DirectDraw stand-in.
struct TexturePieceFixture : Direct3DFixture {
    // The ops lambdas capture nothing, so they reach the fixture through the static self. It is
    // set here, so only the newest fixture is seen.
    TexturePieceFixture()
    {
        self = this;
        SurfaceDataOps ops;
        ops.createTextureSurfaceData = [](int width, int height, std::uint32_t, const CreationFlags& request) {
            // With failCreateAfter at -1, creation never fails. With a value n, the first n
            // creations succeed and later ones return handle -1 without counting. For example,
            // with n = 2, the third call sees created == 2 and fails.
            if (self->failCreateAfter >= 0 && self->created >= self->failCreateAfter) {
                return ObjectHandle{-1};
            }
            ++self->created;
            SurfaceData* data = nullptr;
            const ObjectHandle handle = self->surfaceData_.Add(&data);
            data->flags = request;
            data->width = static_cast<std::uint16_t>(width);
            data->height = static_cast<std::uint16_t>(height);
            // A new surface data starts with one reference. addRef and releaseRef return the new
            // count, or -1 for a handle the table does not hold.
            data->refCount = 1;
            // A drawable texture may be a render target as well.
            data->surface = self->MakeSurface(
                width, height, platform::ddraw::kFormatX8R8G8B8,
                platform::ddraw::kCapsTexture | (request.drawValid != 0 ? platform::ddraw::kCaps3DDevice : 0u));
            return handle;
        };
        ops.addRef = [](ObjectHandle handle) {
            SurfaceData* data = self->surfaceData_.Find(handle);
            return data != nullptr ? ++data->refCount : -1;
        };
        ops.releaseRef = [](ObjectHandle handle) {
            SurfaceData* data = self->surfaceData_.Find(handle);
            return data != nullptr ? --data->refCount : -1;
        };
        // The delete op returns 0 when the table removed the entry and -1 when the handle was
        // unknown.
        ops.deleteSurfaceData = [](ObjectHandle handle) { return self->surfaceData_.Remove(handle) ? 0 : -1; };
        InstallSurfaceDataOps(ops);
    }
    // Empty ops are installed before the base destructor runs, so nothing later calls into a
    // fixture being destroyed.
    ~TexturePieceFixture() override { InstallSurfaceDataOps(SurfaceDataOps{}); }

    // maxSide caps both texture width and texture height of device 0. Both caps are set before
    // InitDirect3D reads the profile.
    void Start(std::uint32_t maxSide, std::uint32_t textureCaps = 0)
    {
        platform::gl3d::TheDirect3DProfile().devices[0].maxTextureWidth = maxSide;
        platform::gl3d::TheDirect3DProfile().devices[0].maxTextureHeight = maxSide;
        platform::gl3d::TheDirect3DProfile().devices[0].textureCaps = textureCaps;
        EXPECT_EQ(InitDirect3D(), 0);
    }
    // This builds a 32-bit texture graphic record with the given size. It is not entered in any
    // graphic table.
    GraphicRecord Graphic(int width, int height, GraphicHandle handle = 0x08000001)
    {
        GraphicRecord graphic{};
        graphic.handle = handle;
        graphic.width = width;
        graphic.height = height;
        graphic.flags.texture = 1;
        graphic.flags.colourBitDepth = 32;
        return graphic;
    }

    // Direct3D on a GL 3.3 context of SDL's offscreen driver, drawing on the front screen only
    // when told; the test is skipped where no such context can be made (check IsSkipped()).
    void StartOnGL(std::uint32_t maxSide)
    {
        // GTEST_SKIP returns only from this method. The context is kept in glContext so it
        // outlives the Direct3D start.
        glContext = std::make_unique<platform::gl3d::OffscreenGLContext>();
        if (!glContext->Ok()) {
            GTEST_SKIP() << "no GL 3.3 context: " << glContext->Why();
        }
        // The renderer is chosen before Start, since InitDirect3D reads the profile.
        // frontScreenTarget and the diffuse colour are set only once the start succeeded.
        platform::gl3d::TheDirect3DProfile().renderer = platform::gl3d::Renderer::kOpenGL;
        Start(maxSide);
        TheDirect3DState().frontScreenTarget = 0;
        UpdateDrawDiffuseColour();
    }
    // Everything on the GL context goes before the context.
    void EndOnGL()
    {
        // The order is Direct3D state, then display fields, then the DirectDraw object, and the
        // context last. The base destructor's repeat of these steps then finds nothing left to
        // release.
        ResetDirect3DState();
        TheDisplayState().workSurface1 = nullptr;
        TheDisplayState().primarySurface = nullptr;
        TheDisplayState().drawTargetSurface = nullptr;
        TheDisplayState().directDraw = nullptr;
        directDraw_.reset();
        glContext.reset();
    }
    std::unique_ptr<platform::gl3d::OffscreenGLContext> glContext;

    // This is the only route by which the capture-less ops lambdas reach fixture members.
    static inline TexturePieceFixture* self = nullptr;
    int created = 0;
    // The value -1 turns off the forced failure of texture creation.
    int failCreateAfter = -1;
};
