#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddraw/ddraw_object.h"

namespace {

using namespace platform::ddraw;

// Virtual time in microseconds; the fixture sets it back to 0, and only the profile's poll pause
// moves it forward.
std::uint64_t g_now = 0;

struct StandIn : ::testing::Test {
    StandIn()
    {
        g_now = 0;
        CapabilityProfile profile;
        profile.nowMicroseconds = [] { return g_now; };
        // Each poll pause moves virtual time 100 µs forward, so a wait that polls for the blank
        // ends after a bounded number of polls.
        profile.pollPause = [] { g_now += 100; };
        ddraw = DirectDraw::Create(profile);
    }

    // Makes a surface of the given caps; a failed creation fails the test without stopping it and
    // returns whatever pointer was left.
    Surface* Plain(int width, int height, std::uint32_t caps = kCapsOffscreenPlain)
    {
        SurfaceDesc desc;
        desc.caps = caps;
        desc.width = width;
        desc.height = height;
        Surface* surface = nullptr;
        EXPECT_EQ(ddraw->CreateSurface(desc, &surface), DD_OK);
        return surface;
    }

    // Pixel (x, y) gets y*100 + x + 1, so (2, 1) holds 103; no pixel is 0, so a colour key of 0
    // matches nothing unless a test puts a 0 in.
    static void Number(Surface* surface)
    {
        for (int y = 0; y < surface->Height(); ++y) {
            for (int x = 0; x < surface->Width(); ++x) {
                surface->SetPixel(x, y, static_cast<std::uint32_t>(y * 100 + x + 1));
            }
        }
    }

    std::unique_ptr<DirectDraw> ddraw;
};

TEST_F(StandIn, DesktopProfileAndModes)
{
    DisplayModeDesc mode;
    ASSERT_EQ(ddraw->GetDisplayMode(&mode), DD_OK);
    // The starting desktop mode is 640 wide, 60 Hz, X8R8G8B8.
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.refreshRate, 60u);
    EXPECT_EQ(mode.format, kFormatX8R8G8B8);
    struct Case {
        int width, height, bits;
        std::uint32_t refresh;
        Result result;
    };
    // 16 and 32 bits are taken at refresh 0 or 60; 75 Hz, 8 or 24 bits and a zero width are
    // refused.
    const Case cases[] = {
        {800, 600, 16, 0, DD_OK},         {800, 600, 32, 60, DD_OK},        {800, 600, 16, 75, DDERR_INVALIDMODE},
        {800, 600, 8, 0, DDERR_INVALIDMODE}, {800, 600, 24, 0, DDERR_INVALIDMODE}, {0, 600, 16, 0, DDERR_INVALIDMODE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ddraw->SetDisplayMode(c.width, c.height, c.bits, c.refresh, 0), c.result) << c.bits << " " << c.refresh;
    }
    // With rgb555Screen set, the next 16-bit mode reports X1R5G5B5 instead of the default 16-bit
    // layout.
    ddraw->Profile().rgb555Screen = true;
    ASSERT_EQ(ddraw->SetDisplayMode(320, 240, 16, 0, 0), DD_OK);
    ddraw->GetDisplayMode(&mode);
    EXPECT_EQ(mode.format, kFormatX1R5G5B5);
}

