// Presenting a 640x480 back screen on SDL's offscreen video (Mesa): the software road in 32
// and 16 bits and the window-mode copy road, each a whole PresentBackScreen, next to SDL's own
// renderer doing the same upload and copy (SDL_UpdateTexture, SDL_RenderCopy,
// SDL_RenderPresent, vsync off) on a window of its own; and the DirectDraw stand-in's BltFast
// copy and colour fill next to pixman_blt and pixman_fill. Turns are interleaved in one
// process; "ratio" is the peer's time over ours (above 1: we are faster), rates are frames
// (or screens) per second.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/interleaved.h"
#include "media/display/core/display_state.h"
#include "media/display/core/window_picture.h"
#include "media/display/drivers/sdl_output.h"
#include "media/display/modes/present_back_screen.h"
#include "media/image/memimg.h"
#include "media/window/main_window.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/display/presenter.h"
#include "platform/window/native_window.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// ours and peer are seconds per frame. For example, 2 ms for ours and 4 ms for the peer report 500
// and 250 fps with a ratio of 2.
void Report(benchmark::State& state, double ours, double peer)
{
    state.counters["ours_fps"] = benchmark::Counter(1.0 / ours);
    state.counters["peer_fps"] = benchmark::Counter(1.0 / peer);
    state.counters["ratio"] = benchmark::Counter(peer / ours);
}

// The program's window and display on the offscreen driver, and a window with SDL's renderer.
struct Screens {
    // Becomes true only when every constructor step succeeds, the peer renderer included; the
    // benchmarks skip otherwise.
    bool ready = false;
    SDL_Window* peerWindow = nullptr;
    SDL_Renderer* peer = nullptr;

    Screens()
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Each failed step returns early with ready still false, leaving the later members null.
        if (!platform::StartVideo()) {
            return;
        }
        platform::NativeWindowRequest request;
        request.width = kWidth;
        request.height = kHeight;
        request.visible = false;
        if (platform::OpenNativeWindow(request) == 0) {
            return;
        }
        InstallDisplayOutput(&SdlDisplayOutput());
        if (SdlDisplayOutput().start(ScreenMode{kWidth, kHeight, 32}) != 0) {
            return;
        }
        // Vsync is turned off here and on the peer renderer, so neither present waits for a
        // display refresh.
        SdlDisplayOutput().setFlipWaitVSync(0);
        // A hidden window created with SDL_WINDOW_OPENGL, separate from the program's window, on
        // which the accelerated renderer is made.
        peerWindow = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        peer = peerWindow != nullptr ? SDL_CreateRenderer(peerWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (peer != nullptr) {
            SDL_RenderSetVSync(peer, 0);
        }
        ready = peer != nullptr;
    }
    // Releases the peer renderer and window first, then the program's output and video, the
    // reverse of the constructor's order.
    ~Screens()
    {
        if (peer != nullptr) SDL_DestroyRenderer(peer);
        if (peerWindow != nullptr) SDL_DestroyWindow(peerWindow);
        SdlDisplayOutput().end();
        InstallDisplayOutput(nullptr);
        platform::EndVideo();
    }
};

// A function-local static, built on first use by either present benchmark, shared by both and
// destroyed at program exit.
Screens& TheScreens()
{
    static Screens screens;
    return screens;
}

// SDL's renderer showing `pixels` the way our present does.
std::function<void()> PeerPresent(SDL_Renderer* renderer, Uint32 format, const std::uint8_t* pixels, int pitch)
{
    // The streaming texture is made once, outside the lambda, so each timed call pays only for the
    // upload, the copy and the present.
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    // pixels is captured as a raw pointer, so the buffer must outlive every call of the returned
    // function.
    return [renderer, texture, pixels, pitch] {
        SDL_UpdateTexture(texture, nullptr, pixels, pitch);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    };
}

// Gives each pixel of the 640x480 area a value. bytes is the number of bytes per pixel, 4 or 2,
// and only that many bytes of each 32-bit value's storage are copied.
void FillPattern(std::uint8_t* pixels, std::int64_t pitch, int bytes)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The unsigned product wraps modulo 2^32, so neighbouring pixels get unrelated values
            // rather than flat runs.
            const std::uint32_t value = static_cast<std::uint32_t>(x * 7 + y * 131) * 2654435761u;
            std::memcpy(pixels + pitch * y + x * bytes, &value, static_cast<std::size_t>(bytes));
        }
    }
}

void SoftwarePresent(benchmark::State& state)
{
    Screens& screens = TheScreens();
    if (!screens.ready) {
        state.SkipWithError("no offscreen video or renderer");
        return;
    }
    // range(0) is the depth from Arg, 32 or 16. It picks both the back image's layout and SDL's
    // texture format, so the peer uploads the same bytes per pixel.
    const int bits = static_cast<int>(state.range(0));
    // Resetting first keeps state left by an earlier benchmark out of this one.
    ResetDisplayState();
    DisplayState& display = TheDisplayState();
    display.softwareRender = 1;
    display.noDirectDraw = 1;
    CreateScreenMemImg(&display.backImage, kWidth, kHeight, bits == 16 ? kLayoutRgb565 : kLayoutXrgb8888);
    FillPattern(display.backImage.pixels, display.backImage.pitch, bits / 8);
    MainWindowState().windowMode = 1;
    MainWindowState().magnification = 1.0;
    // SDL_PIXELFORMAT_RGB888 stores 4 bytes per pixel, so it reads the 32-bit back image at its
    // own pitch.
    const auto peer = PeerPresent(screens.peer, bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888,
                                  display.backImage.pixels, display.backImage.pitch);
    for (auto _ : state) {
        // Index 0 is ours and index 1 is the peer, the order Report expects.
        const std::vector<double> best = bench::BestSecondsPerCall({[] { PresentBackScreenImpl(); }, peer});
        Report(state, best[0], best[1]);
    }
    // Released and reset so the next Arg, or the next benchmark, starts from a fresh display
    // state.
    ReleaseMemImg(&display.backImage);
    ResetDisplayState();
}
BENCHMARK(SoftwarePresent)->Arg(32)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

