// The library started and ended on each headless driver: the services' answers must agree with
// each other from before the start to after the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/start_directory.h"
#include "media/display/drivers/headless_output.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/sound/headless_sound_devices.h"
#include "media/window/headless_window.h"
#include "platform/clock/clock.h"
#include "tests/media/core/file_test_support.h"
#include "tools/lib/wave_writer.h"

namespace headless_library_test {
namespace {

using namespace testing_support;
using Kind = HeadlessInputEvent::Kind;

const char* const kVariables[] = {"KELVARIN_VIDEO", "KELVARIN_AUDIO", "KELVARIN_NETWORK"};

class HeadlessLibrary : public ::testing::Test {
protected:
    HeadlessLibrary() : clock_(5000000), installedClock_(clock_), inFolder_(folder_.Path())
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        SetLibraryServices(nullptr);
        // The machine's sockets are the program's default; this library runs on the refusing one.
        SetDriverSetting(DriverService::Network, "refuse");
        // The program's default window is the machine's; these cases run on the headless one.
        SetDriverSetting(DriverService::Video, "headless");
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
    }
    ~HeadlessLibrary() override
    {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i].has_value()) {
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
        SetDriverSetting(DriverService::Audio, nullptr);
        SetDriverSetting(DriverService::Network, nullptr);
        SetDriverSetting(DriverService::Video, nullptr);
        SetLibraryServices(nullptr);
        ResetHeadlessWindow();
        ResetHeadlessDisplay();
        ResetFileAccessTable();
        SetStartDirectory("");
    }

    // The pump, "destroyed" and "active" tell the same story.
    static void ExpectWindowAnswersAgree(const char* when)
    {
        const bool destroyed = ActiveWindowDriver().isDestroyed();
        EXPECT_EQ(ProcessMessage() == 0, !destroyed) << when;
        EXPECT_EQ(ActiveWindowDriver().isDestroyed(), destroyed) << when << ": a pump pass changed nothing";
        if (destroyed) {
            EXPECT_FALSE(ActiveWindowDriver().isActive()) << when;
        }
    }

    static void Queue(Kind kind, int code = 0, int bits = 0)
    {
        HeadlessInputEvent event{kind};
        event.code = code;
        event.bits = bits;
        QueueHeadlessInput(event);
    }

    std::vector<std::optional<std::string>> saved_;
    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock installedClock_;
    CurrentDirectoryScope inFolder_;
};

TEST_F(HeadlessLibrary, StartsAndEndsWithEachSoundDeviceAndTheServicesAgree)
{
    for (const std::string& audio : DriverNames(DriverService::Audio)) {
        SCOPED_TRACE(audio);
        ResetHeadlessWindow();
        SetDriverSetting(DriverService::Audio, audio.c_str());
        ExpectWindowAnswersAgree("before the start");

        ASSERT_EQ(InitLibrary(), 0);
        const LibraryServices installed = InstalledLibraryServices();
        EXPECT_STREQ(installed.window->name, "headless");
        EXPECT_STREQ(installed.display->name, "headless");
        EXPECT_EQ(installed.sound->name, audio);
        EXPECT_STREQ(installed.network->name, "refuse");

        ExpectWindowAnswersAgree("after the start");
        EXPECT_EQ(ProcessMessage(), 0);
        EXPECT_TRUE(installed.window->isActive());

        // The start cleared the screens and showed them once.
        EXPECT_TRUE(HeadlessDisplayStarted());
        EXPECT_EQ(HeadlessDisplayPresentCount(), 1);
        const HeadlessFrame& frame = HeadlessDisplayLastFrame();
        EXPECT_EQ(frame.width, 640);
        EXPECT_EQ(frame.height, 480);
        EXPECT_EQ(frame.bytesPerPixel, 4);
        ASSERT_EQ(frame.pixels.size(), 640u * 480u * 4u);
        EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint8_t b) { return b == 0; }));

        // The memory device hands over what the mixer made (silence, as nothing plays); the null
        // device never opens it.
        SoundFormat format{};
        EXPECT_EQ(MemorySoundDeviceOpen(&format), audio == "memory");
        const std::vector<std::uint8_t> samples = PullMemorySoundFrames(441);
        if (audio == "memory") {
            EXPECT_EQ(format.sampleRate, 44100);
            ASSERT_EQ(samples.size(), 441u * 4u) << "441 frames of 16-bit stereo";
            EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::uint8_t b) { return b == 0; }));
        } else {
            EXPECT_TRUE(samples.empty());
        }

        // The network refuses everything.
        NetworkAddress address{{127, 0, 0, 1}, 80};
        EXPECT_EQ(installed.network->lookUpHost("localhost", &address), -1);
        EXPECT_EQ(installed.network->openSocket(), -1);
        EXPECT_EQ(installed.network->connect(0, address), -1);

        // A close request destroys the window: every answer turns at once, and waiting ends.
        Queue(Kind::CloseRequest);
        EXPECT_EQ(ProcessMessage(), -1);
        ExpectWindowAnswersAgree("after the close request");
        const std::uint32_t before = GetSystemMilliseconds();
        EXPECT_EQ(WaitMilliseconds(1000), 0);
        EXPECT_EQ(GetSystemMilliseconds(), before) << "a closed window ends the wait at once";
        EXPECT_EQ(WaitForAnyInput(), 0);

        ASSERT_EQ(EndLibrary(), 0);
        ExpectWindowAnswersAgree("after the end");
        EXPECT_EQ(ProcessMessage(), -1);
        EXPECT_FALSE(HeadlessDisplayStarted());
        EXPECT_FALSE(MemorySoundDeviceOpen(nullptr));
    }
}