TEST_F(StandIn, CooperativeLevels)
{
    // Normal alone or exclusive with fullscreen is accepted; exclusive without fullscreen, or no
    // flags at all, is refused.
    const std::pair<std::uint32_t, Result> cases[] = {
        {DDSCL_NORMAL, DD_OK},
        {DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DD_OK},
        {DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_MULTITHREADED, DD_OK},
        {DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
        {0, DDERR_INVALIDPARAMS},
    };
    for (const auto& [flags, result] : cases) {
        EXPECT_EQ(ddraw->SetCooperativeLevel(nullptr, flags), result) << flags;
    }
}

// The keyed copy goes whole rows at a time: against the pixel-by-pixel rule on every width to
// 41 (so the wide steps meet every tail), 16 and 32 bits, keys in stretches and alone, onto
// another surface and onto free pixels of its own; a 16-bit surface with a key above 16 bits
// copies every pixel, as no pixel equals it.
TEST_F(StandIn, KeyedBltFastMatchesThePixelRuleOnEveryWidth)
{
    std::uint32_t seed = 12345;
    // A fixed linear congruential sequence, so every run draws the same pixels; the shift drops
    // its weakest low bits.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // 2 depths × 2 keys × 41 widths × 2 destinations gives 328 cases, each on a new pair of 96×6
    // surfaces.
    for (const std::uint32_t bits : {16u, 32u})
    for (const std::uint32_t key : {0x1234u, 0x12345u})
    for (int width = 1; width <= 41; ++width)
    for (const bool ownSurface : {false, true}) {
        SurfaceDesc desc;
        desc.caps = kCapsOffscreenPlain;
        desc.width = 96;
        desc.height = 6;
        desc.hasFormat = true;
        desc.format.bitCount = bits;
        Surface* source = nullptr;
        Surface* target = nullptr;
        ASSERT_EQ(ddraw->CreateSurface(desc, &source), DD_OK);
        ASSERT_EQ(ddraw->CreateSurface(desc, &target), DD_OK);
        // A 16-bit surface stores only the low 16 bits, so the expected copy of a pixel is its
        // value masked.
        const std::uint32_t mask = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 96; ++x) {
                // Stretches of the key, lone keys and colours.
                const bool keyed = (x / 5 + y) % 3 == 0 || next() % 4 == 0;
                source->SetPixel(x, y, keyed ? key : next());
                target->SetPixel(x, y, next());
            }
        }
        source->SetColourKey(key);
        Surface* onto = ownSurface ? source : target;
        // The expectation starts as a copy of the destination, so any pixel the copy should leave
        // alone has to keep its old value.
        std::vector<std::uint32_t> expected(96 * 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 96; ++x) {
                expected[y * 96 + x] = onto->PixelAt(x, y);
            }
        }
        // From (1, 1) to (48, 2): apart from the source's pixels also on its own surface.
        const Rect from{1, 1, 1 + width, 4};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t value = source->PixelAt(1 + x, 1 + y);
                // On a 16-bit surface the key 0x12345 was stored as 0x2345, which never equals the
                // key, so every pixel counts as copied.
                if (value != key) {
                    expected[(2 + y) * 96 + 48 + x] = value & mask;
                }
            }
        }
        ASSERT_EQ(onto->BltFast(48, 2, source, &from, kBltFastSourceColourKey), DD_OK);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 96; ++x) {
                ASSERT_EQ(onto->PixelAt(x, y), expected[y * 96 + x])
                    << bits << " bits, key " << key << ", width " << width << ", own surface " << ownSurface
                    << ", at " << x << "," << y;
            }
        }
    }
}

TEST_F(StandIn, LockGivesTheTopLeftAndFullPitch)
{
    Surface* surface = Plain(8, 4);
    Number(surface);
    LockedRect locked;
    const Rect inside{2, 1, 5, 3};
    ASSERT_EQ(surface->Lock(&inside, &locked), DD_OK);
    // The pitch is the full row, 8 pixels × 4 bytes, and not the rectangle's 3 pixels.
    EXPECT_EQ(locked.pitch, 32);
    std::uint32_t first = 0;
    std::memcpy(&first, locked.pixels, 4);
    // The pointer starts at the rectangle's corner (2, 1), which Number set to 1*100 + 2 + 1.
    EXPECT_EQ(first, 103u);
    EXPECT_EQ(surface->Lock(nullptr, &locked), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Unlock(), DD_OK);
    EXPECT_EQ(surface->Unlock(), DDERR_NOTLOCKED);
    // Refused: right 9 past a width of 8, a negative left, a zero-width rectangle, and bottom 5
    // past a height of 4.
    const Rect outside[] = {{0, 0, 9, 4}, {-1, 0, 2, 2}, {3, 3, 3, 4}, {0, 0, 8, 5}};
    for (const Rect& rect : outside) {
        EXPECT_EQ(surface->Lock(&rect, &locked), DDERR_INVALIDRECT);
    }
}

