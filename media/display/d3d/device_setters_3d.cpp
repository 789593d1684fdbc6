// The device record's cached setters, batches, scenes, transforms and viewports.
#include <cstring>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/window/main_window.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/text/sjis_text.h"

namespace gl = platform::gl3d;

namespace {

// The record of a usable device: Direct3D started, the record in use and holding a device
// (a record whose re-creation failed has none, and then nothing is sent).
Device3DState* Usable(int id)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr || id < 0 || id >= kDevice3DRecords) {
        return nullptr;
    }
    Device3DState& record = state.devices[id];
    // A record whose re-creation failed has no device, so this also returns nullptr for it.
    return record.used != 0 && record.device != nullptr ? &record : nullptr;
}

// Any kind other than colour or blend uses the textured buffer, the same fallback as KindStride,
// VertexKindFvf and VertexKindCapacity.
const void* KindBuffer(const Device3DState& record)
{
    switch (record.vertexKind) {
    case kColourVertexKind:
        return record.colourBuffer;
    case kBlendVertexKind:
        return record.blendBuffer;
    default:
        return record.texturedBuffer;
    }
}

std::uint32_t KindStride(std::uint32_t kind)
{
    // Bytes per vertex, in the same order as the buffers; ReserveVertices3D offsets by this.
    return kind == kColourVertexKind ? 20u : kind == kBlendVertexKind ? 40u : 28u;
}

// A cached render-state setter's common path: 0 when unchanged, else flush, send and store.
int SendCached(int id, std::uint32_t Device3DState::*field, std::uint32_t value, std::uint32_t state,
               std::uint32_t sent)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    // Unchanged values send nothing and keep the pending batch.
    if (record->*field == value && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    record->device->SetRenderState(state, sent);
    record->*field = value;
    return 0;
}

}  // namespace

std::uint32_t VertexKindFvf(std::uint32_t kind)
{
    return kind == kColourVertexKind ? gl::kFvfColourVertex
                                     : kind == kBlendVertexKind ? gl::kFvfBlendVertex : gl::kFvfTexturedVertex;
}

std::uint32_t VertexKindCapacity(std::uint32_t kind)
{
    return kind == kColourVertexKind ? kColourVertexCapacity
                                     : kind == kBlendVertexKind ? kBlendVertexCapacity : kTexturedVertexCapacity;
}

int SetTexturePerspective3D(int id, std::uint32_t value)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    if (record->texturePerspective == value && record->forceApply == 0) {
        return 0;
    }
    // The one setter that does not draw the pending batch first.
    if (record->device->SetRenderState(gl::kRsTexturePerspective, value) != gl::D3D_OK) {
        // The cache is updated only when the device accepts the value.
        return -1;
    }
    record->texturePerspective = value;
    return 0;
}

int SetColorKeyEnable3D(int id, std::uint32_t value)
{
    return SendCached(id, &Device3DState::colorKeyEnable, value, gl::kRsColorKeyEnable, value);
}

int SetZEnable3D(int id, std::uint32_t value)
{
    // Example: a value of 2 is cached as 2 but sends 0.
    return SendCached(id, &Device3DState::zEnable, value, gl::kRsZEnable, value == 1 ? 1u : 0u);
}

int SetZWriteEnable3D(int id, std::uint32_t value)
{
    return SendCached(id, &Device3DState::zWriteEnable, value, gl::kRsZWriteEnable, value);
}

int SetZFunc3D(int id, std::uint32_t value)
{
    return SendCached(id, &Device3DState::zFunc, value, gl::kRsZFunc, value);
}

int SetCullMode3D(int id, std::uint32_t value)
{
    // Any nonzero value sends counter-clockwise culling.
    return SendCached(id, &Device3DState::cullMode, value, gl::kRsCullMode,
                      value != 0 ? gl::kCullCounterClockwise : gl::kCullNone);
}

int SetShadeMode3D(int id, std::uint32_t value)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    if (record->shadeMode == value && record->forceApply == 0) {
        return 0;
    }
    // The cache is updated before the flush and the send, so a failed send still leaves the new
    // value cached and returns −1.
    record->shadeMode = value;
    FlushVertexBatch(id);
    return record->device->SetRenderState(gl::kRsShadeMode, value) == gl::D3D_OK ? 0 : -1;
}

int SetTextureFilter3D(int id, std::uint32_t filter)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    if (record->textureFilter == filter && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    // A filter above 1 returns −1 after the flush, leaving the cache unchanged.
    if (filter > 1) {
        return -1;
    }
    const std::uint32_t mode = filter == 0 ? gl::kFilterPoint : gl::kFilterLinear;
    // Only the stages in use get the filter; ApplyDirtyStates3D sends it again when the stage
    // count changes.
    for (std::uint32_t stage = 0; stage < record->stageCount && stage < 4; ++stage) {
        record->device->SetTextureStageState(stage, gl::kTssMagFilter, mode);
        record->device->SetTextureStageState(stage, gl::kTssMinFilter, mode);
    }
    record->textureFilter = filter;
    return 0;
}