TEST_F(HeadlessLibrary, EndingWithoutACloseRequestDestroysTheWindow)
{
    ASSERT_EQ(InitLibrary(), 0);
    ExpectWindowAnswersAgree("started");
    EXPECT_EQ(ProcessMessage(), 0);
    ASSERT_EQ(EndLibrary(), 0);
    EXPECT_EQ(ProcessMessage(), -1);
    ExpectWindowAnswersAgree("ended");
    ASSERT_EQ(InitLibrary(), 0) << "a new start makes a new window";
    EXPECT_EQ(ProcessMessage(), 0);
    ExpectWindowAnswersAgree("started again");
    EndLibrary();
}

TEST_F(HeadlessLibrary, ScriptedInputReachesTheInputChecks)
{
    ASSERT_EQ(InitLibrary(), 0);
    struct Step {
        Kind kind;
        int code;
        int bits;
        int anyInput;  // CheckAnyInput(7) after the pump pass
    } steps[] = {
        {Kind::KeyDown, 58, 0, 0},      // Caps Lock alone is no input
        {Kind::KeyDown, 44, 0, 44},
        {Kind::KeyDown, 30, 0, 30},     // the first key in code order
        {Kind::KeyUp, 30, 0, 44},
        {Kind::KeyUp, 44, 0, 0},
        {Kind::MouseButtons, 0, 2, -1},
        {Kind::MouseButtons, 0, 0, 0},
        {Kind::PadBits, 3, 16, -1},
        {Kind::PadBits, 3, 0, 0},
        {Kind::KeyDown, 300, 0, 0},     // a code outside the keyboard is dropped
    };
    int previous = 0;
    for (const Step& step : steps) {
        Queue(step.kind, step.code, step.bits);
        EXPECT_EQ(CheckAnyInput(7), previous) << "a queued event counts only once a pump pass applied it";
        EXPECT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(CheckAnyInput(7), step.anyInput) << "code " << step.code << " bits " << step.bits;
        previous = step.anyInput;
    }
    EXPECT_EQ(CheckAnyInput(1), 0);
    Queue(Kind::MouseButtons, 0, 1);
    ProcessMessage();
    EXPECT_EQ(CheckAnyInput(1), 0) << "the keyboard alone sees no mouse";
    EXPECT_EQ(CheckAnyInput(4), -1);

    // Five events per pass, as a real pump dispatches at most five messages per pass.
    for (int i = 0; i < 7; ++i) {
        Queue(Kind::MouseWheel, 1);
    }
    ProcessMessage();
    EXPECT_EQ(PendingHeadlessInputCount(), 2);
    ProcessMessage();
    EXPECT_EQ(ActiveWindowDriver().takeWheelCount(), 7);
    EXPECT_EQ(ActiveWindowDriver().takeWheelCount(), 0);
    EndLibrary();
}

TEST_F(HeadlessLibrary, PumpPassesKeepAStreamSoundPlayingPastItsFirstFill)
{
    SetDriverSetting(DriverService::Audio, "memory");
    ASSERT_EQ(InitLibrary(), 0);
    // Ten seconds of mono 16-bit samples at the output's rate, none of them zero, so silence
    // where the tune should be is seen, and the mixer passes every sample through unchanged.
    constexpr int kRate = 44100;
    std::vector<std::int16_t> source(static_cast<std::size_t>(kRate) * 10);
    std::vector<std::uint8_t> pcm;
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::int16_t>(i * 7 % 30000 + 1);
        pcm.push_back(static_cast<std::uint8_t>(source[i]));
        pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(source[i]) >> 8));
    }
    const std::vector<std::uint8_t> image = toolkit::WritePcmWave(1, kRate, 16, pcm);
    ASSERT_EQ(SetSoundStorageMode(2), 0);
    const SoundHandle sound = CreateSoundFromMemory(image.data(), static_cast<std::int64_t>(image.size()), 1, -1);
    ASSERT_GE(sound, 0);
    TakeMemorySoundCapture();
    ASSERT_EQ(PlaySoundHandle(sound, 3, 1), 0);
    // A frame loop's passes over eight seconds: the first fill holds four.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        clock_.AdvanceMilliseconds(1000 / 60 + (frame % 3 != 0 ? 1 : 0));
        ASSERT_EQ(ProcessMessage(), 0);
    }
    EXPECT_EQ(CheckSoundPlaying(sound), 1);
    EXPECT_GE(GetSoundPlayPositionMs(sound), 7900);
    const std::vector<std::uint8_t> heard = TakeMemorySoundCapture();
    ASSERT_GE(heard.size(), static_cast<std::size_t>(kRate) * 79 / 10 * 4);
    std::size_t differ = 0;
    for (std::size_t frame = 0; frame * 4 + 1 < heard.size() && frame < source.size(); ++frame) {
        const auto left = static_cast<std::int16_t>(static_cast<std::uint16_t>(heard[frame * 4] | (heard[frame * 4 + 1] << 8)));
        if (left != source[frame] && differ++ == 0) {
            ADD_FAILURE() << "the output leaves the tune at " << frame << " frames (" << frame / kRate << " s)";
        }
    }
    EXPECT_EQ(differ, 0u);
    EndLibrary();
}

TEST_F(HeadlessLibrary, AnUnknownDriverNameIsLoggedAndTheLibraryRunsHeadless)
{
    ::setenv("KELVARIN_VIDEO", "no-such-video", 1);
    SetLogFileDisabled(false);
    ASSERT_EQ(InitLibrary(), 0);
    EXPECT_STREQ(InstalledLibraryServices().window->name, "headless");
    EndLibrary();
    EXPECT_NE(folder_.Read("Log.txt").find("\"no-such-video\""), std::string::npos);
}

}  // namespace

}  // namespace headless_library_test
