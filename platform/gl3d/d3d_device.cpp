// The stand-in's device: state kept, calls recorded, draws handed to the back end.
#include "platform/gl3d/d3d_device.h"

#include <cstring>

#include "platform/ddraw/ddraw_surface.h"
#include "platform/gl3d/d3d_object.h"

namespace platform::gl3d {

// The target is dereferenced for its size, so it must not be null. The first viewport covers the
// whole target with depths 0 to 1.
Device::Device(Direct3D& owner, ddraw::Surface* target, std::unique_ptr<DeviceBackend> backend)
    : owner_(owner), backend_(std::move(backend))
{
    state_.renderTarget = target;
    state_.viewport = Viewport{0, 0, static_cast<std::uint32_t>(target->Width()),
                               static_cast<std::uint32_t>(target->Height()), 0.0f, 1.0f};
    // The device's own defaults for the states the display layer reads back or relies on.
    state_.renderStates[kRsZEnable] = 1;
    state_.renderStates[kRsZFunc] = kCmpLessEqual;
    state_.renderStates[kRsShadeMode] = kShadeGouraud;
    state_.renderStates[kRsCullMode] = kCullCounterClockwise;
    state_.renderStates[kRsSrcBlend] = kBlendOne;
    state_.renderStates[kRsDestBlend] = kBlendZero;
    state_.renderStates[kRsAlphaFunc] = kCmpAlways;
    state_.renderStates[kRsTextureFactor] = 0xFFFFFFFFu;
    state_.renderStates[kRsLighting] = 1;
    state_.renderStates[kRsTexturePerspective] = 1;
    // Stage 0 modulates the texture with the current colour and takes its alpha from the texture.
    // Every later stage starts disabled. Each stage reads the texture-coordinate set whose number
    // is its own index.
    for (std::uint32_t stage = 0; stage < kStageCount; ++stage) {
        std::uint32_t* states = state_.stageStates[stage];
        states[kTssColorOp] = stage == 0 ? kTopModulate : kTopDisable;
        states[kTssColorArg1] = kTaTexture;
        states[kTssColorArg2] = kTaCurrent;
        states[kTssAlphaOp] = stage == 0 ? kTopSelectArg1 : kTopDisable;
        states[kTssAlphaArg1] = kTaTexture;
        states[kTssAlphaArg2] = kTaCurrent;
        states[kTssTexCoordIndex] = stage;
        states[kTssAddress] = kAddressWrap;
        states[kTssMagFilter] = kFilterPoint;
        states[kTssMinFilter] = kFilterPoint;
    }
    // In a 4x4 matrix stored as 16 floats, the diagonal sits at indices 0, 5, 10 and 15 (i * 5),
    // so every transform starts as the identity.
    for (auto& matrix : state_.transforms) {
        for (int i = 0; i < 4; ++i) {
            matrix[i * 5] = 1.0f;
        }
    }
}

Device::~Device() = default;

// The device must have been made with new, as CreateDevice makes it. It must not be touched after
// this call.
void Device::Release()
{
    delete this;
}

// The predicate sees the record before it moves into the recorder. The call is handed to the
// recorder whether or not it fails, and the recorder keeps it only while it is enabled.
bool Device::RecordAndFail(CallRecord record)
{
    const std::function<bool(const CallRecord&)>& failCall = owner_.Profile().failCall;
    const bool fail = failCall && failCall(record);
    TheCallRecorder().Add(std::move(record));
    return fail;
}

Result Device::SetRenderState(std::uint32_t state, std::uint32_t value)
{
    CallRecord record;
    record.op = CallOp::kSetRenderState;
    record.a = state;
    record.b = value;
    // The call is recorded before any check, so out-of-range states still show in the recording. A
    // failure leaves the stored state as it was.
    if (RecordAndFail(std::move(record)) || state >= kRenderStateCount) {
        return D3DERR_INVALIDPARAMS;
    }
    state_.renderStates[state] = value;
    return D3D_OK;
}

Result Device::GetRenderState(std::uint32_t state, std::uint32_t* value) const
{
    // Reads are not recorded and are never failed by the profile.
    if (state >= kRenderStateCount || value == nullptr) {
        return D3DERR_INVALIDPARAMS;
    }
    *value = state_.renderStates[state];
    return D3D_OK;
}

Result Device::SetTextureStageState(std::uint32_t stage, std::uint32_t state, std::uint32_t value)
{
    CallRecord record;
    record.op = CallOp::kSetTextureStageState;
    record.a = stage;
    record.b = state;
    record.c = value;
    // Both indices are checked against the array bounds after recording, just as SetRenderState
    // does.
    if (RecordAndFail(std::move(record)) || stage >= kStageCount || state >= kStageStateCount) {
        return D3DERR_INVALIDPARAMS;
    }
    state_.stageStates[stage][state] = value;
    return D3D_OK;
}

Result Device::SetTexture(std::uint32_t stage, ddraw::Surface* texture)
{
    CallRecord record;
    record.op = CallOp::kSetTexture;
    record.a = stage;
    record.object = texture;
    if (RecordAndFail(std::move(record)) || stage >= kStageCount) {
        return D3DERR_INVALIDPARAMS;
    }
    // The pointer is stored as given, null included, without taking ownership.
    state_.textures[stage] = texture;
    return D3D_OK;
}

Result Device::BeginScene()
{
    CallRecord record;
    record.op = CallOp::kBeginScene;
    // A failure forced by the profile reports a generic error, not invalid parameters.
    if (RecordAndFail(std::move(record))) {
        return D3DERR_GENERIC;
    }
    // Scenes cannot nest. The back end hears only real transitions, so BeginScene and EndScene
    // must alternate.
    if (state_.inScene) {
        return D3DERR_SCENE_IN_SCENE;
    }
    state_.inScene = true;
    if (backend_ != nullptr) {
        backend_->BeginScene(state_);
    }
    return D3D_OK;
}

Result Device::EndScene()
{
    CallRecord record;
    record.op = CallOp::kEndScene;
    if (RecordAndFail(std::move(record))) {
        return D3DERR_GENERIC;
    }
    if (!state_.inScene) {
        return D3DERR_SCENE_NOT_IN_SCENE;
    }
    state_.inScene = false;
    if (backend_ != nullptr) {
        backend_->EndScene(state_);
    }
    return D3D_OK;
}

Result Device::DrawPrimitive(std::uint32_t type, std::uint32_t fvf, const void* vertices, std::uint32_t count,
                             std::uint32_t /*flags*/)
{
    const std::uint32_t stride = VertexStride(fvf);
    CallRecord record;
    record.op = CallOp::kDrawPrimitive;
    record.a = type;
    record.b = fvf;
    record.c = count;
    // Bytes are copied only while recording is on, so the program pays nothing for it. The size is
    // computed in size_t, so count * stride cannot wrap in 32 bits. The copy comes before
    // validation, so a rejected draw is still recorded with its data whenever the pointer and
    // format are usable.
    if (TheCallRecorder().Enabled() && vertices != nullptr && stride != 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(vertices);
        record.vertices.assign(bytes, bytes + static_cast<std::size_t>(count) * stride);
    }
    // A draw too short for one primitive is rejected, for example two vertices of a triangle list.
    if (RecordAndFail(std::move(record)) || vertices == nullptr || stride == 0 ||
        PrimitiveCount(type, count) == 0) {
        return D3DERR_INVALIDPARAMS;
    }
    if (backend_ != nullptr) {
        // A null index pointer with a count of 0 tells the back end this is a plain draw.
        backend_->Draw(state_, type, fvf, vertices, count, nullptr, 0);
    }
    return D3D_OK;
}

Result Device::DrawIndexedPrimitive(std::uint32_t type, std::uint32_t fvf, const void* vertices,
                                    std::uint32_t vertexCount, const std::uint16_t* indices,
                                    std::uint32_t indexCount, std::uint32_t /*flags*/)
{
    const std::uint32_t stride = VertexStride(fvf);
    CallRecord record;
    record.op = CallOp::kDrawIndexedPrimitive;
    record.a = type;
    record.b = fvf;
    record.c = vertexCount;
    record.d = indexCount;
    if (TheCallRecorder().Enabled() && vertices != nullptr && indices != nullptr && stride != 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(vertices);
        record.vertices.assign(bytes, bytes + static_cast<std::size_t>(vertexCount) * stride);
        record.indices.assign(indices, indices + indexCount);
    }
    if (RecordAndFail(std::move(record)) || vertices == nullptr || indices == nullptr || stride == 0 ||
        PrimitiveCount(type, indexCount) == 0) {
        return D3DERR_INVALIDPARAMS;
    }
    // Every index must name one of the vertexCount vertices supplied, so the back end never reads
    // past the vertex array. One bad index fails the whole draw after it has been recorded.
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            return D3DERR_INVALIDPARAMS;
        }
    }
    if (backend_ != nullptr) {
        backend_->Draw(state_, type, fvf, vertices, vertexCount, indices, indexCount);
    }
    return D3D_OK;
}

