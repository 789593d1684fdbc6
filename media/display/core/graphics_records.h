// The records the graphics core keeps and the display back ends read: graphics, their 2D
// surface pieces, the surface data that holds each image body, and the one draw state. The
// graphics core owns the tables; the back ends reach them through the link it installs
// (graphics_core_link.h).
#pragma once

#include <cstdint>

#include "media/core/core_api.h"
#include "media/image/memimg.h"

constexpr std::uint32_t kGraphicSlots = 32768;
constexpr std::uint32_t kSurfaceDataSlots = 65536;
constexpr std::uint32_t kSurface2DSlots = 32768;
constexpr int kMaxGraphicPieces = 64;
// Sides above this cannot be kept in the 16-bit sizes of pieces and surface data.
constexpr int kMaxGraphicSide = 32767;

// How a graphic's image body is made; copied as one block to its pieces and surface data.
struct CreationFlags {
    std::uint8_t texture;         // 1: Direct3D texture pieces; 0: one 2D surface
    std::uint8_t alphaChannel;    // AlphaChFlag
    std::uint8_t drawValid;       // DrawValid: may be a draw target
    std::uint8_t systemMemory;    // the body is a software image
    std::uint8_t alphaTest;       // AlphaTestFlag
    std::uint8_t colourBitDepth;  // ColorBitDepth: 16 or 32
    std::uint8_t blendImage;      // one byte per pixel, for use as a blend graphic
    std::uint8_t imageOption;     // 1: a palette image
};

struct GraphicRecord {
    std::int32_t check;
    std::int32_t* lostFlagPointer;  // 1 is written through it when the graphic is deleted
    GraphicHandle handle;
    CreationFlags flags;
    std::int32_t loadOption;
    std::int32_t blendImageRequest;
    ObjectHandle pieces[kMaxGraphicPieces];
    std::int32_t pieceCount;
    char fileName[64];
    char directory[256];
    std::int32_t xInParent, yInParent;
    std::int32_t width, height;
    std::int32_t movie;  // -1: shows no movie
    std::int32_t lost;
    void* ownedBuffer;   // tracked block freed with the record, or null
};

struct SurfaceData {
    std::int32_t check;
    std::int32_t* ownerLostFlag;
    CreationFlags flags;
    std::int32_t softwareImage;  // 1: the body is `image`
    std::int32_t formatCode;     // 9 standard surface, 10/12 (+1 alpha) software image
    std::int32_t zBuffer;
    void* surface;               // a back end's surface object, or null
    MEMIMG image;
    void* zSurface;
    MEMIMG zImage;
    std::uint32_t transparentColour;  // 0x00RRGGBB
    std::uint16_t width, height;
    std::int32_t refCount;
    std::int32_t lockPitch;
    std::uint8_t* lockPixels;
    std::int32_t lockDepth;
};

struct Surface2D {
    std::uint32_t check;
    std::int32_t* lostFlag;
    std::uint16_t value1, value2;  // stored as passed; every caller passes 0
    std::uint16_t x, y;            // position inside the surface data
    std::uint16_t width, height;
    std::int32_t owner;            // the graphic that owns the entry, -1 for a text cache
    ObjectHandle surfaceData;
};

// One screen-space vertex with one texture coordinate pair: 28 bytes. The deformed draws take
// their triangle lists in this layout; the software triangle kernel reads the same bytes as its
// own vertex record (media/render/vertex_triangle.h), copied across in soft_vertex_bridge.cpp.
struct TexturedVertex {
    float x, y, z, rhw;
    std::uint32_t colour;  // bytes blue, green, red, alpha
    float u, v;
};
static_assert(sizeof(TexturedVertex) == 28, "screen-space textured vertex layout");

using Matrix4 = float[16];

// The one state every draw reads.
struct DrawState {
    std::int32_t drawTarget;         // -4 front screen, -2 back screen, or a graphic
    Rect windowClientRect;           // the target's origin on the screen, or all 0
    Rect drawArea;                   // right and bottom exclusive
    float drawAreaF[4];
    std::int32_t targetWidth, targetHeight;
    std::int32_t targetInVideoMemory;
    std::int32_t textureFilter;
    std::int32_t blendMode;          // SoftBlendMode 0..4; 5 only inside the subtract wrapping
    std::int32_t blendParam;
    GraphicHandle blendGraphic;      // -1: none
    std::int32_t blendGraphicParam, blendGraphicRange;
    std::uint32_t brightColour;      // 0x00RRGGBB
    std::int32_t maskEnabled, maskSurfaceInVideo, maskApplies;
    std::int32_t requestedColourDepth;
    std::int32_t textureGraphics;
    std::int32_t drawableGraphicMode;
    std::int32_t defaultAlpha;
    std::int32_t alphaTestDefault;
    std::int32_t systemMemoryDefault;
    std::int32_t blendImageRequest;
    std::uint32_t transparentColour;  // 0x00RRGGBB
    std::int32_t emptyArea;
    Matrix4 world, view, projection;
    std::int32_t started;
    std::int32_t drawingSuppressed;
    std::int32_t zWrite;
    Rect requestedArea;              // the area as last asked, before clipping
    std::int32_t transparentColourOption;  // handed to the image conversion with the colour
    std::int32_t alphaFillSwitch;    // 0: uploads without an alpha source fill alpha opaque
    std::int32_t textureAddressMode; // 0: not set
    std::int32_t cullFlag;
    std::int32_t zBufferFlag, zFunction;  // no operation sets the Z-buffer flag
};
