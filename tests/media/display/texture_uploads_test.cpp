/*
 * Tests moving images into a graphic's texture pieces: whole loads, blts of a rectangle that may
 * straddle piece seams, fills, movie frames, the restore of lost textures, and the remaking of
 * textures after a device loss. The Uploads fixture installs surface data ops that create real
 * texture surfaces through CreateTextureSurfaceObject, in the format the request asks for, and
 * keep their entries in the fixture's surfaceData_. A release frees only the surface object, so
 * the entry survives for createObjects to remake it. Expected texels come from Gradient, whose
 * pixel values name their own coordinates.
 */
#include "media/display/direct3d_test_support.h"

#include <cstring>
#include <vector>

#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/direct3d_road.h"
#include "media/display/d3d/image_draws_3d.h"
#include "media/display/d3d/texture_surfaces.h"
#include "media/display/d3d/texture_uploads.h"
#include "media/display/soft/soft_roads.h"
#include "media/display/soft/unused_pixel_bits.h"
#include "media/image/pixel_format.h"

namespace texture_uploads_test {
namespace {

namespace gl = platform::gl3d;
namespace dd = platform::ddraw;

// An image in memory of a standard format whose pixels a test writes.
struct TestImage {
    // withAlpha picks the alpha variant of the cached 32-bit format; the pixels start at zero, and
    // the image points into this object's vector, packed with pitch width x 4.
    TestImage(int width, int height, bool withAlpha)
    {
        image.format = *GetCachedPixelFormat(kFormatXrgb8888, withAlpha ? 1 : 0, 0);
        image.width = width;
        image.height = height;
        image.pitch = width * 4;
        pixels.assign(static_cast<std::size_t>(width) * height, 0);
        image.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    }
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * image.width + x]; }
    GraphImage image{};
    std::vector<std::uint32_t> pixels;
};

// The pieces over texture surfaces made the way the display makes them: in the format the
// request selects.
struct Uploads : TexturePieceFixture {
    Uploads()
    {
        // The installed ops are captureless lambdas, so they reach the fixture through this static
        // pointer, which names the fixture constructed last.
        me = this;
        SurfaceDataOps ops = ActiveSurfaceDataOps();
        // The entry is made first and filled from the request; if the surface object can't be
        // made, the entry is removed again and -1 is returned, so a failed creation leaves nothing
        // in the table.
        ops.createTextureSurfaceData = [](int width, int height, std::uint32_t key, const CreationFlags& request) {
            SurfaceData* data = nullptr;
            const ObjectHandle handle = me->surfaceData_.Add(&data);
            data->flags = request;
            data->width = static_cast<std::uint16_t>(width);
            data->height = static_cast<std::uint16_t>(height);
            data->transparentColour = key;
            data->refCount = 1;
            if (CreateTextureSurfaceObject(data) != 0) {
                me->surfaceData_.Remove(handle);
                return ObjectHandle{-1};
            }
            return handle;
        };
        // Frees only the surface object; the entry stays, so createObjects and applyColourKey can
        // remake it and key it on the same handle.
        ops.releaseObjects = [](ObjectHandle handle) {
            ReleaseTextureSurfaceObject(me->surfaceData_.Find(handle));
            return 0;
        };
        ops.createObjects = [](ObjectHandle handle) { return CreateTextureSurfaceObject(me->surfaceData_.Find(handle)); };
        ops.applyColourKey = [](ObjectHandle handle) { return ApplyTextureColourKey(me->surfaceData_.Find(handle)); };
        InstallSurfaceDataOps(ops);
    }
    // Follows the piece handle to its Surface3DData, then to its surface data entry, then to that
    // entry's texture surface.
    dd::Surface* TextureOf(const GraphicRecord& graphic, int piece)
    {
        return TextureSurfaceOf(surfaceData_.Find(LookupSurface3DData(graphic.pieces[piece])->surfaceData));
    }
    // A graphic cut into pieces; `alpha` asks for an alpha texture.
    GraphicRecord Divided(int width, int height, int alpha = 0)
    {
        GraphicRecord graphic = Graphic(width, height);
        // Set before the division, so the texture requests the division makes ask for alpha.
        graphic.flags.alphaChannel = static_cast<std::uint8_t>(alpha);
        EXPECT_EQ(DivideImageToTextures(&graphic, 0), 0);
        return graphic;
    }
    static inline Uploads* me = nullptr;
};