int SetRenderTarget3D(int id, D3DSurface* surface)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    // Asking for the default target when it is already current returns 0 even when forced.
    if (surface == nullptr && record->currentTarget == nullptr) {
        return 0;
    }
    if (record->currentTarget == surface && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    // A null surface selects the default target, but null is what gets cached, so SetViewport3D
    // then refuses to run.
    record->device->SetRenderTarget(surface != nullptr ? surface : record->defaultTarget, 0);
    record->currentTarget = surface;
    return 0;
}

int SetViewport3D(int id, const gl::Viewport& viewport)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    const gl::Viewport& cached = record->cachedViewport;
    // minZ and maxZ are not compared, so a change to only those is not sent.
    if (cached.x == viewport.x && cached.y == viewport.y && cached.width == viewport.width &&
        cached.height == viewport.height && record->forceApply == 0) {
        return 0;
    }
    if (record->currentTarget == nullptr) {
        return -1;
    }
    FlushVertexBatch(id);
    // The scene is ended before the viewport changes; BeginSceneIfNeeded opens a new one later.
    EndDeviceScene3D(id);
    const gl::Result result = record->device->SetViewport(viewport);
    if (result != gl::D3D_OK) {
        // Logs the failure with the result code in hex; the cache keeps the old viewport.
        AddLogFormat(SJIS_TEXT("ビューポートのセットに失敗しました ErrorCode %x").c_str(),
                     static_cast<unsigned>(result));
        return -1;
    }
    record->cachedViewport = viewport;
    return 0;
}

int SetBlendState3D(int id, std::uint32_t mode, std::uint32_t textureAlpha, std::uint32_t textureAlphaTest)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    if (record->blendMode == mode && record->textureAlpha == textureAlpha &&
        record->textureAlphaTest == textureAlphaTest && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    record->blendMode = mode;
    record->textureAlpha = textureAlpha;
    record->textureAlphaTest = textureAlphaTest;
    // Nothing is sent here; ApplyDirtyStates3D sends the stage and blend states later.
    record->blendStatesDirty = 1;
    return 0;
}

int SetStageTexture3D(int id, D3DSurface* surface)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    if (record->texture == surface && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    // Switching between untextured and textured needs a different stage setup, so only that switch
    // marks the blend states dirty; a texture swap alone only rebinds one stage.
    if ((record->texture == nullptr) != (surface == nullptr)) {
        record->blendStatesDirty = 1;
    }
    record->texture = surface;
    record->textureDirty = 1;
    return 0;
}

int SetBlendTexture3D(int id, D3DSurface* surface, int border, int range)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    // A null surface counts as the same whenever no blend texture is set, whatever the border and
    // range.
    const bool same = surface == nullptr ? record->blendTexture == nullptr
                                         : record->blendTexture == surface && record->blendBorder == border &&
                                               record->blendRange == range;
    if (same && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    record->blendTexture = surface;
    // A border or range of −1 keeps the stored value.
    if (border != -1) {
        record->blendBorder = border;
    }
    if (range != -1) {
        record->blendRange = range;
    }
    record->blendStatesDirty = 1;
    return 0;
}

int SetColourModulate3D(int id, std::uint32_t value)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    if (record->colourModulate == value && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    record->colourModulate = value;
    record->blendStatesDirty = 1;
    return 0;
}

int SetAlphaModulate3D(int id, std::uint32_t value)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    if (record->alphaModulate == value && record->forceApply == 0) {
        return 0;
    }
    FlushVertexBatch(id);
    record->alphaModulate = value;
    record->blendStatesDirty = 1;
    return 0;
}

int FlushVertexBatch(int id)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    // Nothing is drawn when the main window is gone or the batch is marked for discard, yet the
    // count is cleared in every case, so those vertices are dropped.
    if (record->pendingCount != 0 && IsMainWindowDestroyed() == 0 && record->discardBatch == 0) {
        record->device->DrawPrimitive(record->primitiveType, VertexKindFvf(record->vertexKind), KindBuffer(*record),
                                      record->pendingCount, 0);
    }
    record->pendingCount = 0;
    return 0;
}

int FlushCurrentVertexBatch()
{
    return FlushVertexBatch(TheDirect3DState().currentDevice);
}