TEST_F(StandIn, BltFastCopiesUnclippedAndSkipsKeyPixels)
{
    Surface* source = Plain(4, 4);
    Surface* target = Plain(6, 6);
    Number(source);
    // Pixel (1, 0) becomes the only 0 in the surface, and with key 0 it is the only keyed pixel.
    source->SetPixel(1, 0, 0);
    source->SetColourKey(0);
    target->Blt(nullptr, nullptr, nullptr, kBltColourFill, 7);
    const Rect from{0, 0, 3, 2};
    // The 3×2 block lands at (2, 3): source (0, 0), value 1, goes to (2, 3); the key at source (1,
    // 0) leaves (3, 3) at 7; source (2, 1), value 103, goes to (4, 4); (5, 4) is outside the
    // block.
    ASSERT_EQ(target->BltFast(2, 3, source, &from, kBltFastSourceColourKey | kBltFastWait), DD_OK);
    EXPECT_EQ(target->PixelAt(2, 3), 1u);
    EXPECT_EQ(target->PixelAt(3, 3), 7u);  // key pixel skipped
    EXPECT_EQ(target->PixelAt(4, 4), 103u);
    EXPECT_EQ(target->PixelAt(5, 4), 7u);
    // Without the key the keyed 0 is copied as well.
    ASSERT_EQ(target->BltFast(0, 0, source, &from, kBltFastNoColourKey), DD_OK);
    EXPECT_EQ(target->PixelAt(1, 0), 0u);
    const struct {
        int x, y;
        Rect from;
    } bad[] = {{4, 0, {0, 0, 3, 2}}, {0, 5, {0, 0, 3, 2}}, {0, 0, {2, 2, 5, 3}}, {0, 0, {1, 1, 1, 2}}};
    for (const auto& c : bad) {
        EXPECT_EQ(target->BltFast(c.x, c.y, source, &c.from, 0), DDERR_INVALIDRECT);
    }
}

TEST_F(StandIn, BltScalesFillsAndDepthFills)
{
    Surface* source = Plain(2, 2);
    Surface* target = Plain(4, 4);
    Number(source);
    // With no rectangles the 2×2 source stretches over the whole 4×4 target, so each pixel becomes
    // a 2×2 block.
    ASSERT_EQ(target->Blt(nullptr, source, nullptr, kBltWait, 0), DD_OK);
    const std::uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {101, 101, 102, 102}, {101, 101, 102, 102}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(target->PixelAt(x, y), expected[y][x]) << x << "," << y;
        }
    }
    const Rect part{1, 1, 3, 2};
    // The fill covers columns 1 and 2 of row 1 only; (3, 1) keeps the scaled value 2.
    ASSERT_EQ(target->Blt(&part, nullptr, nullptr, kBltColourFill, 9), DD_OK);
    EXPECT_EQ(target->PixelAt(1, 1), 9u);
    EXPECT_EQ(target->PixelAt(3, 1), 2u);
    // A depth fill on a plain surface is refused; only the Z-buffer surface takes it.
    EXPECT_EQ(target->Blt(nullptr, nullptr, nullptr, kBltDepthFill, 0), DDERR_INVALIDPARAMS);
    Surface* depth = Plain(4, 4, kCapsZBuffer);
    ASSERT_EQ(depth->Blt(nullptr, nullptr, nullptr, kBltDepthFill, 0xFFFF), DD_OK);
    EXPECT_EQ(depth->PixelAt(3, 3), 0xFFFFu);
}