// Each pixel tells where it came from: 0x00XXYY over the image.
TestImage Gradient(int width, int height)
{
    TestImage image(width, height, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // x sits in bits 8 and up and y in the low byte: (5, 7) is 0x0507, and x = 260 carries
            // into bit 16, giving 0x010400 | y.
            image.At(x, y) = static_cast<std::uint32_t>(x << 8 | y);
        }
    }
    return image;
}

TEST_F(Uploads, ABltAcrossTwoPiecesLandsEachPartInItsTexture)
{
    Start(256);
    GraphicRecord graphic = Divided(640, 480);  // columns 256, 256, 128
    ASSERT_EQ(graphic.pieceCount, 12);
    TestImage image = Gradient(60, 20);
    // Columns 10..49 of the image to x 236: 20 columns in piece 0, 20 in piece 1.
    ASSERT_EQ(BltImageToGraphicTextures(&image.image, nullptr, Rect{10, 2, 50, 12}, 236, 5, &graphic), 0);
    // The rectangle is right/bottom exclusive: image rows 2 to 11 land on texture rows 5 to 14,
    // image columns 10 to 29 on x 236 to 255 of piece 0, and columns 30 to 49 on x 0 to 19 of
    // piece 1.
    dd::Surface* left = TextureOf(graphic, 0);
    dd::Surface* right = TextureOf(graphic, 1);
    EXPECT_EQ(left->PixelAt(236, 5) & 0xFFFFFF, (10u << 8) | 2);
    EXPECT_EQ(left->PixelAt(255, 14) & 0xFFFFFF, (29u << 8) | 11);
    // The texels just left of and just below the target stay zero.
    EXPECT_EQ(left->PixelAt(235, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(left->PixelAt(236, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(right->PixelAt(0, 5) & 0xFFFFFF, (30u << 8) | 2);
    EXPECT_EQ(right->PixelAt(19, 14) & 0xFFFFFF, (49u << 8) | 11);
    EXPECT_EQ(right->PixelAt(20, 5) & 0xFFFFFF, 0u);
    // Piece 3 begins the second row of pieces: with three columns, pieces run left to right, row
    // by row.
    EXPECT_EQ(TextureOf(graphic, 3)->PixelAt(236, 0) & 0xFFFFFF, 0u) << "the row below is not touched";
}

TEST_F(Uploads, LoadFillsEveryPieceFromItsPartOfTheImage)
{
    Start(256);
    GraphicRecord graphic = Divided(300, 40);  // columns 256, 64 (one row of 64)
    ASSERT_EQ(graphic.pieceCount, 2);
    TestImage image = Gradient(310, 50);
    // Graphic texel (x, y) takes image (x + 5, y + 7): (255, 39) takes (260, 46), and piece 1's
    // (43, 39), which is graphic x 299, takes (304, 46).
    ASSERT_EQ(LoadImageToGraphicTextures(&image.image, nullptr, 5, 7, &graphic), 0);
    EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(0, 0) & 0xFFFFFF, (5u << 8) | 7);
    EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(255, 39) & 0xFFFFFF, (260u & 0xFF) << 8 | 1u << 16 | 46);
    EXPECT_EQ(TextureOf(graphic, 1)->PixelAt(43, 39) & 0xFFFFFF, (304u & 0xFF) << 8 | 1u << 16 | 46);
    // An image smaller than the graphic fills what it covers and reads nothing beyond.
    TestImage small = Gradient(100, 10);
    ASSERT_EQ(LoadImageToGraphicTextures(&small.image, nullptr, 0, 0, &graphic), 0);
    EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(99, 9) & 0xFFFFFF, (99u << 8) | 9);
    // Texel (100, 9) lies outside the 100 x 10 image, so it still holds image (105, 16) from the
    // load at (5, 7).
    EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(100, 9) & 0xFFFFFF, (105u << 8) | 16) << "left from the first load";
}