void BeginSceneIfNeeded()
{
    Device3DState* record = Usable(TheDirect3DState().currentDevice);
    // The inScene flag keeps BeginScene from being sent twice.
    if (record != nullptr && record->inScene == 0) {
        record->device->BeginScene();
        record->inScene = 1;
    }
}

int EndDeviceScene3D(int id)
{
    Device3DState* record = Usable(id);
    if (record != nullptr && record->inScene != 0) {
        // Pending vertices are drawn before EndScene so they fall inside the scene.
        FlushVertexBatch(id);
        record->device->EndScene();
        record->inScene = 0;
    }
    return 0;
}

int EndCurrentScene3D()
{
    return EndDeviceScene3D(TheDirect3DState().currentDevice);
}

// Returns where the next count vertices are to be written, or nullptr when the device is unusable
// or count exceeds the capacity of the current kind; CommitVertices3D must follow with the number
// actually written.
void* ReserveVertices3D(std::uint32_t type, std::uint32_t count)
{
    Device3DState* record = Usable(TheDirect3DState().currentDevice);
    const std::uint32_t capacity = record != nullptr ? VertexKindCapacity(record->vertexKind) : 0;
    if (record == nullptr || count > capacity) {
        return nullptr;
    }
    // The pending batch is drawn first when the primitive type changes or the new vertices would
    // not fit.
    if (record->pendingCount != 0 && (record->primitiveType != type || record->pendingCount + count > capacity)) {
        // Drawn as it stands: this path knows nothing of a destroyed window or a discarded batch.
        record->device->DrawPrimitive(record->primitiveType, VertexKindFvf(record->vertexKind), KindBuffer(*record),
                                      record->pendingCount, 0);
        record->pendingCount = 0;
    }
    record->primitiveType = type;
    auto* base = static_cast<std::uint8_t*>(const_cast<void*>(KindBuffer(*record)));
    // Example: three pending textured vertices give base + 3 × 28 = 84 bytes.
    return base + static_cast<std::size_t>(record->pendingCount) * KindStride(record->vertexKind);
}

// Adds without any capacity check, so a count above the one reserved would run past the buffer.
void CommitVertices3D(std::uint32_t count)
{
    Device3DState* record = Usable(TheDirect3DState().currentDevice);
    if (record != nullptr) {
        record->pendingCount += count;
    }
}

// Draws a row-major grid of columns × rows vertices as joined triangle strips, one strip per pair
// of rows. Returns −1 for a bad device or pointer or a grid outside the limits below.
int DrawTexturedGrid3D(int id, int columns, int rows, const TexturedVertex* vertices)
{
    Device3DState* record = Usable(id);
    // A strip of more than 499 columns never fits the 1000 indices of one call, and more than
    // 65536 vertices cannot be named by 16-bit indices.
    if (record == nullptr || vertices == nullptr || columns < 2 || rows < 2 || columns > 499 ||
        static_cast<std::int64_t>(columns) * rows > 65536) {
        return -1;
    }
    FlushVertexBatch(id);
    const auto vertexCount = static_cast<std::uint32_t>(columns * rows);
    std::uint16_t indices[1000];
    std::uint32_t used = 0;
    auto draw = [&] {
        if (used != 0) {
            record->device->DrawIndexedPrimitive(gl::kPrimTriangleStrip, gl::kFvfTexturedVertex, vertices, vertexCount,
                                                 indices, used, 0);
        }
        used = 0;
    };
    const auto stripLength = static_cast<std::uint32_t>(2 * columns);
    for (int r = 0; r + 1 < rows; ++r) {
        const auto first = static_cast<std::uint16_t>((r + 1) * columns);
        // A new strip needs its 2 × columns indices plus two joining indices. Example: with 10
        // columns the first strip takes 20 and each later one 22, so 45 strips reach 988 and the
        // next call starts with the 46th.
        if (used != 0 && used + stripLength + 2 > 1000) {
            draw();
        }
        if (used != 0) {
            // Repeating the previous strip's last index and the new strip's first index joins the
            // strips with degenerate triangles.
            indices[used] = indices[used - 1];
            indices[used + 1] = first;
            used += 2;
        }
        for (int i = 0; i < columns; ++i) {
            // Each column pairs the lower row's vertex with the upper row's, starting with the
            // index the join above used.
            indices[used++] = static_cast<std::uint16_t>((r + 1) * columns + i);
            indices[used++] = static_cast<std::uint16_t>(r * columns + i);
        }
    }
    draw();
    return 0;
}

namespace {

// Unlike the cached setters, this neither compares nor flushes; the matrix is sent as given.
int SetTransform(std::uint32_t kind, const float matrix[16])
{
    Device3DState* record = Usable(TheDirect3DState().currentDevice);
    if (record == nullptr) {
        return -1;
    }
    record->device->SetTransform(kind, matrix);
    return 0;
}

}  // namespace