// Whole rows of equal pitch go as one block, in pieces; a screen larger than one piece arrives
// whole and in place, also when the rows start lower down.
TEST_F(StandIn, BltFastOfWholeRowsCopiesEveryPiece)
{
    // 300 × 120 × 4 bytes.
    Surface* source = Plain(300, 120);  // 144000 bytes: more than two 64 KB pieces
    Surface* target = Plain(300, 120);
    Number(source);
    ASSERT_EQ(target->BltFast(0, 0, source, nullptr, kBltFastWait), DD_OK);
    const Rect lower{0, 50, 300, 120};
    target->Blt(nullptr, nullptr, nullptr, kBltColourFill, 0);
    // Source rows 50 to 119 land at rows 10 to 79, so target row y holds source row y + 40, and
    // the rows above 10 and from 80 on keep the fill of 0.
    ASSERT_EQ(target->BltFast(0, 10, source, &lower, kBltFastWait), DD_OK);
    int wrong = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 300; ++x) {
            const std::uint32_t want = y < 10 || y >= 80 ? 0u : static_cast<std::uint32_t>((y + 40) * 100 + x + 1);
            wrong += target->PixelAt(x, y) != want ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A fill covers exactly its rectangle, whatever its edges' alignment, in 16 and 32 bits and
// over whole rows (one run) or parts of rows.
TEST_F(StandIn, ColourFillsCoverExactlyTheirRectangle)
{
    // The edges fall on odd and even columns; the rectangles 7 wide cover whole rows of the 7-wide
    // target, one run per fill.
    const Rect rects[] = {{1, 0, 6, 3}, {0, 0, 7, 3}, {2, 1, 4, 2}, {1, 1, 2, 2}, {0, 1, 7, 3}, {1, 2, 7, 3}};
    for (const int bits : {16, 32}) {
        // The display mode's depth decides the depth of the plain surfaces made after it, as the
        // next assertion checks.
        ASSERT_EQ(ddraw->SetDisplayMode(640, 480, bits, 0, 0), DD_OK);
        for (const Rect& rect : rects) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << rect.left << "," << rect.top << "," << rect.right
                                            << "," << rect.bottom);
            Surface* target = Plain(7, 3);
            ASSERT_EQ(target->Format().bitCount, static_cast<std::uint32_t>(bits));
            Number(target);
            const std::uint32_t value = bits == 16 ? 0xA5C3u : 0x00A5C3E1u;
            ASSERT_EQ(target->Blt(&rect, nullptr, nullptr, kBltColourFill, value), DD_OK);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 7; ++x) {
                    const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                    EXPECT_EQ(target->PixelAt(x, y), inside ? value : static_cast<std::uint32_t>(y * 100 + x + 1))
                        << x << "," << y;
                }
            }
            ddraw->ReleaseSurface(target);
        }
    }
}

TEST_F(StandIn, FlipChainAttachedZAndLoss)
{
    SurfaceDesc desc;
    desc.caps = kCapsPrimary | kCapsFlip | kCapsComplex;
    // A primary with one back buffer takes its size from the 640-wide desktop mode.
    desc.backBufferCount = 1;
    Surface* primary = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(desc, &primary), DD_OK);
    ASSERT_NE(primary->BackBuffer(), nullptr);
    EXPECT_EQ(primary->Width(), 640);
    primary->BackBuffer()->SetPixel(0, 0, 42);
    // The flip swaps the pair: the front shows the back's 42, and the back now holds the front's
    // old 0.
    ASSERT_EQ(primary->Flip(kFlipWait), DD_OK);
    EXPECT_EQ(primary->PixelAt(0, 0), 42u);
    EXPECT_EQ(primary->BackBuffer()->PixelAt(0, 0), 0u);
    Surface* z = Plain(640, 480, kCapsZBuffer);
    ASSERT_EQ(primary->BackBuffer()->AddAttachedSurface(z), DD_OK);
    EXPECT_EQ(primary->BackBuffer()->ZBuffer(), z);
    EXPECT_EQ(Plain(4, 4)->Flip(0), DDERR_NOTFLIPPABLE);

    // After the loss, Lock and Flip report the loss until Restore, and the restored surface comes
    // back cleared.
    ddraw->LoseAllSurfaces();
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    LockedRect locked;
    EXPECT_EQ(primary->Lock(nullptr, &locked), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(0), DDERR_SURFACELOST);
    ASSERT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(primary->IsLost(), DD_OK);
    EXPECT_EQ(primary->PixelAt(0, 0), 0u);  // restored surfaces come back cleared
    ddraw->ReleaseSurface(primary);
    // The two left are the Z-buffer and the 4×4 plain surface that failed to flip.
    EXPECT_EQ(ddraw->SurfaceCount(), 2);  // the chain went with its front; Z and the plain one stay
}

