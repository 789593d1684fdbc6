// The real output as the window's frame sink: it needs the window, takes frames only on the
// window thread, and reads back what it showed; the draw road under it is the one the display
// state chooses under the headless output too.
#include "media/display/drivers/sdl_output.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/display/core/display_state.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/draw_road_choice.h"
#include "platform/display/presenter.h"
#include "platform/gl3d/acceleration.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/window/native_window.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/x_server.h"

namespace {

class SdlDisplay : public ::testing::Test {
protected:
    SdlDisplay() { ResetDisplayState(); }
    ~SdlDisplay() override
    {
        SdlDisplayOutput().end();
        platform::EndVideo();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        ResetDisplayState();
    }
    void OpenWindow(const char* video = "dummy")
    {
        platform::EndVideo();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, video, SDL_HINT_OVERRIDE);
        ASSERT_TRUE(platform::StartVideo());
        platform::NativeWindowRequest request;
        request.visible = false;
        ASSERT_NE(platform::OpenNativeWindow(request), 0u);
    }
};

TEST_F(SdlDisplay, ShowsFramesInTheWindowAndReadsThemBack)
{
    EXPECT_EQ(SdlDisplayOutput().start(ScreenMode{640, 480, 16}), -1) << "no window yet";
    OpenWindow();
    ASSERT_EQ(SdlDisplayOutput().start(ScreenMode{640, 480, 16}), 0);
    struct Case {
        int bytes;
        int rgb555;
    } cases[] = {{2, 0}, {2, 1}, {4, 0}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels(640 * 480 * static_cast<std::size_t>(c.bytes));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(i * 7 + c.rgb555);
        }
        const DisplayFrame frame{pixels.data(), 640, 480, 640 * c.bytes, c.bytes, c.rgb555};
        ASSERT_EQ(SdlDisplayOutput().present(frame), 0);
        std::vector<std::uint8_t> shown(pixels.size());
        ASSERT_EQ(SdlDisplayOutput().readShownFrame(shown.data(), 640 * c.bytes, 640, 480, c.bytes), 0);
        EXPECT_TRUE(shown == pixels) << c.bytes << " bytes, 5:5:5 " << c.rgb555;
        EXPECT_EQ(SdlDisplayOutput().readShownFrame(shown.data(), 640 * 4, 640, 480, 6 - c.bytes), -1);
        EXPECT_EQ(SdlDisplayOutput().readShownFrame(shown.data(), 320 * c.bytes, 320, 240, c.bytes), -1);
    }

    // The GL context belongs to the window thread: a frame from elsewhere is refused.
    std::vector<std::uint8_t> pixels(640 * 480 * 4);
    int result = 0;
    std::thread other([&] { result = SdlDisplayOutput().present(DisplayFrame{pixels.data(), 640, 480, 640 * 4, 4}); });
    other.join();
    EXPECT_EQ(result, -1);

    // The flip-wait flag is the display state's.
    SdlDisplayOutput().setFlipWaitVSync(1);
    EXPECT_EQ(TheDisplayState().flipWaitVSync, 1u);
    InstallDisplayOutput(&SdlDisplayOutput());
    ChooseDrawRoad();
    const DrawRoad* underSdl = &ActiveDrawRoad();
    InstallDisplayOutput(&HeadlessDisplayOutput());
    ChooseDrawRoad();
    EXPECT_EQ(&ActiveDrawRoad(), underSdl);
    InstallDisplayOutput(nullptr);
    EXPECT_STREQ(SdlDisplayOutput().name, "sdl");
}

