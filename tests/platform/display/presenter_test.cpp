// The presenter: where a frame lands in the window (letterbox geometry), the GL road's uploads
// in every layout read back exactly (SDL's offscreen driver on Mesa), and the renderer road's
// picture in the window (SDL's dummy driver): bars black, pixels replicated. Once a stop signal
// has come nothing more is presented.
#include "platform/display/presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl3d/gl_functions.h"
#include "platform/gl3d/gl_twins.h"
#include "platform/signals/stop_signals.h"
#include "platform/window/native_window.h"
#include "tests/support/gl_driver_pin.h"

namespace {

using namespace platform;

TEST(FrameFit, TheFrameKeepsItsAspectAndIsCentred)
{
    struct Case {
        int frameWidth, frameHeight, areaWidth, areaHeight;
        FramePlace place;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},        // a window of the frame's size: one to one
        {640, 480, 1280, 960, {0, 0, 1280, 960}},      // magnified twice
        {640, 480, 1280, 1024, {0, 32, 1280, 960}},    // bars above and below
        {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {320, 240, 1366, 768, {171, 0, 1024, 768}},
        {800, 600, 1000, 600, {100, 0, 800, 600}},
        {0, 480, 640, 480, {0, 0, 0, 0}},
        {640, 480, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FramePlace place = FitFrameWithAspect(c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight);
        EXPECT_EQ(place.x, c.place.x) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(place.y, c.place.y) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(place.width, c.place.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(place.height, c.place.height) << c.areaWidth << "x" << c.areaHeight;
    }
}

// A window of the given size on the given SDL video driver, and the presenter on it.
class PresenterOn : public ::testing::Test {
protected:
    void Open(const char* driver, int width, int height)
    {
        EndVideo();
        // The GL tests' offscreen context keeps SDL's video up for the rest of the process, on
        // its own driver: it goes, so the video starts on the driver asked for.
        while (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        ASSERT_TRUE(StartVideo()) << SDL_GetError();
        NativeWindowRequest request;
        request.width = width;
        request.height = height;
        request.visible = false;
        ASSERT_NE(OpenNativeWindow(request), 0u) << SDL_GetError();
        ASSERT_TRUE(StartPresenter());
        testing_support::KeepGlDriversLoaded();
    }
    ~PresenterOn() override
    {
        EndPresenter();
        EndVideo();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
};

std::vector<std::uint8_t> Frame(int width, int height, int bytes, std::uint32_t keep)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * bytes);
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t value = (static_cast<std::uint32_t>(i) * 2654435761u >> 5) & keep;
        std::memcpy(pixels.data() + static_cast<std::size_t>(i) * bytes, &value, static_cast<std::size_t>(bytes));
    }
    return pixels;
}

using PresenterOnGl = PresenterOn;

TEST_F(PresenterOnGl, EveryLayoutIsUploadedExactly)
{
    Open("offscreen", 640, 480);
    if (!PresenterUsesGl()) {
        GTEST_SKIP() << "no OpenGL 3.3 core context could be made on SDL's offscreen driver";
    }
    struct Case {
        FramePixels format;
        std::uint32_t keep;  // the bits the layout holds
        int width, height;
        int padding;  // bytes after each row
    } cases[] = {
        {FramePixels::Xrgb8888, 0x00FFFFFF, 640, 480, 0},
        {FramePixels::Rgb565, 0xFFFF, 640, 480, 0},
        {FramePixels::Rgb555, 0x7FFF, 640, 480, 0},
        {FramePixels::Rgb565, 0xFFFF, 33, 17, 6},   // a pitch of no power of two
        {FramePixels::Xrgb8888, 0x00FFFFFF, 7, 5, 3},  // a pitch that is no whole number of pixels
    };
    for (const Case& c : cases) {
        const int bytes = FrameBytesPerPixel(c.format);
        const std::vector<std::uint8_t> packed = Frame(c.width, c.height, bytes, c.keep);
        const std::int64_t pitch = static_cast<std::int64_t>(c.width) * bytes + c.padding;
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(pitch) * c.height, 0xEE);
        for (int row = 0; row < c.height; ++row) {
            std::memcpy(padded.data() + pitch * row, packed.data() + static_cast<std::size_t>(row) * c.width * bytes,
                        static_cast<std::size_t>(c.width) * bytes);
        }
        FrameImage image;
        image.pixels = padded.data();
        image.pitch = pitch;
        image.width = c.width;
        image.height = c.height;
        image.format = c.format;
        ASSERT_TRUE(PresentFrame(image));
        ShownFrame shown;
        ASSERT_TRUE(ReadPresentedFrame(&shown));
        EXPECT_EQ(shown.width, c.width);
        EXPECT_EQ(shown.height, c.height);
        EXPECT_EQ(shown.format, c.format);
        EXPECT_TRUE(shown.pixels == packed) << "layout " << static_cast<int>(c.format) << ", " << c.width << " wide";
    }
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr) << "the context stays current for the 3D drawing";
}