TEST_F(StandIn, CreationFailuresAndMemory)
{
    std::uint32_t total = 0;
    std::uint32_t free = 0;
    ddraw->GetAvailableVidMem(0, &total, &free);
    EXPECT_EQ(total, 256u * 1024 * 1024);
    Surface* video = Plain(100, 100);
    EXPECT_NE(video->Caps() & kCapsVideoMemory, 0u);
    ddraw->GetAvailableVidMem(0, nullptr, &free);
    // A 100×100 surface at 4 bytes per pixel takes 40000 bytes of video memory, and its release
    // gives them back.
    EXPECT_EQ(free, total - 40000u);
    ddraw->ReleaseSurface(video);
    ddraw->GetAvailableVidMem(0, nullptr, &free);
    EXPECT_EQ(free, total);
    EXPECT_NE(Plain(4, 4, kCapsOffscreenPlain | kCapsSystemMemory)->Caps() & kCapsSystemMemory, 0u);
    // With systemMemoryOnly, even a surface that asks for no memory type lands in system memory.
    ddraw->Profile().systemMemoryOnly = true;
    EXPECT_NE(Plain(4, 4)->Caps() & kCapsSystemMemory, 0u);

    SurfaceDesc desc;
    desc.caps = kCapsZBuffer;
    desc.width = 4;
    desc.height = 4;
    Surface* out = nullptr;
    // Each failure flag makes the matching creation fail with its own code; a failed creation sets
    // the output to null.
    ddraw->Profile().failZBuffer = true;
    EXPECT_EQ(ddraw->CreateSurface(desc, &out), DDERR_NOZBUFFERHW);
    ddraw->Profile().failSurfaceCreation = true;
    desc.caps = kCapsOffscreenPlain;
    EXPECT_EQ(ddraw->CreateSurface(desc, &out), DDERR_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);
    ddraw->Profile().failSurfaceCreation = false;
    // A width of 1 << 20 is refused as a bad parameter, not as a lack of memory.
    desc.width = 1 << 20;
    EXPECT_EQ(ddraw->CreateSurface(desc, &out), DDERR_INVALIDPARAMS);
    CapabilityProfile failing;
    failing.failObjectCreation = true;
    EXPECT_EQ(DirectDraw::Create(failing), nullptr);
}

TEST_F(StandIn, PaletteAndClipper)
{
    PaletteColour colours[256]{};
    colours[5] = {1, 2, 3, 0};
    Palette* palette = nullptr;
    ASSERT_EQ(ddraw->CreatePalette(colours, &palette), DD_OK);
    EXPECT_EQ(palette->Entries()[5].blue, 3);
    // 250 + 7 runs past 256 entries, and a negative start is refused.
    EXPECT_EQ(palette->SetEntries(250, 7, colours), DDERR_INVALIDPARAMS);
    EXPECT_EQ(palette->SetEntries(-1, 1, colours), DDERR_INVALIDPARAMS);
    Clipper* clipper = nullptr;
    ASSERT_EQ(ddraw->CreateClipper(&clipper), DD_OK);
    int window = 0;
    clipper->SetWindow(&window);
    Surface* surface = Plain(4, 4);
    surface->SetClipper(clipper);
    surface->SetPalette(palette);
    // Releasing the clipper and the palette detaches them from the surface that used them.
    ddraw->ReleaseClipper(clipper);
    ddraw->ReleasePalette(palette);
    EXPECT_EQ(surface->GetClipper(), nullptr);
    EXPECT_EQ(surface->GetPalette(), nullptr);
}

TEST_F(StandIn, RasterWaitsEndOnAMovingClock)
{
    // Right after a wait the status reports the blank.
    ASSERT_EQ(ddraw->WaitForVerticalBlank(0), DD_OK);
    int inBlank = 0;
    ddraw->GetVerticalBlankStatus(&inBlank);
    EXPECT_EQ(inBlank, 1);
    // One frame at 60 Hz is 16666 us; the next blank begins one frame later.
    const std::uint64_t start = g_now;
    while (inBlank == 1) ddraw->GetVerticalBlankStatus(&inBlank);
    ddraw->WaitForVerticalBlank(0);
    // The next blank must come about one 60 Hz frame after the old one ended, within 1000 µs.
    EXPECT_NEAR(static_cast<double>(g_now - start), 16666.0, 1000.0);
    std::uint32_t line = 0;
    ddraw->GetScanLine(&line);
    // The scan line may run past the 480 visible lines by at most a twentieth of them, 24 lines,
    // for the blank.
    EXPECT_LE(line, 480u + 480u / 20);
}

}  // namespace
