// The shared steps of the Direct3D image draws.
#include "media/display/d3d/image_draw_frame_3d.h"

#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/texture_pieces.h"
#include "platform/gl3d/d3d_types.h"

namespace gl = platform::gl3d;

// Holds the steps that all Direct3D image draws share. A draw first calls BeginImageDraw3D, which
// checks only the first piece and prepares the draw states from it. It then takes each piece's
// texture from PieceTextureOf and writes it with WritePieceQuad3D, which reads and updates the
// current device record in the Direct3D state. It finishes with EndImageDraw3D, which ends the
// scene only when frontScreenTarget is set; on other targets the scene stays open and later draws
// keep batching.
bool PieceTextureOf(const Surface3DData* piece, PieceTexture3D& out)
{
    const SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    if (data == nullptr) {
        return false;
    }
    out = PieceTexture3D{static_cast<D3DSurface*>(data->surface), static_cast<float>(data->width),
                         static_cast<float>(data->height)};
    return true;
}

int BeginImageDraw3D(const GraphicRecord* graphic, std::uint32_t flags)
{
    BeginSceneIfNeeded();
    // The states come from the first piece only; later pieces are drawn with them unchanged.
    const Surface3DData* first = graphic->pieceCount > 0 ? LookupSurface3DData(graphic->pieces[0]) : nullptr;
    if (first == nullptr) {
        return -1;
    }
    PrepareDrawStates3D(first, flags);
    return 0;
}

int EndImageDraw3D()
{
    const Direct3DState& state = TheDirect3DState();
    if (state.frontScreenTarget != 0) {
        EndDeviceScene3D(state.currentDevice);
    }
    return 0;
}

bool WritePieceQuad3D(const PieceTexture3D& texture, const ImageCorner3D corners[4], bool swapped)
{
    Direct3DState& state = TheDirect3DState();
    Device3DState& record = state.devices[state.currentDevice];
    // The stage texture is set only when it differs from the one already recorded for the device.
    if (record.texture != texture.surface) {
        SetStageTexture3D(state.currentDevice, texture.surface);
    }
    // The vertex kind is read only after pending states are applied.
    if (record.blendStatesDirty != 0 || record.textureDirty != 0) {
        ApplyDirtyStates3D(state.currentDevice);
    }
    // With colour vertices no room is reserved and nothing is written, yet true is returned, so
    // the piece is skipped without an error.
    if (record.vertexKind == kColourVertexKind) {
        return true;
    }
    void* at = ReserveVertices3D(gl::kPrimTriangleList, 6);
    if (at == nullptr) {
        return false;
    }
    static const int kOrder[6] = {0, 1, 2, 3, 2, 1};
    // With swapped set, the two triangles become 0,2,1 and 3,1,2 instead of 0,1,2 and 3,2,1.
    static const int kSwappedOrder[6] = {0, 2, 1, 3, 1, 2};
    const int* order = swapped ? kSwappedOrder : kOrder;
    const float z = state.drawZ;
    if (record.vertexKind == kTexturedVertexKind) {
        auto* v = static_cast<TexturedVertex*>(at);
        for (int i = 0; i < 6; ++i) {
            const ImageCorner3D& c = corners[order[i]];
            v[i].x = c.x;
            v[i].y = c.y;
            v[i].z = z;
            v[i].u = c.u;
            v[i].v = c.v;
        }
        v[0].colour = state.diffuseColour;
        v[3].colour = state.diffuseColour;
    } else {
        auto* v = static_cast<BlendTexturedVertex*>(at);
        for (int i = 0; i < 6; ++i) {
            const ImageCorner3D& c = corners[order[i]];
            v[i].x = c.x;
            v[i].y = c.y;
            v[i].z = z;
            v[i].blendU = c.blendU;
            v[i].blendV = c.blendV;
            v[i].u = c.u;
            v[i].v = c.v;
        }
        v[0].diffuse = state.diffuseColour;
        v[3].diffuse = state.diffuseColour;
    }
    CommitVertices3D(6);
    return true;
}

std::uint32_t ImageDrawBaseFlags3D(int transparent)
{
    const DrawState& draw = DrawStateFor3D();
    return (transparent != 0 ? kDraw3DTransparent : 0u) | (draw.zWrite != 0 ? kDraw3DUseZ : 0u);
}

bool Drawing3DSuspended()
{
    return TheDirect3DState().drawingSuspended != 0;
}

std::int32_t TruncateToInt32(double value)
{
    // NaN fails both comparisons and also gives INT32_MIN; for example, 2147483647.9 passes the
    // check and truncates to 2147483647.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}