Result Device::SetViewport(const Viewport& viewport)
{
    CallRecord record;
    record.op = CallOp::kSetViewport;
    record.viewport = viewport;
    if (RecordAndFail(std::move(record))) {
        return D3DERR_GENERIC;
    }
    const ddraw::Surface* target = state_.renderTarget;
    // The viewport must be non-empty and lie inside the target. The sums are done in 64 bits so a
    // huge x cannot wrap. On a 640-wide target, x = 600 with width 50 gives 650 > 640 and fails.
    if (target == nullptr || viewport.width == 0 || viewport.height == 0 ||
        static_cast<std::uint64_t>(viewport.x) + viewport.width > static_cast<std::uint64_t>(target->Width()) ||
        static_cast<std::uint64_t>(viewport.y) + viewport.height > static_cast<std::uint64_t>(target->Height())) {
        return D3DERR_INVALIDPARAMS;
    }
    state_.viewport = viewport;
    return D3D_OK;
}

Result Device::GetViewport(Viewport* viewport) const
{
    if (viewport == nullptr) {
        return D3DERR_INVALIDPARAMS;
    }
    *viewport = state_.viewport;
    return D3D_OK;
}

Result Device::SetRenderTarget(ddraw::Surface* surface, std::uint32_t /*flags*/)
{
    CallRecord record;
    record.op = CallOp::kSetRenderTarget;
    record.object = surface;
    if (RecordAndFail(std::move(record))) {
        return D3DERR_GENERIC;
    }
    // A null surface or one without the 3D-device capability returns invalid parameters and leaves
    // the current target and viewport unchanged.
    if (surface == nullptr || (surface->Caps() & ddraw::kCaps3DDevice) == 0) {
        return D3DERR_INVALIDPARAMS;
    }
    state_.renderTarget = surface;
    // A new target starts with the viewport over all of it.
    state_.viewport = Viewport{0, 0, static_cast<std::uint32_t>(surface->Width()),
                               static_cast<std::uint32_t>(surface->Height()), 0.0f, 1.0f};
    return D3D_OK;
}

