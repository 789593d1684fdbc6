// The records of the Direct3D side of the display layer: the one Direct3DState with its
// texture formats, its texture-piece table and four device records, each caching the device's
// states and holding its vertex batch. Read and changed by the Direct3D start, the device
// state and batch code, the texture pieces and the Direct3D draws.
#pragma once

#include <cstdint>

#include "media/display/core/graphics_records.h"
#include "media/display/core/slot_table.h"
#include "media/image/image_api.h"
#include "platform/gl3d/d3d_types.h"

namespace platform::gl3d {
class Direct3D;
class Device;
}  // namespace platform::gl3d
namespace platform::ddraw {
class Surface;
}

using D3DSurface = platform::ddraw::Surface;

enum VertexKind : std::uint32_t { kColourVertexKind = 0, kTexturedVertexKind = 1, kBlendVertexKind = 2 };

struct ColourVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;  // ARGB
};
static_assert(sizeof(ColourVertex) == 20, "screen-space colour vertex layout");

struct BlendTexturedVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float blendU, blendV;  // in the blend graphic's texture (coordinate set 0)
    float u, v;            // in the drawn piece's texture (coordinate set 1)
};
static_assert(sizeof(BlendTexturedVertex) == 40, "screen-space blend vertex layout");

constexpr std::uint32_t kColourVertexCapacity = 3225;
constexpr std::uint32_t kTexturedVertexCapacity = 2340;
constexpr std::uint32_t kBlendVertexCapacity = 1638;

struct StageStateCache {
    D3DSurface* texture;
    std::int16_t alphaArg1, alphaArg2, alphaOp, colourArg1, colourArg2, colourOp;
};

struct RenderStateCache {
    std::uint32_t alphaTestEnable, alphaRef, alphaFunc, alphaBlendEnable, textureFactor, srcBlend, destBlend;
};

struct Device3DState {
    std::uint32_t used;
    platform::gl3d::Device* device;
    D3DSurface* defaultTarget;
    D3DSurface* currentTarget;
    D3DSurface* texture;
    D3DSurface* blendTexture;
    std::uint32_t colourModulate;
    std::uint32_t alphaModulate;
    std::uint32_t blendMode;
    std::int32_t blendBorder;
    std::int32_t blendRange;
    std::uint32_t textureAlpha;
    std::uint32_t textureAlphaTest;
    std::uint32_t blendStatesDirty;
    std::uint32_t textureDirty;
    std::uint32_t discardBatch;
    std::uint32_t forceApply;
    RenderStateCache renderStates;
    std::uint32_t stageCount;
    StageStateCache stages[4];
    std::uint32_t inScene;
    std::uint32_t textureFilter;
    std::uint32_t zEnable;
    std::uint32_t zWriteEnable;
    std::uint32_t zFunc;
    std::uint32_t shadeMode;
    std::uint32_t cullMode;
    std::uint32_t textureAddress;
    std::uint32_t texturePerspective;
    std::uint32_t lighting;
    std::uint32_t colorKeyEnable;
    std::uint32_t pendingCount;  // the write position is the kind's buffer start + this
    std::uint32_t vertexKind;
    std::uint32_t primitiveType;
    platform::gl3d::Viewport cachedViewport;
    ColourVertex colourBuffer[kColourVertexCapacity];
    TexturedVertex texturedBuffer[kTexturedVertexCapacity];
    BlendTexturedVertex blendBuffer[kBlendVertexCapacity];
};

// One texture piece of a texture graphic.
struct Surface3DData {
    std::uint32_t check;
    std::int32_t* lostFlag;
    std::uint16_t x, y;
    std::uint16_t textureX, textureY;
    std::uint16_t sourceX, sourceY;
    std::uint16_t width, height;
    TexturedVertex corners[4];  // top-left, top-right, bottom-left, bottom-right
    std::uint8_t diagonal[4];
    std::uint32_t owner;
    ObjectHandle surfaceData;
};

struct TextureFormatEntry {
    DDPIXELFORMAT surfaceFormat;
    PixelFormat format;  // bit depth 0 while empty
};

// The six bytes by which a surface data asks for its texture format.
struct TextureFormatRequest {
    std::uint8_t kind, alphaChannel, drawValid, flag, alphaTest, colourBitDepth;
};

constexpr int kDevice3DRecords = 4;
constexpr int kTextureFormatEntries = 9;
constexpr std::uint32_t kSurface3DSlots = 65536;

struct Direct3DState {
    platform::gl3d::Direct3D* direct3D;
    std::int32_t currentDevice;
    platform::gl3d::DeviceDesc chosenDevice;
    std::uint32_t minTextureSize;
    std::uint32_t maxTextureSize;
    float blendTextureWidth, blendTextureHeight, blendTextureInvWidth, blendTextureInvHeight;
    std::uint32_t diffuseColour;
    TextureFormatEntry textureFormats[kTextureFormatEntries];
    std::uint32_t frontScreenTarget;
    std::uint32_t drawingSuspended;
    DDPIXELFORMAT zBufferFormat;
    std::int32_t readBackPlain;
    std::int32_t readBackAlpha;
    std::uint32_t started;
    // The texture address mode the devices use (0: not chosen, taken as clamp).
    std::uint32_t textureAddressMode;
    // The z the image draws give their vertices.
    float drawZ;
    Device3DState devices[kDevice3DRecords];
};

// The record (zero at process start) and its texture-piece table.
Direct3DState& TheDirect3DState();
SlotTable<Surface3DData>& Surface3DTable();
// Back to the process-start state, releasing what is held (tests).
void ResetDirect3DState();

// The current device's record, null when Direct3D is not started or the record is unused.
Device3DState* CurrentDevice3D();
// The draw state the Direct3D side reads: the graphics core's, or a zero one without it.
const DrawState& DrawStateFor3D();
