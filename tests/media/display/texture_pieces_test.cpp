/*
 * Tests how a graphic is cut into texture pieces on the fixture's device.
 * SplitLengthToTextureSizes turns one side into power-of-two texture sizes, and
 * DivideImageToTextures lays those sizes out as a grid of pieces, each with its place, size and
 * texture corners. The pieces live in Surface3DTable and their textures in the fixture's
 * surfaceData_, and TermDirect3D or DeleteGraphicTextures must empty both. Further cases cover the
 * 64-piece limit, a creation that fails part way, derived graphics sharing their parent's
 * textures, and a device loss that releases and remakes every piece's texture.
 */
#include "media/display/direct3d_test_support.h"

#include "media/display/d3d/texture_pieces.h"

namespace {

namespace gl = platform::gl3d;

using Pieces = TexturePieceFixture;

TEST_F(Pieces, SplitSizes)
{
    struct Case {
        std::uint32_t maxSide;
        int length, flag;
        std::vector<int> sizes;
    };
    // In every case the sizes are powers of two no larger than maxSide and add up to at least the
    // length: 256 + 128 + 64 + 32 is exactly 480, and 8 x 256 + 32 is exactly 2080; with flag 1,
    // 700 takes a single 1024.
    const Case cases[] = {
        {1024, 700, 0, {512, 128, 64}}, {1024, 1000, 0, {1024}}, {1024, 300, 0, {512}}, {1024, 20, 0, {32}},
        {1024, 700, 1, {1024}},         {256, 640, 0, {256, 256, 128}}, {256, 480, 0, {256, 128, 64, 32}},
        {256, 2080, 0, {256, 256, 256, 256, 256, 256, 256, 256, 32}},
    };
    for (const Case& c : cases) {
        // The limits are set before InitDirect3D, and Direct3D is ended after each case, so each
        // case starts with its own limit.
        gl::TheDirect3DProfile().devices[0].maxTextureWidth = c.maxSide;
        gl::TheDirect3DProfile().devices[0].maxTextureHeight = c.maxSide;
        ASSERT_EQ(InitDirect3D(), 0);
        std::vector<int> sizes;
        EXPECT_EQ(SplitLengthToTextureSizes(c.length, sizes, c.flag), static_cast<int>(c.sizes.size()));
        EXPECT_EQ(sizes, c.sizes) << c.maxSide << " " << c.length;
        ASSERT_EQ(TermDirect3D(), 0);
    }
}

// At 256, 640 splits into columns 256, 256, 128 and 480 into rows 256, 128, 64, 32: 3 x 4 = 12
// pieces, the last at (512, 256 + 128 + 64 = 448) and 128 x 32.
TEST_F(Pieces, DividesAndPlacesCorners)
{
    Start(256);
    GraphicRecord big = Graphic(640, 480);
    ASSERT_EQ(DivideImageToTextures(&big, 0), 0);
    ASSERT_EQ(big.pieceCount, 12);
    const Surface3DData* last = LookupSurface3DData(big.pieces[11]);
    EXPECT_EQ(last->x, 512);
    EXPECT_EQ(last->y, 448);
    EXPECT_EQ(last->width, 128);
    EXPECT_EQ(last->height, 32);
    ASSERT_EQ(TermDirect3D(), 0);
    EXPECT_EQ(Surface3DTable().Count(), 0u);
    EXPECT_EQ(surfaceData_.Count(), 0u) << "the end deletes every piece's texture";

    // 100 x 20 fits one 128 x 32 texture, so the bottom-right corner's u and v cover only the used
    // 100/128 and 20/32 of it.
    Start(1024);
    GraphicRecord small = Graphic(100, 20);
    ASSERT_EQ(DivideImageToTextures(&small, 0), 0);
    ASSERT_EQ(small.pieceCount, 1);
    const Surface3DData* piece = LookupSurface3DData(small.pieces[0]);
    const SurfaceData* data = surfaceData_.Find(piece->surfaceData);
    EXPECT_EQ(data->width, 128);
    EXPECT_EQ(data->height, 32);
    EXPECT_EQ(piece->corners[3].x, 100.0f);
    EXPECT_EQ(piece->corners[3].y, 20.0f);
    EXPECT_FLOAT_EQ(piece->corners[3].u, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(piece->corners[3].v, 20.0f / 32.0f);
    EXPECT_EQ(piece->corners[0].u, 0.0f);
    // Top-left is above the bottom-left to top-right diagonal, bottom-right below it.
    EXPECT_EQ(piece->diagonal[0], 1);
    EXPECT_EQ(piece->diagonal[1], 1);
    EXPECT_EQ(piece->diagonal[2], 1);
    EXPECT_EQ(piece->diagonal[3], 0);
}

TEST_F(Pieces, TooManyPiecesAreRefused)
{
    struct Case {
        int width, height;
        std::uint32_t caps;
    };
    // 17 x 17 pieces; and 9 pieces that the square split turns into 65.
    const Case cases[] = {{4000, 4000, 0}, {2080, 32, gl::kTextureCapsSquareOnly}};
    // 4000 at 256 is 15 x 256 + 128 + 32, which gives 17 per side and 289 pieces; 2080 x 32 is 9
    // columns, and the square-only caps cut each 256 x 32 column into eight 32 x 32 squares, 8 x 8
    // + 1 = 65.
    for (const Case& c : cases) {
        Start(256, c.caps);
        InitLogFile();
        GraphicRecord graphic = Graphic(c.width, c.height);
        EXPECT_EQ(DivideImageToTextures(&graphic, 0), -1) << c.width;
        EXPECT_NE(LogBytes().find(SJIS_TEXT("エラー：画像の分割数が最大数の 64 を超えました")), std::string::npos);
        EXPECT_EQ(Surface3DTable().Count(), 0u);
        ASSERT_EQ(TermDirect3D(), 0);
    }
    // Exactly 64 after the square split is fine.
    Start(256, gl::kTextureCapsSquareOnly);
    GraphicRecord graphic = Graphic(2048, 32);
    ASSERT_EQ(DivideImageToTextures(&graphic, 0), 0);
    EXPECT_EQ(graphic.pieceCount, 64);
    // The 64th piece is the last 32-wide square of the eighth column: 7 x 256 + 7 x 32 = 2016.
    EXPECT_EQ(LookupSurface3DData(graphic.pieces[63])->x, 7 * 256 + 7 * 32);
}

TEST_F(Pieces, AFailedAddKeepsThePiecesMadeCounted)
{
    Start(256);
    // The fixture's creation fails after two textures; the count keeps the two that were made, so
    // DeleteGraphicTextures can free them and both tables end empty.
    failCreateAfter = 2;
    GraphicRecord graphic = Graphic(640, 480);
    EXPECT_EQ(DivideImageToTextures(&graphic, 0), -1);
    EXPECT_EQ(graphic.pieceCount, 2);
    ASSERT_EQ(DeleteGraphicTextures(&graphic), 0);
    EXPECT_EQ(Surface3DTable().Count(), 0u);
    EXPECT_EQ(surfaceData_.Count(), 0u);
}

TEST_F(Pieces, DerivedGraphicsShareTheirParentsTextures)
{
    Start(1024);
    GraphicRecord parent = Graphic(100, 20);
    ASSERT_EQ(DivideImageToTextures(&parent, 0), 0);
    GraphicRecord child = Graphic(30, 10, 0x08000002);
    // The child is (40, 5)-(70, 15) of the parent's one 128 x 32 texture, so its own piece lies
    // over that same texture, with u from 40/128 to 70/128.
    ASSERT_EQ(DeriveSurface3DData(&child, 40, 5, 30, 10, &parent), 0);
    ASSERT_EQ(child.pieceCount, 1);
    const Surface3DData* piece = LookupSurface3DData(child.pieces[0]);
    EXPECT_EQ(piece->x, 0);
    EXPECT_FLOAT_EQ(piece->corners[0].u, 40.0f / 128.0f);
    EXPECT_FLOAT_EQ(piece->corners[0].v, 5.0f / 32.0f);
    EXPECT_FLOAT_EQ(piece->corners[3].u, 70.0f / 128.0f);
    // The parent's deletion keeps the shared texture for the child.
    ASSERT_EQ(DeleteGraphicTextures(&parent), 0);
    EXPECT_EQ(surfaceData_.Count(), 1u);
    ASSERT_EQ(DeleteGraphicTextures(&child), 0);
    EXPECT_EQ(surfaceData_.Count(), 0u);
}

TEST_F(Pieces, DerivingAcrossPiecesAndCleaningUpOnlyItsOwn)
{
    Start(256);
    GraphicRecord parent = Graphic(640, 480);
    ASSERT_EQ(DivideImageToTextures(&parent, 0), 0);
    // (200, 200)-(300, 300) straddles four pieces.
    GraphicRecord child = Graphic(100, 100, 0x08000002);
    // The seams at 256 split the rectangle into 56 + 44 along each side; the first piece reads its
    // parent texture from x 200, the second from x 0.
    ASSERT_EQ(DeriveSurface3DData(&child, 200, 200, 100, 100, &parent), 0);
    ASSERT_EQ(child.pieceCount, 4);
    const Surface3DData* first = LookupSurface3DData(child.pieces[0]);
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(first->width, 56);
    EXPECT_EQ(first->textureX, 200);
    const Surface3DData* second = LookupSurface3DData(child.pieces[1]);
    EXPECT_EQ(second->x, 56);
    EXPECT_EQ(second->width, 44);
    EXPECT_EQ(second->textureX, 0);

    // A derivation that fails part way deletes only the pieces it made, never entries past its
    // own count that still name another graphic's live pieces.
    GraphicRecord other = Graphic(100, 100, 0x08000003);
    // Every slot of other holds a live parent piece, so a cleanup that went past the derivation's
    // own count would delete them.
    for (int i = 0; i < kMaxGraphicPieces; ++i) {
        other.pieces[i] = parent.pieces[i % parent.pieceCount];
    }
    GraphicRecord broken = parent;
    // With the sixth parent piece invalid, the derivation over the whole 640 x 480 reaches it and
    // fails.
    broken.pieces[5] = -1;
    ASSERT_EQ(DeriveSurface3DData(&other, 0, 0, 640, 480, &broken), -1);
    EXPECT_EQ(other.pieceCount, 0);
    for (int i = 0; i < parent.pieceCount; ++i) {
        EXPECT_NE(LookupSurface3DData(parent.pieces[i]), nullptr) << i;
    }
    // 16 is the parent's 12 pieces plus the child's 4: the failed derivation left none of its own.
    EXPECT_EQ(Surface3DTable().Count(), 16u);
}

}  // namespace

namespace {

// These counters sit at namespace scope because the captureless lambdas installed as ops can reach
// nothing else.
int g_released = 0;
int g_created = 0;
int g_keyed = 0;

TEST_F(Pieces, DeviceLossRemakesEveryTextureSurface)
{
    Start(256);
    SurfaceDataOps ops = ActiveSurfaceDataOps();
    ops.releaseObjects = [](ObjectHandle) { return ++g_released, 0; };
    ops.createObjects = [](ObjectHandle) { return ++g_created, 0; };
    ops.applyColourKey = [](ObjectHandle) { return ++g_keyed, 0; };
    InstallSurfaceDataOps(ops);
    g_released = g_created = g_keyed = 0;
    GraphicRecord graphic = Graphic(640, 480);
    ASSERT_EQ(DivideImageToTextures(&graphic, 0), 0);
    ASSERT_EQ(ReleaseDirect3DForRestore(), 0);
    // One release, and later one create and one colour key, for each piece: 12 of each.
    EXPECT_EQ(g_released, 12);
    EXPECT_EQ(Surface3DTable().Count(), 12u) << "the pieces stay for the restore";
    ASSERT_EQ(ReacquireDirect3D(), 0);
    EXPECT_NE(TheDirect3DState().devices[0].device, nullptr);
    EXPECT_EQ(g_created, 12);
    EXPECT_EQ(g_keyed, 12);
}

}  // namespace
