// The order of the game's start-up and shut-down as the machine sees it: every call that
// reaches a seam (font registrations, message boxes, the window, the display, the font
// service) is written into one trace with the settings file and the library settings as they
// stand at that moment. Headless drivers, a virtual clock, the demo game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/game/game_start.h"
#include "engine/game/settings_file.h"
#include "media/core/file_access.h"
#include "media/core/start_directory.h"
#include "media/display/core/display_output.h"
#include "media/display/drivers/headless_output.h"
#include "media/graphics/font_handles.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/network/network_driver.h"
#include "media/sound/headless_sound_devices.h"
#include "media/window/headless_window.h"
#include "media/window/main_window.h"
#include "platform/clock/clock.h"
#include "platform/fonts/font_service.h"
#include "platform/text/sjis_text.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

struct Trace {
    std::filesystem::path folder;
    std::vector<std::string> calls;

    // The settings file's first and last lines (Start and EffectLevel), or "no settings".
    std::string SettingsNow() const
    {
        std::ifstream in(folder / "Kelvarin.ini", std::ios::binary);
        if (!in) {
            return "no settings";
        }
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return text.substr(0, text.find('\n')) + " " + text.substr(text.rfind('\n') + 1);
    }
    // One entry per call; a call repeated with nothing changed in between counts once.
    void Note(const std::string& call)
    {
        const std::string entry = call + " [" + SettingsNow() + "]";
        if (calls.empty() || calls.back() != entry) {
            calls.push_back(entry);
        }
    }
};
Trace* g_trace = nullptr;

// The font service the graphics core uses, noting each face it makes.
class TracingFonts final : public platform::FontService {
public:
    explicit TracingFonts(platform::FontService* inner)
        : inner_(inner != nullptr ? inner : &platform::FreeTypeFontService())
    {
    }
    std::unique_ptr<platform::FontFace> CreateFace(const platform::FontRequest& request) override
    {
        g_trace->Note("font face");
        return inner_->CreateFace(request);
    }
    bool AddPrivateFontFile(const char* path) override { return inner_->AddPrivateFontFile(path); }

private:
    platform::FontService* inner_;
};

// The headless window and display, noting their start, frames and end. The window's start
// also notes the library settings the start-up made before it.
const WindowDriver& TracingWindow()
{
    static WindowDriver driver = [] {
        WindowDriver d = HeadlessWindowDriver();
        d.create = [] {
            const WindowSystemState& window = MainWindowState();
            g_trace->Note("window start: icon " + std::to_string(window.iconId) + ", background " +
                          std::to_string(window.runInBackground) + ", window mode " +
                          std::to_string(window.windowMode) + ", caption " +
                          platform::SjisToUtf8ForDisplay(window.caption));
            return HeadlessWindowDriver().create();
        };
        d.end = [] {
            g_trace->Note("window end");
            HeadlessWindowDriver().end();
        };
        return d;
    }();
    return driver;
}

const DisplayOutput& TracingDisplay()
{
    static DisplayOutput driver = [] {
        DisplayOutput d = HeadlessDisplayOutput();
        d.start = [](const ScreenMode& mode) {
            g_trace->Note("display start " + std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
                          std::to_string(mode.colourDepth));
            return HeadlessDisplayOutput().start(mode);
        };
        d.present = [](const DisplayFrame& frame) {
            g_trace->Note("frame");
            return HeadlessDisplayOutput().present(frame);
        };
        d.end = [] {
            g_trace->Note("display end");
            HeadlessDisplayOutput().end();
        };
        return d;
    }();
    return driver;
}

