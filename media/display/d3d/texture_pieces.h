// Texture pieces: a texture graphic is cut into up to 64 power-of-two pieces, each a
// Surface3DData with its corner vertices over a texture surface owned (or, for a derived
// graphic, shared) through a surface data of the graphics core. Used by the graphics core's
// creation, derivation and deletion of texture graphics and by the Direct3D draws.
#pragma once

#include <cstdint>
#include <vector>

#include "media/display/d3d/direct3d_state.h"

// The surface-data operations the pieces need from the graphics core, which installs them
// (tests install their own). Unset entries fail.
struct SurfaceDataOps {
    // A texture surface data of the given size in the format the request selects; -1 on failure.
    ObjectHandle (*createTextureSurfaceData)(int width, int height, std::uint32_t transparentColour,
                                             const CreationFlags& request) = nullptr;
    int (*addRef)(ObjectHandle handle) = nullptr;
    // The new reference count, -1 for an invalid handle.
    int (*releaseRef)(ObjectHandle handle) = nullptr;
    int (*deleteSurfaceData)(ObjectHandle handle) = nullptr;
    // Device loss: the surface object goes (the record stays), is made again, and gets its
    // colour key back.
    int (*releaseObjects)(ObjectHandle handle) = nullptr;
    int (*createObjects)(ObjectHandle handle) = nullptr;
    int (*applyColourKey)(ObjectHandle handle) = nullptr;
};
const SurfaceDataOps& ActiveSurfaceDataOps();
void InstallSurfaceDataOps(const SurfaceDataOps& ops);

// One piece; -1 (with its log line) without Direct3D, with the table full, or when its
// surface data cannot be made. `parent` shares its surface data; offsets add to the parent's.
ObjectHandle AddSurface3DData(int textureWidth, int textureHeight, int x, int y, int width, int height, int sourceX,
                              int sourceY, std::uint32_t owner, const Surface3DData* parent, int textureX,
                              int textureY, const CreationFlags* request);
Surface3DData* LookupSurface3DData(ObjectHandle handle);
int DeleteSurface3DData(ObjectHandle handle);
int DeleteGraphicTextures(GraphicRecord* graphic);
// The sizes one side is cut into (powers of two within the device's limits); their count.
int SplitLengthToTextureSizes(int length, std::vector<int>& sizes, int flag);
int DivideImageToTextures(GraphicRecord* graphic, int singleTexture);
int DeriveSurface3DData(GraphicRecord* graphic, int x, int y, int width, int height, const GraphicRecord* parent);