// A texture's area presented straight from the GPU equals the same area read into memory in the
// frame's layout (channels narrowed as a read-back narrows them, unused bits 0) and presented
// as a frame; an area leaving the texture is refused.
TEST_F(PresenterOnGl, ATextureAreaShowsWhatItsPixelsInMemoryWould)
{
    Open("offscreen", 640, 480);
    if (!PresenterUsesGl()) {
        GTEST_SKIP() << "no OpenGL 3.3 core context could be made on SDL's offscreen driver";
    }
    const gl3d::GLFunctions* gl = gl3d::LoadGLFunctions();
    ASSERT_NE(gl, nullptr);
    constexpr int kWidth = 300;
    constexpr int kHeight = 200;
    // Every value of every channel appears, in different places per channel.
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        rgba[i] = (n & 0xFF) | ((n * 7 + 3) & 0xFF) << 8 | ((n * 13 + 5) & 0xFF) << 16 | ((n * 3) & 0xFF) << 24;
    }
    GLuint texture = 0;
    gl->GenTextures(1, &texture);
    gl->BindTexture(GL_TEXTURE_2D, texture);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    struct Case {
        FramePixels format;
        std::uint32_t red, green, blue;  // the layout's masks
        int x, y, width, height;
    } cases[] = {
        {FramePixels::Xrgb8888, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0, 300, 200},
        {FramePixels::Rgb565, 0xF800, 0x07E0, 0x001F, 0, 0, 300, 200},
        {FramePixels::Rgb555, 0x7C00, 0x03E0, 0x001F, 0, 0, 300, 200},
        {FramePixels::Xrgb8888, 0xFF0000, 0x00FF00, 0x0000FF, 17, 9, 256, 190},  // an inner area
        {FramePixels::Rgb565, 0xF800, 0x07E0, 0x001F, 299, 199, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const int bytes = FrameBytesPerPixel(c.format);
        std::vector<std::uint8_t> memory(static_cast<std::size_t>(c.width) * c.height * bytes);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t value = gl3d::RgbaToSurfacePixel(
                    rgba[static_cast<std::size_t>(c.y + y) * kWidth + c.x + x], c.red, c.green, c.blue, 0);
                std::memcpy(memory.data() + (static_cast<std::size_t>(y) * c.width + x) * bytes, &value,
                            static_cast<std::size_t>(bytes));
            }
        }
        ASSERT_TRUE(PresentTexture(TextureArea{texture, kWidth, kHeight, c.x, c.y, c.width, c.height}, c.format));
        ShownFrame fromGpu;
        ASSERT_TRUE(ReadPresentedFrame(&fromGpu));
        FrameImage image;
        image.pixels = memory.data();
        image.pitch = static_cast<std::int64_t>(c.width) * bytes;
        image.width = c.width;
        image.height = c.height;
        image.format = c.format;
        ASSERT_TRUE(PresentFrame(image));
        ShownFrame fromMemory;
        ASSERT_TRUE(ReadPresentedFrame(&fromMemory));
        EXPECT_EQ(fromGpu.width, c.width);
        EXPECT_EQ(fromGpu.height, c.height);
        EXPECT_EQ(fromGpu.format, c.format);
        EXPECT_TRUE(fromGpu.pixels == memory);
        EXPECT_TRUE(fromMemory.pixels == memory);
    }
    EXPECT_FALSE(PresentTexture(TextureArea{texture, kWidth, kHeight, 1, 0, 300, 200}, FramePixels::Xrgb8888));
    EXPECT_FALSE(PresentTexture(TextureArea{texture, kWidth, kHeight, 0, -1, 10, 10}, FramePixels::Xrgb8888));
    EXPECT_FALSE(PresentTexture(TextureArea{0, kWidth, kHeight, 0, 0, 10, 10}, FramePixels::Xrgb8888));
    gl->DeleteTextures(1, &texture);
}