TEST_F(Uploads, AlphaComesFromItsSourceOrIsFilledByTheSwitch)
{
    Start(256);
    struct Case {
        const char* what;
        int textureAlpha, imageAlpha, alphaImage, fillSwitch, keyOption;
        std::uint32_t colour;
        std::uint32_t want;  // the texel as the texture holds it
    };
    // From the cases: with an alpha image the alpha is 0x40, taken from 0x404040; an image with
    // its own alpha keeps it whatever the switch; otherwise the alpha is 0xFF, or 0 with
    // fillSwitch 1. Under the key option, a texel equal to 0xFE00FE gets alpha 0 with fillSwitch
    // 0, and any other texel gets 0xFF with fillSwitch 1. A texture without alpha is compared on
    // 24 bits only.
    const Case cases[] = {
        {"no alpha anywhere: opaque", 1, 0, 0, 0, 0, 0x123456, 0xFF123456},
        {"fill switched off: clear", 1, 0, 0, 1, 0, 0x123456, 0x00123456},
        {"the image's own alpha", 1, 1, 0, 0, 0, 0x80123456, 0x80123456},
        {"the image's own alpha, switch off", 1, 1, 0, 1, 0, 0x80123456, 0x80123456},
        {"an alpha image", 1, 0, 1, 0, 0, 0x123456, 0x40123456},
        {"keyed texel under the key option", 1, 0, 0, 0, 1, 0xFE00FE, 0x00FE00FE},
        {"other texel under the key option", 1, 0, 0, 1, 1, 0x123456, 0xFF123456},
        {"texture without alpha", 0, 0, 0, 1, 0, 0x123456, 0x123456},
    };
    for (const Case& c : cases) {
        drawState_.alphaFillSwitch = c.fillSwitch;
        drawState_.transparentColourOption = c.keyOption;
        // Set in every case so the key option has a colour to match.
        drawState_.transparentColour = 0xFE00FE;
        GraphicRecord graphic = Divided(8, 8, c.textureAlpha);
        TestImage image(8, 8, c.imageAlpha != 0);
        TestImage alpha(8, 8, false);
        for (std::uint32_t& p : image.pixels) {
            p = c.colour;
        }
        for (std::uint32_t& p : alpha.pixels) {
            p = 0x404040;
        }
        ASSERT_EQ(LoadImageToGraphicTextures(&image.image, c.alphaImage != 0 ? &alpha.image : nullptr, 0, 0, &graphic), 0)
            << c.what;
        const std::uint32_t mask = c.textureAlpha != 0 ? 0xFFFFFFFFu : 0xFFFFFFu;
        EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(3, 3) & mask, c.want) << c.what;
        // Each case deletes its graphic, so the next case's textures start afresh.
        DeleteGraphicTextures(&graphic);
    }
}