Result Device::SetTransform(std::uint32_t kind, const float matrix[16])
{
    CallRecord record;
    record.op = CallOp::kSetTransform;
    record.a = kind;
    // The matrix is copied only when present, so a null matrix is still recorded, as zeros.
    if (matrix != nullptr) {
        std::memcpy(record.matrix, matrix, sizeof record.matrix);
    }
    // Only kinds 1 to 3 are accepted, so transforms[0] is never written and stays the identity.
    if (RecordAndFail(std::move(record)) || matrix == nullptr || kind < kTransformWorld ||
        kind > kTransformProjection) {
        return D3DERR_INVALIDPARAMS;
    }
    std::memcpy(state_.transforms[kind], matrix, sizeof state_.transforms[kind]);
    return D3D_OK;
}

Result Device::Clear(std::uint32_t rectCount, const ClearRect* rects, std::uint32_t flags, std::uint32_t colour,
                     float z, std::uint32_t /*stencil*/)
{
    CallRecord record;
    record.op = CallOp::kClear;
    record.a = flags;
    record.b = colour;
    record.c = rectCount;
    record.z = z;
    // A zero count with no rectangles passes validation and reaches the back end as is.
    if (rects != nullptr) {
        record.rects.assign(rects, rects + rectCount);
    }
    if (RecordAndFail(std::move(record)) || (rectCount != 0 && rects == nullptr)) {
        return D3DERR_INVALIDPARAMS;
    }
    if (backend_ != nullptr) {
        backend_->Clear(state_, rects, rectCount, flags, colour, z);
    }
    return D3D_OK;
}

