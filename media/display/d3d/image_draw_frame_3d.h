// The steps every Direct3D image draw shares: the piece's texture, the frame around the
// per-piece work (scene, first piece, draw states, the front screen's scene end) and the
// six-vertex write of one piece into the batch. Used by the point, stretched, rotated and
// free-corner draws.
#pragma once

#include <cstdint>

#include "media/display/d3d/direct3d_state.h"

// One corner as written: position, piece texture coordinates, blend texture coordinates.
struct ImageCorner3D {
    float x, y, u, v, blendU, blendV;
};

// The texture surface of a piece and its size in texels.
struct PieceTexture3D {
    D3DSurface* surface;
    float width, height;
};

// False when the piece or its surface data is gone.
bool PieceTextureOf(const Surface3DData* piece, PieceTexture3D& out);

// Begins the scene if needed, checks the graphic's first piece and prepares the draw states
// for it: 0 to go on, -1 when the first piece is not a live one.
int BeginImageDraw3D(const GraphicRecord* graphic, std::uint32_t flags);
// On the front screen every draw is drawn and its scene ended before it returns. Returns 0.
int EndImageDraw3D();

// Sets the piece's texture, applies dirty states, makes room and writes the six vertices of
// one piece: V0 top-left, V1 top-right, V2 bottom-left, V3 bottom-right, V4 bottom-left, V5
// top-right, or with `swapped` V1 and V2 (and V4 and V5) exchanged; the diffuse colour only on
// V0 and V3 (flat shading reads no other). False when no room can be had.
bool WritePieceQuad3D(const PieceTexture3D& texture, const ImageCorner3D corners[4], bool swapped = false);

// The draw flags every image draw adds: the transparency flag and the Z flag.
std::uint32_t ImageDrawBaseFlags3D(int transparent);
bool Drawing3DSuspended();
// Truncation toward zero; values outside the 32-bit range give INT32_MIN.
std::int32_t TruncateToInt32(double value);