TEST_F(Uploads, ALockedOutTextureIsWrittenThroughATemporaryOne)
{
    Start(256);
    GraphicRecord graphic = Divided(64, 64);
    dd::Surface* texture = TextureOf(graphic, 0);
    texture->SetPixel(0, 0, 0x111111);
    texture->Lose();  // its Lock fails now
    TestImage image = Gradient(10, 10);
    // Calls are cleared so that only this blt's calls are counted below.
    ClearCalls();
    ASSERT_EQ(BltImageToGraphicTextures(&image.image, nullptr, Rect{0, 0, 10, 10}, 20, 30, &graphic), 0);
    // The blt restores the lost texture first, then fills a temporary texture and copies it in
    // with one load call, whose a and b are the target point (20, 30) and whose rectangle runs to
    // (30, 40).
    EXPECT_EQ(texture->IsLost(), dd::DD_OK) << "restored before the load";
    // Texel (20, 30) takes image (0, 0), which is 0; texel (29, 39) takes (9, 9).
    EXPECT_EQ(texture->PixelAt(20, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(texture->PixelAt(29, 39) & 0xFFFFFF, (9u << 8) | 9);
    ASSERT_EQ(Calls().Count(gl::CallOp::kLoad), 1u);
    for (const gl::CallRecord& call : Calls().Calls()) {
        if (call.op == gl::CallOp::kLoad) {
            EXPECT_EQ(call.object, texture);
            EXPECT_EQ(call.a, 20u);
            EXPECT_EQ(call.b, 30u);
            ASSERT_EQ(call.rects.size(), 1u);
            EXPECT_EQ(call.rects[0].x1, 20);
            EXPECT_EQ(call.rects[0].y2, 40);
        }
    }
    // Counted here so the failure cases below can show that no temporary texture is left over.
    const int surfaces = directDraw_->SurfaceCount();

    // The two failures, each with its line.
    texture->Lose();
    // Failing every load call makes the copy from the temporary texture fail; the blt returns -1
    // and logs that line.
    gl::TheDirect3DProfile().failCall = [](const gl::CallRecord& call) { return call.op == gl::CallOp::kLoad; };
    EXPECT_EQ(BltImageToGraphicTextures(&image.image, nullptr, Rect{0, 0, 10, 10}, 0, 0, &graphic), -1);
    EXPECT_NE(LogBytes().find(SJIS_TEXT("作業用テクスチャサーフェスから描画用テクスチャサーフェスへの画像転送に失敗しました")),
              std::string::npos);
    gl::TheDirect3DProfile().failCall = nullptr;
    texture->Lose();
    // Failing surface creation means no temporary texture can be made at all: another -1, with its
    // own line.
    directDraw_->Profile().failSurfaceCreation = true;
    EXPECT_EQ(BltImageToGraphicTextures(&image.image, nullptr, Rect{0, 0, 10, 10}, 0, 0, &graphic), -1);
    EXPECT_NE(LogBytes().find(SJIS_TEXT("テンポラリテクスチャサーフェスの作成に失敗しました")), std::string::npos);
    directDraw_->Profile().failSurfaceCreation = false;
    EXPECT_EQ(directDraw_->SurfaceCount(), surfaces) << "no temporary texture is left behind";
}

TEST_F(Uploads, BadRectanglesAndPiecesAreRefusedOrCut)
{
    Start(256);
    GraphicRecord graphic = Divided(40, 40);
    TestImage image = Gradient(16, 16);
    const ObjectHandle piece = graphic.pieces[0];
    struct Case {
        Rect source;
        int x, y, result;
    };
    // Each case returns 0: a rectangle partly off the image or texture is cut, one placed wholly
    // off it or inverted writes nothing, and a right edge of 0x7FFFFFFF must be clipped without
    // any sum overflowing.
    const Case cases[] = {
        {{-5, -5, 10, 10}, 0, 0, 0},        // cut to the image
        {{0, 0, 16, 16}, 60, 60, 0},        // cut to the texture (64 x 64)
        {{0, 0, 16, 16}, -100, 0, 0},       // nothing left
        {{10, 10, 0, 0}, 0, 0, 0},          // inverted: empty
        {{0, 0, 0x7FFFFFFF, 16}, 0, 0, 0},  // no sum wraps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UploadToSurface3DData(&image.image, nullptr, c.source, c.x, c.y, piece, 1), c.result);
    }
    // Only the second case reaches (63, 63): placed at (60, 60), its 16 x 16 source is cut to 4 x
    // 4, so that texel takes image (3, 3).
    EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(63, 63) & 0xFFFFFF, (3u << 8) | 3);
    // A handle that names no piece is refused, and so is a null image.
    EXPECT_EQ(UploadToSurface3DData(&image.image, nullptr, Rect{0, 0, 4, 4}, 0, 0, 0x30000000 | 999, 1), -1);
    EXPECT_EQ(UploadToSurface3DData(nullptr, nullptr, Rect{0, 0, 4, 4}, 0, 0, piece, 1), -1);
    // A graphic whose first piece names nothing makes every whole-graphic operation fail.
    GraphicRecord broken = graphic;
    broken.pieces[0] = 0x30000000 | 999;
    EXPECT_EQ(LoadImageToGraphicTextures(&image.image, nullptr, 0, 0, &broken), -1);
    EXPECT_EQ(BltImageToGraphicTextures(&image.image, nullptr, Rect{0, 0, 4, 4}, 0, 0, &broken), -1);
    EXPECT_EQ(FillGraphicTextures(&broken, 1, 2, 3, 4), -1);
    EXPECT_EQ(RestoreLostGraphicTextures(&broken), -1);
    EXPECT_EQ(UnlockSurface3DData(piece), -1) << "not locked";
}

TEST_F(Uploads, FillsAndRestores)
{
    Start(256);
    GraphicRecord graphic = Divided(300, 40);
    // The fill covers every texel, including the padding rows and columns of piece 1's 64 x 64
    // texture; only the colour bytes are compared.
    ASSERT_EQ(FillGraphicTextures(&graphic, 0x12, 0x34, 0x56, 0x78), 0);
    EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(0, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(TextureOf(graphic, 1)->PixelAt(63, 63) & 0xFFFFFF, 0x123456u);
    TheDirect3DState().drawingSuspended = 1;
    EXPECT_EQ(FillGraphicTextures(&graphic, 0, 0, 0, 0), 0);
    EXPECT_EQ(TextureOf(graphic, 0)->PixelAt(0, 0) & 0xFFFFFF, 0x123456u) << "nothing while suspended";
    TheDirect3DState().drawingSuspended = 0;

    EXPECT_EQ(RestoreLostGraphicTextures(&graphic), 0) << "nothing lost";
    TextureOf(graphic, 1)->Lose();
    // A lost piece makes the restore return -1, yet the restore still brings the texture back, so
    // a second call returns 0.
    EXPECT_EQ(RestoreLostGraphicTextures(&graphic), -1);
    EXPECT_EQ(TextureOf(graphic, 1)->IsLost(), dd::DD_OK);
    EXPECT_EQ(RestoreLostGraphicTextures(&graphic), 0);
    // RestoreAllLostTextures restores every lost texture; after TermDirect3D it returns -1, and so
    // does the fill.
    directDraw_->LoseAllSurfaces();
    EXPECT_EQ(RestoreAllLostTextures(), 0);
    EXPECT_EQ(TextureOf(graphic, 0)->IsLost(), dd::DD_OK);
    EXPECT_EQ(TextureOf(graphic, 1)->IsLost(), dd::DD_OK);
    TermDirect3D();
    EXPECT_EQ(RestoreAllLostTextures(), -1);
    EXPECT_EQ(FillGraphicTextures(&graphic, 0, 0, 0, 0), -1);
}

TEST_F(Uploads, DeviceLossRemakesTexturesAndTheRestoreReloadsThem)
{
    Start(256);
    GraphicRecord graphic = Divided(300, 40);
    TestImage image = Gradient(300, 40);
    ASSERT_EQ(LoadImageToGraphicTextures(&image.image, nullptr, 0, 0, &graphic), 0);
    const int surfaces = directDraw_->SurfaceCount();
    // The release takes the graphic's two textures away with the device, while their entries stay;
    // ReacquireDirect3D remakes exactly as many surfaces.
    ASSERT_EQ(ReleaseDirect3DForRestore(), 0);
    EXPECT_EQ(directDraw_->SurfaceCount(), surfaces - 2) << "the textures went with the device";
    ASSERT_EQ(ReacquireDirect3D(), 0);
    ASSERT_EQ(directDraw_->SurfaceCount(), surfaces);
    EXPECT_EQ(TextureOf(graphic, 1)->PixelAt(10, 10) & 0xFFFFFF, 0u) << "new textures start empty";
    // What the graphics restore callback does: the images again.
    ASSERT_EQ(LoadImageToGraphicTextures(&image.image, nullptr, 0, 0, &graphic), 0);
    // Texel (10, 10) of piece 1 is graphic x 266, so it takes image (266, 10): 0x010A0A.
    EXPECT_EQ(TextureOf(graphic, 1)->PixelAt(10, 10) & 0xFFFFFF, (266u & 0xFF) << 8 | 1u << 16 | 10);
}

TEST_F(Uploads, AMovieFrameWithItsAlphaBelow)
{
    Start(256);
    GraphicRecord graphic = Divided(6, 4, 1);
    TestImage frame(6, 8, false);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The top four rows are colour; in the lower four, every byte of a pixel equals 40x +
            // y, at most 40 x 5 + 7 = 207.
            frame.At(x, y) = y < 4 ? 0x00A0B0C0u : static_cast<std::uint32_t>(0x10101 * (x * 40 + y));
        }
    }
    MovieFrameView view{&frame.image, 0, 0, 1, 6, 4, 32};
    ASSERT_EQ(MovieFrameToTextures(view, &graphic), 0);
    dd::Surface* texture = TextureOf(graphic, 0);
    // Texel (x, y) takes its alpha from the low byte of frame pixel (x, y + 4): (0, 0) gets 4, and
    // (5, 3) gets 207.
    EXPECT_EQ(texture->PixelAt(0, 0), 0x04A0B0C0u);
    EXPECT_EQ(texture->PixelAt(5, 3), static_cast<std::uint32_t>((200 + 7) << 24) | 0xA0B0C0u);
    EXPECT_EQ(texture->Height(), 4) << "the alpha half is not colour";
    // Without the lower-half flag the whole frame is colour.
    view.alphaBelow = 0;
    ASSERT_EQ(MovieFrameToTextures(view, &graphic), 0);
    // With alphaBelow 0, no alpha is read from below and the texel is opaque.
    EXPECT_EQ(texture->PixelAt(0, 0), 0xFFA0B0C0u);
}