void WindowModePresent(benchmark::State& state)
{
    Screens& screens = TheScreens();
    if (!screens.ready) {
        state.SkipWithError("no offscreen video or renderer");
        return;
    }
    using namespace platform::ddraw;
    CapabilityProfile profile;
    profile.desktopWidth = 1024;
    profile.desktopHeight = 768;
    std::unique_ptr<DirectDraw> ddraw = DirectDraw::Create(profile);
    ResetDisplayState();
    ResetWindowPicture();
    DisplayState& display = TheDisplayState();
    display.directDraw = ddraw.get();
    SurfaceDesc primary;
    primary.caps = kCapsPrimary | kCaps3DDevice;
    SurfaceDesc back;
    back.caps = kCapsOffscreenPlain | kCaps3DDevice;
    back.width = kWidth;
    back.height = kHeight;
    ddraw->CreateSurface(primary, &display.primarySurface);
    ddraw->CreateSurface(back, &display.backSurface);
    Clipper* clipper = nullptr;
    ddraw->CreateClipper(&clipper);
    display.primarySurface->SetClipper(clipper);
    // The back surface holds 4 bytes per pixel, with rows starting at Row(0) and Pitch() bytes
    // apart.
    FillPattern(display.backSurface->Row(0), display.backSurface->Pitch(), 4);
    WindowSystemState& window = MainWindowState();
    window.windowMode = 1;
    window.magnification = 1.0;
    // Centres the client area on the 1024x768 desktop: (1024 - 640) / 2 = 192 and (768 - 480) / 2
    // = 144.
    window.clientRect = {192, 144, 192 + kWidth, 144 + kHeight};
    // The peer uploads straight from the back surface's memory, so both sides show the same
    // pixels.
    const auto peer = PeerPresent(screens.peer, SDL_PIXELFORMAT_RGB888, display.backSurface->Row(0),
                                  static_cast<int>(display.backSurface->Pitch()));
    for (auto _ : state) {
        const std::vector<double> best = bench::BestSecondsPerCall({[] { PresentBackScreenImpl(); }, peer});
        Report(state, best[0], best[1]);
    }
    // Runs before the unique_ptr releases ddraw at the end of the function.
    ResetDisplayState();
}
BENCHMARK(WindowModePresent)->Iterations(1)->Unit(benchmark::kMillisecond);

// The stand-in's copy and fill of a whole 32-bit screen next to pixman's.
struct SurfacePair {
    // Uses the default capability profile. Source and target are two system-memory 640x480
    // surfaces; the source is patterned and each turn writes the target.
    std::unique_ptr<platform::ddraw::DirectDraw> ddraw = platform::ddraw::DirectDraw::Create({});
    platform::ddraw::Surface* source = nullptr;
    platform::ddraw::Surface* target = nullptr;
    SurfacePair()
    {
        platform::ddraw::SurfaceDesc desc;
        desc.caps = platform::ddraw::kCapsOffscreenPlain | platform::ddraw::kCapsSystemMemory;
        desc.width = kWidth;
        desc.height = kHeight;
        ddraw->CreateSurface(desc, &source);
        ddraw->CreateSurface(desc, &target);
        FillPattern(source->Row(0), source->Pitch(), 4);
    }
};

// Both candidates copy the whole 640x480 screen from source to target at (0, 0).
void BltFastCopy(benchmark::State& state)
{
    SurfacePair pair;
    auto* from = reinterpret_cast<std::uint32_t*>(pair.source->Row(0));
    auto* to = reinterpret_cast<std::uint32_t*>(pair.target->Row(0));
    // pixman_blt and pixman_fill take strides in 32-bit words, so the byte pitch is divided by 4;
    // a 2560-byte pitch, for example, gives 640.
    const int stride = static_cast<int>(pair.source->Pitch() / 4);
    for (auto _ : state) {
        const std::vector<double> best = bench::BestSecondsPerCall({
            [&] { pair.target->BltFast(0, 0, pair.source, nullptr, platform::ddraw::kBltFastWait); },
            [&] { pixman_blt(from, to, stride, stride, 32, 32, 0, 0, 0, 0, kWidth, kHeight); },
        });
        Report(state, best[0], best[1]);
    }
}
BENCHMARK(BltFastCopy)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both candidates fill the whole target with the same value, 0x336699, at 32 bits per pixel.
void ColourFill(benchmark::State& state)
{
    SurfacePair pair;
    auto* to = reinterpret_cast<std::uint32_t*>(pair.target->Row(0));
    const int stride = static_cast<int>(pair.target->Pitch() / 4);
    for (auto _ : state) {
        const std::vector<double> best = bench::BestSecondsPerCall({
            [&] { pair.target->Blt(nullptr, nullptr, nullptr, platform::ddraw::kBltColourFill | platform::ddraw::kBltWait, 0x336699); },
            [&] { pixman_fill(to, stride, 32, 0, 0, kWidth, kHeight, 0x336699); },
        });
        Report(state, best[0], best[1]);
    }
}
BENCHMARK(ColourFill)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