Result Device::Load(ddraw::Surface* destination, ddraw::Surface* source)
{
    // This form checks the sizes itself and records its own kLoad only on failure. On success it
    // delegates, and the other overload records the call, so each Load appears once.
    if (destination == nullptr || source == nullptr || destination->Width() != source->Width() ||
        destination->Height() != source->Height()) {
        CallRecord record;
        record.op = CallOp::kLoad;
        record.object = destination;
        record.source = source;
        RecordAndFail(std::move(record));
        return D3DERR_INVALIDPARAMS;
    }
    return Load(destination, 0, 0, source, nullptr);
}

Result Device::Load(ddraw::Surface* destination, int x, int y, ddraw::Surface* source, const ddraw::Rect* sourceRect)
{
    CallRecord record;
    record.op = CallOp::kLoad;
    record.object = destination;
    record.source = source;
    record.a = static_cast<std::uint32_t>(x);
    record.b = static_cast<std::uint32_t>(y);
    ddraw::Rect area;
    if (source != nullptr) {
        // The area defaults to the whole source and is recorded in the rectangle list as left,
        // top, right, bottom. With a null source, area stays default-constructed and the record
        // has no rectangle.
        area = sourceRect != nullptr ? *sourceRect : ddraw::Rect{0, 0, source->Width(), source->Height()};
        record.rects.push_back(ClearRect{area.left, area.top, area.right, area.bottom});
    }
    if (RecordAndFail(std::move(record))) {
        return D3DERR_INVALIDPARAMS;
    }
    // Each busy answer uses up one count. With busyLoads = 2, the next two Loads return
    // DDERR_SURFACEBUSY and the third goes on. This comes before the argument checks, so even a
    // bad call is answered busy.
    if (TheDirect3DProfile().busyLoads > 0) {
        --TheDirect3DProfile().busyLoads;
        return ddraw::DDERR_SURFACEBUSY;
    }
    // Only the pixel sizes must match here; the texture dimensions may differ.
    if (destination == nullptr || source == nullptr ||
        destination->Format().BytesPerPixel() != source->Format().BytesPerPixel()) {
        return D3DERR_INVALIDPARAMS;
    }
    // Both rectangles inside their textures, in 64 bits so no sum wraps.
    const std::int64_t width = std::int64_t{area.right} - area.left;
    const std::int64_t height = std::int64_t{area.bottom} - area.top;
    // For a 64x64 source copied whole to x = 32 on a 64-wide destination, 32 + 64 = 96 > 64, so
    // the call fails.
    if (area.left < 0 || area.top < 0 || width <= 0 || height <= 0 || area.right > source->Width() ||
        area.bottom > source->Height() || x < 0 || y < 0 || x + width > destination->Width() ||
        y + height > destination->Height()) {
        return D3DERR_INVALIDPARAMS;
    }
    // With a back end the copy is handed over and reported as done. Without one the surface's
    // BltFast does the copy, and any result other than DD_OK becomes a generic error.
    if (backend_ != nullptr) {
        backend_->Load(destination, x, y, source, area);
    } else {
        return destination->BltFast(x, y, source, &area, 0) == ddraw::DD_OK ? D3D_OK : D3DERR_GENERIC;
    }
    return D3D_OK;
}

Result Device::EnumTextureFormats(FormatEnumCallback callback, void* context)
{
    const Direct3DProfile& profile = owner_.Profile();
    if (callback == nullptr || profile.failEnumTextureFormats) {
        return D3DERR_GENERIC;
    }
    // Formats come from the profile in order, and the loop stops as soon as the callback returns
    // 0. No closing null call is made, unlike the depth enumeration.
    for (const PixelFormatDesc& format : profile.textureFormats) {
        if (callback(&format, context) == 0) {
            break;
        }
    }
    return D3D_OK;
}

}  // namespace platform::gl3d