TEST_F(Uploads, TheDirect3DRoadRoutesUploadsAndTextureBodies)
{
    const DrawRoad& table = Direct3DRoadTable();
    // The upload, fill and restore entries point at the functions tested above.
    EXPECT_EQ(table.loadImageToGraphicTextures, &LoadImageToGraphicTextures);
    EXPECT_EQ(table.bltImageToGraphicTextures, &BltImageToGraphicTextures);
    EXPECT_EQ(table.movieFrameToTextures, &MovieFrameToTextures);
    EXPECT_EQ(table.fillGraphicTextures, &FillGraphicTextures);
    EXPECT_EQ(table.restoreLostGraphicTextures, &RestoreLostGraphicTextures);
    EXPECT_EQ(table.restoreAllLostTextures, &RestoreAllLostTextures);
    // Other bodies are the DirectDraw road's: plain surfaces on the display's DirectDraw object.
    SurfaceData plain{};
    plain.width = 8;
    plain.height = 8;
    // Before Start there is no Direct3D device, yet a plain entry still gets a surface, one
    // without texture caps.
    ASSERT_EQ(table.createSurfaceObject(&plain), 0);
    ASSERT_NE(plain.surface, nullptr);
    EXPECT_EQ(static_cast<dd::Surface*>(plain.surface)->Caps() & dd::kCapsTexture, 0u);
    table.releaseSurfaceObject(&plain);
    EXPECT_EQ(plain.surface, nullptr);
    EXPECT_EQ(DirectDrawRoadTable().createSurfaceObject, &CreateStandInSurfaceObject);
    Start(256);
    SurfaceData texture{};
    texture.flags.texture = 1;
    texture.flags.colourBitDepth = 16;
    texture.width = 32;
    texture.height = 32;
    // After Start, a 16-bit texture request gets an R5G6B5 surface, and a red fill of 255 lands as
    // the 5:6:5 value 0xF800.
    ASSERT_EQ(table.createSurfaceObject(&texture), 0);
    EXPECT_EQ(texture.formatCode, 0);
    EXPECT_EQ(TextureSurfaceOf(&texture)->Format(), dd::kFormatR5G6B5);
    EXPECT_EQ(table.fillSurfaceObject(&texture, 255, 0, 0, 255), 0);
    EXPECT_EQ(TextureSurfaceOf(&texture)->PixelAt(31, 31), 0xF800u);
    table.releaseSurfaceObject(&texture);
    EXPECT_EQ(texture.surface, nullptr);
}