// Direct3D is offered exactly while the presenter draws through GL, from the start (or the
// preparation before Direct3D starts) to the end; the headless output never offers it.
TEST_F(SdlDisplay, OffersDirect3DExactlyWhileThePresenterIsOnGl)
{
    namespace gl3d = platform::gl3d;
    gl3d::ResetDirect3DProfile();
    ASSERT_EQ(HeadlessDisplayOutput().start(ScreenMode{640, 480, 32}), 0);
    EXPECT_FALSE(gl3d::TheDirect3DProfile().available) << "headless";
    HeadlessDisplayOutput().end();
    EXPECT_EQ(HeadlessDisplayOutput().prepareDirect3D, nullptr);

    for (const char* video : {"dummy", "offscreen"}) {
        SCOPED_TRACE(video);
        OpenWindow(video);
        SdlDisplayOutput().prepareDirect3D();
        ASSERT_TRUE(platform::IsPresenterStarted()) << "the preparation starts the presenter";
        testing_support::KeepGlDriversLoaded();
        const bool gl = platform::PresenterUsesGl();
        EXPECT_EQ(gl3d::TheDirect3DProfile().available, gl);
        EXPECT_EQ(gl3d::TheDirect3DProfile().renderer, gl ? gl3d::Renderer::kOpenGL : gl3d::Renderer::kRecordOnly);
        ASSERT_EQ(SdlDisplayOutput().start(ScreenMode{640, 480, 32}), 0);
        EXPECT_EQ(gl3d::TheDirect3DProfile().available, gl);
        SdlDisplayOutput().end();
        EXPECT_FALSE(gl3d::TheDirect3DProfile().available);
        EXPECT_EQ(gl3d::TheDirect3DProfile().renderer, gl3d::Renderer::kRecordOnly);
        EXPECT_FALSE(platform::IsPresenterStarted());
    }
    gl3d::ResetDirect3DProfile();
}

// On GL the offered device says what the renderer is: a software rasteriser offers only a
// software device, which the Direct3D start does not take, unless KELVARIN_RENDER says
// otherwise; the end forgets the judgement.
TEST_F(SdlDisplay, TheOfferedDeviceFollowsTheRendererAndTheSwitch)
{
    namespace gl3d = platform::gl3d;
    for (const char* render : {"", "3d", "software"}) {
        SCOPED_TRACE(render);
        gl3d::ResetDirect3DProfile();
        std::optional<testing_support::ScopedVariable> variable;
        if (render[0] != '\0') {
            variable.emplace("KELVARIN_RENDER", render);
        } else if (std::getenv("KELVARIN_RENDER") != nullptr) {
            continue;  // the machine's own judgement only where nobody overrides it
        }
        OpenWindow("offscreen");
        ASSERT_EQ(SdlDisplayOutput().start(ScreenMode{640, 480, 32}), 0);
        testing_support::KeepGlDriversLoaded();
        if (!platform::PresenterUsesGl()) {
            SdlDisplayOutput().end();
            GTEST_SKIP() << "no GL here";
        }
        const std::optional<gl3d::AccelerationVerdict> verdict = gl3d::LastAccelerationVerdict();
        ASSERT_TRUE(verdict.has_value());
        ASSERT_EQ(gl3d::TheDirect3DProfile().devices.size(), 1u);
        const gl3d::DeviceKind kind = gl3d::TheDirect3DProfile().devices[0].kind;
        EXPECT_EQ(kind, verdict->hardware ? gl3d::DeviceKind::kTnLHal : gl3d::DeviceKind::kRgb) << verdict->reason;
        if (std::string(render) == "3d") {
            EXPECT_TRUE(verdict->hardware);
        } else if (std::string(render) == "software") {
            EXPECT_FALSE(verdict->hardware);
        } else {
            EXPECT_NE(verdict->reason.find("GL renderer \""), std::string::npos) << verdict->reason;
        }
        SdlDisplayOutput().end();
        EXPECT_FALSE(gl3d::LastAccelerationVerdict().has_value());
        EXPECT_EQ(gl3d::TheDirect3DProfile().devices[0].kind, gl3d::DeviceKind::kTnLHal);
    }
    gl3d::ResetDirect3DProfile();
}

}  // namespace