TEST_F(PresenterOn, TheRendererLetterboxesWithReplicatedPixels)
{
    Open("dummy", 1280, 1024);
    ASSERT_FALSE(PresenterUsesGl());
    const std::vector<std::uint8_t> pixels = Frame(640, 480, 4, 0x00FFFFFF);
    FrameImage image;
    image.pixels = pixels.data();
    image.pitch = 640 * 4;
    image.width = 640;
    image.height = 480;
    ASSERT_TRUE(PresentFrame(image));
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(NativeWindowId()));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 1280);
    ASSERT_EQ(surface->h, 1024);
    int wrong = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1280; ++x) {
            std::uint32_t shown = 0;
            std::memcpy(&shown, static_cast<const std::uint8_t*>(surface->pixels) + surface->pitch * y + x * 4, 4);
            std::uint32_t want = 0;
            if (y >= 32 && y < 992) {
                std::memcpy(&want, pixels.data() + (static_cast<std::size_t>(y - 32) / 2 * 640 + x / 2) * 4, 4);
            }
            wrong += (shown & 0xFFFFFF) != want ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    ShownFrame shown;
    ASSERT_TRUE(ReadPresentedFrame(&shown));
    EXPECT_TRUE(shown.pixels == pixels);
}

TEST(Presenter, WithoutAWindowNothingStarts)
{
    EXPECT_FALSE(PresentTexture(TextureArea{1, 16, 16, 0, 0, 16, 16}, FramePixels::Xrgb8888));
    EXPECT_FALSE(StartPresenter());
    EXPECT_FALSE(IsPresenterStarted());
    FrameImage image;
    EXPECT_FALSE(PresentFrame(image));
    ShownFrame shown;
    EXPECT_FALSE(ReadPresentedFrame(&shown));
}

// A desktop's logout sends the stop signal as its X server goes: a frame swapped into a window
// whose server is going can crash GL's software rasteriser, and the program ends in order after
// the signal anyway, so from the signal on no frame is presented. In a process of its own: the
// signal's mark stays for the rest of the process. Its exit status: 0 as it should be, 2 when no
// frame could be presented before the signal, 3 when one was presented after it.
int PresentBeforeAndAfterAStopSignal()
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    NativeWindowRequest request;
    request.width = 64;
    request.height = 48;
    request.visible = false;
    if (!StartVideo() || OpenNativeWindow(request) == 0 || !StartPresenter()) {
        return 2;
    }
    const std::vector<std::uint8_t> pixels = Frame(64, 48, 4, 0x00FFFFFF);
    FrameImage image;
    image.pixels = pixels.data();
    image.pitch = 64 * 4;
    image.width = 64;
    image.height = 48;
    if (!PresentFrame(image)) {
        return 2;
    }
    WatchStopSignals();
    std::raise(SIGTERM);
    return PresentFrame(image) || !StopSignalReceived() ? 3 : 0;
}

TEST(PresenterDeathTest, NothingIsPresentedOnceAStopSignalCame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(PresentBeforeAndAfterAStopSignal()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