class GameStartOrderTest : public testing::Test {
protected:
    GameStartOrderTest()
        : clock_(5000000), installedClock_(clock_), inFolder_(folder_.Path()), fonts_(InstalledFontService())
    {
        trace_.folder = folder_.Path();
        g_trace = &trace_;
        services_ = LibraryServices{&TracingWindow(), &TracingDisplay(), &NullSoundDevice(), &RefusingNetworkDriver()};
        SetLibraryServices(&services_);
        previousFonts_ = InstalledFontService();
        InstallFontService(&fonts_);
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
        ResetGameState();
        EngineSettings() = SettingsValues{};
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), {}, &error)) << error;
        std::filesystem::remove(folder_.Path() / "Kelvarin.ini");
        std::ofstream(folder_.Path() / "b.ttc") << "x";
        std::ofstream(folder_.Path() / "A.ttf") << "x";
        system_services::InstallFontResourceRecorder([this](std::string_view name, bool added) {
            const std::string cwd = system_services::GetCurrentDirectory().value_or("?");
            trace_.Note(std::string(added ? "add font " : "remove font ") + std::string(name) +
                        (cwd == GameStartDirectory() || GameStartDirectory().empty() ? "" : " elsewhere"));
        });
    }
    ~GameStartOrderTest() override
    {
        system_services::InstallFontResourceRecorder(nullptr);
        InstallFontService(previousFonts_);
        SetLibraryServices(nullptr);
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
        ResetFileAccessTable();
        SetStartDirectory("");
        SetSettingsDirectory("");
        EngineSettings() = SettingsValues{};
        ResetGameState();
        g_trace = nullptr;
    }

    // Each box the start-up shows goes into the trace when it is shown.
    void TraceBoxes()
    {
        platform::InstallMessageBoxRecorder([this](std::string_view, std::string_view caption) {
            trace_.Note("box " + platform::SjisToUtf8ForDisplay(caption));
        });
    }

    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock installedClock_;
    CurrentDirectoryScope inFolder_;
    MessageRecorder boxes_;
    Trace trace_;
    LibraryServices services_{};
    TracingFonts fonts_;
    platform::FontService* previousFonts_ = nullptr;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

constexpr const char* kCaption =
    "ケルヴァレスト  - Kelvarin Orrest -           [Alt+F4:ゲーム終了  F9:マウス範囲ロックON/OFF]";

// A first start (no settings file) and a later one whose file carries an effect level: the box
// comes before the library, the file holds Start=1 while the library starts and Start=0 after,
// the frames run, the default font is made again before the library ends, the effect level in
// force is written after the end, and the fonts go last.
TEST_F(GameStartOrderTest, StartUpAndShutDownRunTheirStepsInOrder)
{
    struct Case {
        const char* settings;  // null: no file
        std::vector<std::string> expected;
    };
    const std::string windowStart =
        std::string("window start: icon 101, background 0, window mode 1, caption ").append(kCaption);
    const Case cases[] = {
        {nullptr,
         {
             "add font A.ttf [no settings]",
             "add font b.ttc [no settings]",
             "box メッセージ [no settings]",
             windowStart + " [Start=1 EffectLevel=0]",
             "display start 640x480x32 [Start=1 EffectLevel=0]",
             "font face [Start=1 EffectLevel=0]",
             "frame [Start=1 EffectLevel=0]",
             "font face [Start=0 EffectLevel=0]",
             "frame [Start=0 EffectLevel=0]",
             "font face [Start=0 EffectLevel=0]",
             "display end [Start=0 EffectLevel=0]",
             "window end [Start=0 EffectLevel=0]",
             "remove font A.ttf [Start=0 EffectLevel=0]",
             "remove font b.ttc [Start=0 EffectLevel=0]",
         }},
        {"Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=2",
         {
             "add font A.ttf [Start=0 EffectLevel=2]",
             "add font b.ttc [Start=0 EffectLevel=2]",
             windowStart + " [Start=1 EffectLevel=0]",
             "display start 640x480x32 [Start=1 EffectLevel=0]",
             "font face [Start=1 EffectLevel=0]",
             "frame [Start=1 EffectLevel=0]",
             "font face [Start=0 EffectLevel=0]",
             "frame [Start=0 EffectLevel=0]",
             "font face [Start=0 EffectLevel=0]",
             "display end [Start=0 EffectLevel=0]",
             "window end [Start=0 EffectLevel=0]",
             "remove font A.ttf [Start=0 EffectLevel=2]",
             "remove font b.ttc [Start=0 EffectLevel=2]",
         }},
    };
    for (const Case& c : cases) {
        ResetGameState();
        EngineSettings() = SettingsValues{};
        std::filesystem::remove(folder_.Path() / "Kelvarin.ini");
        if (c.settings != nullptr) {
            std::ofstream(folder_.Path() / "Kelvarin.ini", std::ios::binary) << c.settings;
        }
        trace_.calls.clear();
        TraceBoxes();
        ASSERT_EQ(RunGame({.endAfterPasses = 3}), 0);
        EXPECT_EQ(Joined(trace_.calls), Joined(c.expected)) << (c.settings != nullptr ? c.settings : "first start");
    }
}

}  // namespace
