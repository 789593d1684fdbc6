// The vocabulary of the Direct3D stand-in: the render and texture-stage states, primitive
// types, vertex layouts, device descriptions and texture formats the display back end names.
// Plain values, no system calls; the numbers are the ones the display layer's tables use.
#pragma once

#include <cstdint>

namespace platform::gl3d {

using Result = std::int32_t;
constexpr Result D3D_OK = 0;
constexpr Result D3DERR_GENERIC = static_cast<Result>(0x80004005u);
constexpr Result D3DERR_INVALIDPARAMS = static_cast<Result>(0x80070057u);
constexpr Result D3DERR_NOTAVAILABLE = static_cast<Result>(0x8876086Au);
constexpr Result D3DERR_SCENE_IN_SCENE = static_cast<Result>(0x88760352u);
constexpr Result D3DERR_SCENE_NOT_IN_SCENE = static_cast<Result>(0x88760353u);

// Render states.
enum RenderState : std::uint32_t {
    kRsTexturePerspective = 4,
    kRsZEnable = 7,
    kRsShadeMode = 9,
    kRsZWriteEnable = 14,
    kRsAlphaTestEnable = 15,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsZFunc = 23,
    kRsAlphaRef = 24,
    kRsAlphaFunc = 25,
    kRsDitherEnable = 26,
    kRsAlphaBlendEnable = 27,
    kRsColorKeyEnable = 41,
    kRsTextureFactor = 60,
    kRsLighting = 137,
    kRsColorKeyBlendEnable = 144,
};
constexpr int kRenderStateCount = 256;

// Texture-stage states.
enum StageState : std::uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
    kTssTexCoordIndex = 11,
    kTssAddress = 12,
    kTssMagFilter = 16,
    kTssMinFilter = 17,
};
constexpr int kStageStateCount = 32;
constexpr int kStageCount = 8;

// Stage operations and arguments.
enum TextureOp : std::uint32_t {
    kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4,
    kTopModulate2x = 5, kTopModulate4x = 6, kTopAdd = 7, kTopSubtract = 10,
};
enum TextureArg : std::uint32_t {
    kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2, kTaFactor = 3, kTaSpecular = 4,
};
enum Blend : std::uint32_t {
    kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4, kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8, kBlendDestColor = 9,
    kBlendInvDestColor = 10,
};
enum CompareFunc : std::uint32_t {
    kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5,
    kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8,
};
enum ShadeMode : std::uint32_t { kShadeFlat = 1, kShadeGouraud = 2 };
enum CullMode : std::uint32_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum TextureFilter : std::uint32_t { kFilterPoint = 1, kFilterLinear = 2 };
enum TextureAddress : std::uint32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3 };

enum PrimitiveType : std::uint32_t {
    kPrimPointList = 1, kPrimLineList = 2, kPrimLineStrip = 3,
    kPrimTriangleList = 4, kPrimTriangleStrip = 5, kPrimTriangleFan = 6,
};

// Vertex formats: pre-transformed position, then the fields the flags name.
enum VertexFormat : std::uint32_t {
    kFvfXyzRhw = 0x004,
    kFvfDiffuse = 0x040,
    kFvfSpecular = 0x080,
    kFvfTex1 = 0x100,
    kFvfTex2 = 0x200,
};
constexpr std::uint32_t kFvfColourVertex = kFvfXyzRhw | kFvfDiffuse;                         // 20 bytes
constexpr std::uint32_t kFvfTexturedVertex = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;            // 28 bytes
constexpr std::uint32_t kFvfBlendVertex = kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex2;  // 40 bytes

// The byte size of one vertex of a format (0 for one the stand-in does not know).
std::uint32_t VertexStride(std::uint32_t fvf);
// The number of whole primitives `vertexCount` vertices make in a list or strip of `type`.
std::uint32_t PrimitiveCount(std::uint32_t type, std::uint32_t vertexCount);

enum TransformKind : std::uint32_t { kTransformWorld = 1, kTransformView = 2, kTransformProjection = 3 };

enum ClearFlags : std::uint32_t { kClearTarget = 1, kClearZBuffer = 2 };

struct Viewport {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 0.0f;
};

struct ClearRect {
    int x1, y1, x2, y2;
};

// The kinds of device a driver can enumerate.
enum class DeviceKind : std::uint32_t { kRamp, kRgb, kHal, kTnLHal, kReference };

// Render depths a device supports.
constexpr std::uint32_t DDBD_16 = 0x400;
constexpr std::uint32_t DDBD_32 = 0x100;
// Texture capabilities.
constexpr std::uint32_t kTextureCapsPow2 = 0x2;
constexpr std::uint32_t kTextureCapsSquareOnly = 0x20;

// What the device enumeration reports of one device.
struct DeviceDesc {
    DeviceKind kind = DeviceKind::kTnLHal;
    std::uint32_t renderBitDepth = DDBD_16 | DDBD_32;
    std::uint32_t textureCaps = 0;
    std::uint32_t minTextureWidth = 1, minTextureHeight = 1;
    std::uint32_t maxTextureWidth = 2048, maxTextureHeight = 2048;
};

// A pixel format as the texture and depth enumerations report it.
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr std::uint32_t DDPF_ALPHA = 0x2;
constexpr std::uint32_t DDPF_FOURCC = 0x4;
constexpr std::uint32_t DDPF_RGB = 0x40;
constexpr std::uint32_t DDPF_ZBUFFER = 0x400;
constexpr std::uint32_t DDPF_LUMINANCE = 0x20000;
constexpr std::uint32_t DDPF_BUMPLUMINANCE = 0x40000;
constexpr std::uint32_t DDPF_BUMPDUDV = 0x80000;

struct PixelFormatDesc {
    std::uint32_t size = 32;
    std::uint32_t flags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 0;  // the depth's bit count for a depth format
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};

constexpr PixelFormatDesc kTexR5G6B5{32, DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
constexpr PixelFormatDesc kTexX8R8G8B8{32, DDPF_RGB, 0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
constexpr PixelFormatDesc kTexA4R4G4B4{32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
constexpr PixelFormatDesc kTexA1R5G5B5{32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
constexpr PixelFormatDesc kTexA8R8G8B8{32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0x00FF00, 0x0000FF,
                                       0xFF000000};
constexpr PixelFormatDesc kDepthZ16{32, DDPF_ZBUFFER, 0, 16, 0xFFFF, 0, 0, 0};

// The enumeration callbacks: return 1 to go on, 0 to stop.
using DeviceEnumCallback = int (*)(const DeviceDesc& desc, void* context);
using FormatEnumCallback = int (*)(const PixelFormatDesc* format, void* context);

}  // namespace platform::gl3d