int SetWorldTransformD3D(const float matrix[16])
{
    return SetTransform(gl::kTransformWorld, matrix);
}

int SetViewTransformD3D(const float matrix[16])
{
    return SetTransform(gl::kTransformView, matrix);
}

int SetProjectionTransformD3D(const float matrix[16])
{
    return SetTransform(gl::kTransformProjection, matrix);
}

int SetViewportFromRect(const Rect& area)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return -1;
    }
    // While drawing is suspended the call does nothing and returns 0.
    if (state.drawingSuspended != 0) {
        return 0;
    }
    if (area.right - area.left == 0 || area.bottom - area.top == 0) {
        return -1;
    }
    const DrawState& draw = DrawStateFor3D();
    gl::Viewport viewport;
    // Example: an area left of 10 with a client-area left of 100 gives x 110.
    viewport.x = static_cast<std::uint32_t>(area.left + draw.windowClientRect.left);
    viewport.y = static_cast<std::uint32_t>(area.top + draw.windowClientRect.top);
    viewport.width = static_cast<std::uint32_t>(area.right - area.left);
    viewport.height = static_cast<std::uint32_t>(area.bottom - area.top);
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    return SetViewport3D(state.currentDevice, viewport);
}

int SetViewportFromDrawArea(int maskMode)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return -1;
    }
    // The pending batch is drawn before the render target may change.
    FlushCurrentVertexBatch();
    // The mask screen's surface belongs to the graphics core's mask steps, which draw through
    // the software pass; the device keeps drawing on the draw target.
    SetRenderTarget3D(state.currentDevice, GetDrawTargetSurface());
    const DrawState& draw = DrawStateFor3D();
    // In this branch the draw area is used without the client offset, and drawingSuspended is
    // cleared.
    if (IsDrawTargetPrimaryInWindow(1) == 1 && maskMode != 0) {
        state.drawingSuspended = 0;
        gl::Viewport viewport{static_cast<std::uint32_t>(draw.drawArea.left),
                              static_cast<std::uint32_t>(draw.drawArea.top),
                              static_cast<std::uint32_t>(draw.drawArea.right - draw.drawArea.left),
                              static_cast<std::uint32_t>(draw.drawArea.bottom - draw.drawArea.top), 0.0f, 1.0f};
        if (SetViewport3D(state.currentDevice, viewport) != 0) {
            OutputLogText(SJIS_TEXT("ビューポートのセットに失敗しました\n"));
            return -1;
        }
        return 0;
    }
    // This path adds the client offset and honours drawingSuspended; its result is not passed on.
    SetViewportFromRect(draw.drawArea);
    return 0;
}

int SetTextureFilterD3D(int filter)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return -1;
    }
    // The setter's result is not passed on, so this returns 0 whenever Direct3D is started.
    SetTextureFilter3D(state.currentDevice, static_cast<std::uint32_t>(filter));
    return 0;
}

int SetBlendGraphicTextureD3D(const GraphicRecord* graphic, int border, int range)
{
    Direct3DState& state = TheDirect3DState();
    if (graphic == nullptr) {
        // A null graphic clears the blend texture; the stored sizes are left as they were.
        SetBlendTexture3D(state.currentDevice, nullptr, border, range);
        return 0;
    }
    const Surface3DData* piece = graphic->pieceCount > 0 ? Surface3DTable().Find(graphic->pieces[0]) : nullptr;
    const SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    // Zero sizes are rejected before the reciprocals below would divide by zero.
    if (data == nullptr || data->width == 0 || data->height == 0) {
        return -1;
    }
    SetBlendTexture3D(state.currentDevice, static_cast<D3DSurface*>(data->surface), border, range);
    // The size and its reciprocals are kept in the shared state for later use.
    state.blendTextureWidth = static_cast<float>(data->width);
    state.blendTextureHeight = static_cast<float>(data->height);
    state.blendTextureInvWidth = 1.0f / static_cast<float>(data->width);
    state.blendTextureInvHeight = 1.0f / static_cast<float>(data->height);
    return 0;
}

int UpdateDrawDiffuseColour()
{
    const DrawState& draw = DrawStateFor3D();
    // Example: blend mode 1 with a blend parameter of 128 and white bright colour gives
    // 0x80FFFFFF; blend mode 0 always gives alpha 255.
    const std::uint32_t alpha = draw.blendMode != 0 ? static_cast<std::uint32_t>(draw.blendParam) & 0xFF : 255;
    TheDirect3DState().diffuseColour = alpha << 24 | (draw.brightColour & 0xFFFFFF);
    return 0;
}
