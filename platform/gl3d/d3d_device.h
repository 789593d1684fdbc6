// The Direct3D device of the stand-in: keeps every render and texture-stage state, the stage
// textures, the viewport, the render target and the transforms the display back end sets,
// records each call, and hands draws and clears to a back end that renders them (the GL one,
// or none: then the device only records).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gl3d/call_recorder.h"
#include "platform/gl3d/d3d_types.h"

namespace platform::ddraw {
class Surface;
struct Rect;
}

namespace platform::gl3d {

class Direct3D;

// Everything a draw depends on, as the device holds it.
struct DeviceState {
    std::uint32_t renderStates[kRenderStateCount] = {};
    std::uint32_t stageStates[kStageCount][kStageStateCount] = {};
    ddraw::Surface* textures[kStageCount] = {};
    Viewport viewport;
    ddraw::Surface* renderTarget = nullptr;
    float transforms[4][16] = {};
    bool inScene = false;
};

// What renders the device's draws. A draw's vertices are `count` vertices of format `fvf`;
// `indices` is null for a plain draw.
class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual void Draw(const DeviceState& state, std::uint32_t type, std::uint32_t fvf, const void* vertices,
                      std::uint32_t count, const std::uint16_t* indices, std::uint32_t indexCount) = 0;
    virtual void Clear(const DeviceState& state, const ClearRect* rects, std::uint32_t rectCount,
                       std::uint32_t flags, std::uint32_t colour, float z) = 0;
    // Copies `area` of the source to (x, y) of the destination (both checked by the device).
    virtual void Load(ddraw::Surface* destination, int x, int y, ddraw::Surface* source, const ddraw::Rect& area) = 0;
    // A scene begins: the device's draws follow.
    virtual void BeginScene(const DeviceState& state) = 0;
    // The scene ended: what was drawn becomes visible to the surfaces' owners.
    virtual void EndScene(const DeviceState& state) = 0;
};

class Device {
public:
    Device(Direct3D& owner, ddraw::Surface* target, std::unique_ptr<DeviceBackend> backend);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // Ends the device (the stand-in's reference counting is one owner).
    void Release();

    Result SetRenderState(std::uint32_t state, std::uint32_t value);
    Result GetRenderState(std::uint32_t state, std::uint32_t* value) const;
    Result SetTextureStageState(std::uint32_t stage, std::uint32_t state, std::uint32_t value);
    Result SetTexture(std::uint32_t stage, ddraw::Surface* texture);
    Result BeginScene();
    Result EndScene();
    Result DrawPrimitive(std::uint32_t type, std::uint32_t fvf, const void* vertices, std::uint32_t count,
                         std::uint32_t flags);
    Result DrawIndexedPrimitive(std::uint32_t type, std::uint32_t fvf, const void* vertices,
                                std::uint32_t vertexCount, const std::uint16_t* indices,
                                std::uint32_t indexCount, std::uint32_t flags);
    // Fails outside the render target.
    Result SetViewport(const Viewport& viewport);
    Result GetViewport(Viewport* viewport) const;
    // Null keeps the current target.
    Result SetRenderTarget(ddraw::Surface* surface, std::uint32_t flags);
    ddraw::Surface* RenderTarget() const { return state_.renderTarget; }
    Result SetTransform(std::uint32_t kind, const float matrix[16]);
    // Clears the rectangles (all of the viewport when none) to the colour and/or the depth.
    Result Clear(std::uint32_t rectCount, const ClearRect* rects, std::uint32_t flags, std::uint32_t colour,
                 float z, std::uint32_t stencil);
    // Copies the whole source texture onto the destination texture of the same size.
    Result Load(ddraw::Surface* destination, ddraw::Surface* source);
    // Copies `sourceRect` of the source texture (null: all of it) to (x, y) of the destination
    // texture of the same pixel size; fails when either rectangle leaves its texture.
    Result Load(ddraw::Surface* destination, int x, int y, ddraw::Surface* source, const ddraw::Rect* sourceRect);
    Result EnumTextureFormats(FormatEnumCallback callback, void* context);

    const DeviceState& State() const { return state_; }
    Direct3D& Owner() { return owner_; }
    DeviceBackend* Backend() { return backend_.get(); }

private:
    // Records the call and answers whether the profile makes it fail.
    bool RecordAndFail(CallRecord record);

    Direct3D& owner_;
    DeviceState state_;
    std::unique_ptr<DeviceBackend> backend_;
};

}  // namespace platform::gl3d