TEST(UnusedPixelBits, SetsOnlyTheBitsNoChannelCovers)
{
    struct Case {
        const char* what;
        int depth;
        std::uint32_t r, g, b, a, before, value, after;
    };
    // Only bits outside all four masks take the value: X8R8G8B8's top byte becomes 0xFF, and
    // X1R5G5B5's bit 15 turns 0x1234 into 0x9234. Formats whose masks cover every bit stay
    // unchanged.
    const Case cases[] = {
        {"X8R8G8B8: the fourth byte", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x00123456, 0xFF, 0xFF123456},
        {"X1R5G5B5: the top bit", 16, 0x7C00, 0x3E0, 0x1F, 0, 0x1234, 1, 0x9234},
        {"R5G6B5: none", 16, 0xF800, 0x7E0, 0x1F, 0, 0x1234, 1, 0x1234},
        {"A8R8G8B8: none", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x00123456, 0xFF, 0x00123456},
    };
    for (const Case& c : cases) {
        PixelFormat format{};
        BuildPixelFormatFromMasksImpl(&format, c.depth, c.r, c.g, c.b, c.a);
        const int bytes = c.depth / 8;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * 4 * bytes), 0);
        for (int i = 0; i < 16; ++i) {
            std::memcpy(pixels.data() + i * bytes, &c.before, static_cast<std::size_t>(bytes));
        }
        // Corners given the wrong way round: (1, 1) to (3, 3).
        EXPECT_EQ(FillUnusedPixelBits(Rect{3, 3, 1, 1}, pixels.data(), 4 * bytes, format, c.value), 0);
        auto at = [&](int x, int y) {
            std::uint32_t v = 0;
            std::memcpy(&v, pixels.data() + (y * 4 + x) * bytes, static_cast<std::size_t>(bytes));
            return v;
        };
        // The swapped corners are put in order and the rectangle is right/bottom exclusive, so (1,
        // 1) and (2, 2) change while (3, 3) and (0, 1) keep their value.
        EXPECT_EQ(at(1, 1), c.after) << c.what;
        EXPECT_EQ(at(2, 2), c.after) << c.what;
        EXPECT_EQ(at(3, 3), c.before) << c.what;
        EXPECT_EQ(at(0, 1), c.before) << c.what;
    }
}

