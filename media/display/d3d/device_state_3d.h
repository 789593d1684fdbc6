// The Direct3D device record's cached states and vertex batches: setters that send a state
// only when it changes (each drawing the pending batch first), the blend-mode and stage-setup
// tables, the dirty-state application, scenes, the textured grid, viewports, transforms and the
// diffuse colour. Used by the Direct3D start, the texture pieces and the Direct3D draws.
#pragma once

#include <cstdint>

#include "media/display/d3d/direct3d_state.h"

// Every operation taking a device id returns -1 when Direct3D is not started, the record is
// not in use or (after a failed re-creation) has no device.

// Cached setters.
int SetTexturePerspective3D(int id, std::uint32_t value);
int SetColorKeyEnable3D(int id, std::uint32_t value);
int SetZEnable3D(int id, std::uint32_t value);
int SetZWriteEnable3D(int id, std::uint32_t value);
int SetZFunc3D(int id, std::uint32_t value);
int SetCullMode3D(int id, std::uint32_t value);
int SetShadeMode3D(int id, std::uint32_t value);
int SetTextureFilter3D(int id, std::uint32_t filter);
int SetRenderTarget3D(int id, D3DSurface* surface);
int SetViewport3D(int id, const platform::gl3d::Viewport& viewport);

// Setters that mark the record dirty for the next ApplyDirtyStates3D.
int SetBlendState3D(int id, std::uint32_t mode, std::uint32_t textureAlpha, std::uint32_t textureAlphaTest);
int SetStageTexture3D(int id, D3DSurface* surface);
int SetBlendTexture3D(int id, D3DSurface* surface, int border, int range);
int SetColourModulate3D(int id, std::uint32_t value);
int SetAlphaModulate3D(int id, std::uint32_t value);

// Scenes and batches.
int FlushVertexBatch(int id);
int FlushCurrentVertexBatch();
void BeginSceneIfNeeded();
int EndDeviceScene3D(int id);
int EndCurrentScene3D();
// Flags of PrepareDrawStates3D.
enum DrawFlags3D : std::uint32_t {
    kDraw3DTransparent = 0x01,
    kDraw3DIntegral = 0x02,
    kDraw3DUseZ = 0x04,
    kDraw3DGouraud = 0x08,
    kDraw3DPerspective = 0x10,
    kDraw3DColourModulate = 0x20,
    kDraw3DAlphaModulate = 0x40,
};
// Brings the current device in line with the draw state for drawing `piece` (null: untextured).
int PrepareDrawStates3D(const Surface3DData* piece, std::uint32_t flags);
// -1 when nothing was dirty and nothing forced, else 0.
int ApplyDirtyStates3D(int id);
int ApplyFixedDeviceStates3D(int id);
int ReapplyDeviceStates3D(int id);
// Room for `count` vertices of `type` in the current kind's batch: draws the pending batch when
// the type differs or it would overflow, sets the type and returns where to write (the caller
// then calls CommitVertices3D). Null without a usable device or when count passes capacity.
void* ReserveVertices3D(std::uint32_t type, std::uint32_t count);
void CommitVertices3D(std::uint32_t count);
// Draws a w x h array of vertices (row by row) as joined triangle strips; -1 when w or h is
// below 2, w above 499 or w * h above 65536 (16-bit indices).
int DrawTexturedGrid3D(int id, int columns, int rows, const TexturedVertex* vertices);

// Transforms (recorded; vertices arrive transformed).
int SetWorldTransformD3D(const float matrix[16]);
int SetViewTransformD3D(const float matrix[16]);
int SetProjectionTransformD3D(const float matrix[16]);

int SetViewportFromRect(const Rect& area);
int SetViewportFromDrawArea(int maskMode);
int SetTextureFilterD3D(int filter);
int SetBlendGraphicTextureD3D(const GraphicRecord* graphic, int border, int range);
int UpdateDrawDiffuseColour();

// The tables (tests read them).
struct StageSetup3D {
    std::uint32_t stageCount;
    // Per stage: alpha arg1, alpha arg2, alpha op, colour arg1, colour arg2, colour op; -1 leaves.
    std::int16_t stages[4][6];
};
const StageSetup3D& StageSetupEntry(int index);
const StageSetup3D& Mode3UntexturedSetup();
struct BlendModeFactors3D {
    std::int32_t srcBlend, destBlend;  // -1: leave
    std::uint32_t blending;
};
const BlendModeFactors3D& BlendModeFactorsOf(std::uint32_t mode);
std::uint32_t VertexKindFvf(std::uint32_t kind);
std::uint32_t VertexKindCapacity(std::uint32_t kind);