// The same uploads rendered by GL on SDL's offscreen driver and read back from the screen.
struct GLUploads : Uploads {
    void SetUp() override
    {
        StartOnGL(256);
        // Where GL is not available the fixture marks the test skipped, and SetUp stops here.
        if (IsSkipped()) {
            return;
        }
    }
    void TearDown() override { EndOnGL(); }
    // Through Lock, which brings back what GL drew.
    std::uint32_t Pixel(int x, int y)
    {
        dd::LockedRect locked;
        // The lock is what brings GL's drawing into the surface; PixelAt reads that copy after the
        // unlock.
        EXPECT_EQ(screen_->Lock(nullptr, &locked), dd::DD_OK);
        screen_->Unlock();
        return screen_->PixelAt(x, y) & 0xFFFFFF;
    }
};

TEST_F(GLUploads, UploadedPiecesDrawWhereTheyBelong)
{
    // The screen starts black, so everything outside the drawn graphic, such as (300, 110), reads
    // 0.
    ASSERT_EQ(screen_->Blt(nullptr, nullptr, nullptr, dd::kBltColourFill, 0x000000), dd::DD_OK);
    GraphicRecord graphic = Divided(300, 40);  // pieces at x 0 (256 wide) and 256 (44 wide)
    ASSERT_EQ(FillGraphicTextures(&graphic, 0, 0, 255, 255), 0);
    // The second piece through a temporary texture (it is restored, losing its fill), a band
    // of yellow.
    TestImage image(20, 10, false);
    for (std::uint32_t& p : image.pixels) {
        p = 0xFFFF00;
    }
    TextureOf(graphic, 1)->Lose();
    ClearCalls();
    ASSERT_EQ(BltImageToGraphicTextures(&image.image, nullptr, Rect{0, 0, 20, 10}, 270, 25, &graphic), 0);
    ASSERT_EQ(Calls().Count(gl::CallOp::kLoad), 1u);
    // Then left half red, right half green, 20 x 10 straddling the seam at 256.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            image.At(x, y) = x < 10 ? 0xFF0000u : 0x00FF00u;
        }
    }
    // At (246, 10), the image's ten red columns end on piece 0's last column, 255, and the ten
    // green ones fill 256 to 265 of piece 1.
    ASSERT_EQ(BltImageToGraphicTextures(&image.image, nullptr, Rect{0, 0, 20, 10}, 246, 10, &graphic), 0);
    ASSERT_EQ(RenderGraphicD3D(0, 100, &graphic, 0, 1), 0);
    EndCurrentScene3D();
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // Drawn at (0, 100), graphic (x, y) shows at screen (x, y + 100): yellow covers 270 to 289
    // across and 125 to 134 down, and the graphic ends at x 299.
    const Probe probes[] = {
        {100, 105, 0x0000FF}, {246, 110, 0xFF0000}, {255, 119, 0xFF0000}, {256, 110, 0x00FF00},
        {265, 119, 0x00FF00}, {266, 110, 0x000000},  // the restored piece lost its blue fill
        {245, 110, 0x0000FF}, {270, 125, 0xFFFF00}, {289, 134, 0xFFFF00}, {290, 134, 0x000000},
        {299, 139, 0x000000}, {300, 110, 0x000000},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y << ": " << std::hex << Pixel(p.x, p.y);
    }
}

}  // namespace

}  // namespace texture_uploads_test
