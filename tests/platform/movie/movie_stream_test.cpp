// The movie stream refuses what is not a plain local movie: text, playlists and concatenation
// lists that would open further files, and names that do not exist; a movie's clock runs only
// while it runs and moves with a seek; frames converted ahead of the clock never outlive a seek;
// the sample written into the caller's memory holds the bytes the locked sample shows; sound
// that changes its layout or rate part-way plays on both sides of the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/movie/movie_stream.h"
#include "platform/paths/windows_paths.h"
#include "tests/support/movie_files.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::movie::MovieStream;
using platform::movie::OpenFailure;

std::string WindowsName(const std::filesystem::path& path)
{
    return platform::NativePathToWindows(path.string()).value();
}

TEST(MovieStream, RefusesWhatIsNoPlainLocalMovie)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(testing_support::MakeTestMovie(folder.Path() / "m.avi"));
    const std::string movie = (folder.Path() / "m.avi").string();
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"text.avi", "hello, this is a plain text file\n"},
        {"list.avi", "ffconcat version 1.0\nfile '" + movie + "'\n"},
        {"play.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + movie + "\n#EXT-X-ENDLIST\n"},
        {"remote.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nhttp://127.0.0.1:9/m.avi\n#EXT-X-ENDLIST\n"},
        {"empty.avi", ""},
    };
    for (const Case& c : cases) {
        folder.Write(c.name, c.bytes);
        OpenFailure failure = OpenFailure::None;
        EXPECT_EQ(MovieStream::Open(WindowsName(folder.Path() / c.name), &failure), nullptr) << c.name;
        EXPECT_EQ(failure, OpenFailure::CannotOpen) << c.name;
    }
    OpenFailure failure = OpenFailure::None;
    EXPECT_EQ(MovieStream::Open(WindowsName(folder.Path() / "none.avi"), &failure), nullptr);
    EXPECT_EQ(failure, OpenFailure::CannotOpen);
    EXPECT_NE(MovieStream::Open(WindowsName(folder.Path() / "m.avi"), &failure), nullptr);
    EXPECT_EQ(failure, OpenFailure::None);
}

TEST(MovieStream, TheClockRunsOnlyWhileRunningAndMovesWithASeek)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(testing_support::MakeTestMovie(folder.Path() / "m.avi"));
    platform::VirtualClock clock(5000000);
    platform::ScopedClock installed(clock);
    OpenFailure failure = OpenFailure::None;
    auto stream = MovieStream::Open(WindowsName(folder.Path() / "m.avi"), &failure);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Info().width, 64);
    EXPECT_EQ(stream->Info().height, 48);
    EXPECT_TRUE(stream->Info().hasAudio);
    clock.AdvanceMilliseconds(300);
    EXPECT_EQ(stream->CurrentTime(), 0);
    stream->Run();
    clock.AdvanceMilliseconds(300);
    EXPECT_EQ(stream->CurrentTime(), 3000000);
    stream->Pause();
    clock.AdvanceMilliseconds(300);
    EXPECT_EQ(stream->CurrentTime(), 3000000);
    stream->Seek(15000000);
    EXPECT_EQ(stream->CurrentTime(), 15000000);
    EXPECT_EQ(stream->Update(nullptr), platform::movie::kUpdateDone);
    EXPECT_EQ(stream->FramesShown(), 1u);
}

// The frame of `frames` (FFmpeg's own decode, one 64x48 BGR0 frame after another) the sample
// shows, within the converter's rounding; -1 for none.
int SampleFrame(MovieStream& stream, const std::vector<std::uint8_t>& frames)
{
    constexpr std::size_t kFrameBytes = 64 * 48 * 4;
    std::int64_t pitch = 0;
    const std::uint8_t* sample = stream.LockSample(&pitch);
    int found = -1;
    for (std::size_t frame = 0; found == -1 && (frame + 1) * kFrameBytes <= frames.size(); ++frame) {
        int largest = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64 * 4; ++x) {
                if (x % 4 != 3) {
                    largest = std::max(largest, std::abs(sample[y * pitch + x] - frames[frame * kFrameBytes + y * 256 + x]));
                }
            }
        }
        if (largest <= 2) {
            found = static_cast<int>(frame);
        }
    }
    stream.UnlockSample();
    return found;
}

TEST(MovieStream, ASeekShowsTheFrameDueAtItsTargetNotOneConvertedAhead)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(testing_support::MakeTestMovie(folder.Path() / "m.avi"));
    const std::vector<std::uint8_t> frames = testing_support::DecodeWithFfmpeg(folder.Path() / "m.avi", "bgr0");
    ASSERT_EQ(frames.size(), std::size_t{64 * 48 * 4 * 20});
    platform::VirtualClock clock(5000000);
    platform::ScopedClock installed(clock);
    OpenFailure failure = OpenFailure::None;
    auto stream = MovieStream::Open(WindowsName(folder.Path() / "m.avi"), &failure);
    ASSERT_NE(stream, nullptr);
    stream->Run();
    clock.AdvanceMilliseconds(500);
    ASSERT_EQ(stream->Update(nullptr), platform::movie::kUpdateDone);
    ASSERT_EQ(SampleFrame(*stream, frames), 5);
    struct Case {
        std::int64_t target;  // 100-nanosecond units
        int frame;
    };
    // Backwards past the frames already shown, forwards past those converted ahead, and back to
    // the start.
    const Case cases[] = {{2000000, 2}, {15200000, 15}, {6000000, 6}, {0, 0}};
    for (const Case& c : cases) {
        stream->Seek(c.target);
        ASSERT_EQ(stream->Update(nullptr), platform::movie::kUpdateDone) << c.target;
        EXPECT_EQ(SampleFrame(*stream, frames), c.frame) << c.target;
        clock.AdvanceMilliseconds(50);  // within the frame: nothing newer
        ASSERT_EQ(stream->Update(nullptr), platform::movie::kUpdateDone) << c.target;
        EXPECT_EQ(SampleFrame(*stream, frames), c.frame) << c.target;
    }
}

TEST(MovieStream, AWrittenSampleHoldsTheLockedSamplesRowsAndLeavesTheRestAlone)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(testing_support::MakeTestMovie(folder.Path() / "m.avi"));
    const std::vector<std::uint8_t> frames = testing_support::DecodeWithFfmpeg(folder.Path() / "m.avi", "bgr0");
    platform::VirtualClock clock(5000000);
    platform::ScopedClock installed(clock);
    OpenFailure failure = OpenFailure::None;
    auto stream = MovieStream::Open(WindowsName(folder.Path() / "m.avi"), &failure);
    ASSERT_NE(stream, nullptr);
    constexpr int kRowBytes = 64 * 4;
    constexpr std::int64_t kPitch = kRowBytes + 12;  // the caller's rows are wider than the frame
    constexpr std::uint8_t kUntouched = 0xA5;
    struct Case {
        const char* what;
        std::int64_t showAt;  // 100-nanosecond units; -1 leaves the sample as it is
        bool lockFirst;       // the sample locked and read before the write
        int frame;            // the frame shown, -1 for black
    };
    const Case cases[] = {
        {"before the first frame", -1, false, -1},
        {"copied straight into the caller's rows", 3000000, false, 3},
        {"copied after the sample was locked", 7000000, true, 7},
        {"a newer frame after the locked one", 12000000, false, 12},
    };
    for (const Case& c : cases) {
        if (c.showAt >= 0) {
            stream->Seek(c.showAt);
            ASSERT_EQ(stream->Update(nullptr), platform::movie::kUpdateDone) << c.what;
        }
        if (c.lockFirst) {
            EXPECT_EQ(SampleFrame(*stream, frames), c.frame) << c.what;
        }
        std::vector<std::uint8_t> written(static_cast<std::size_t>(kPitch * 48), kUntouched);
        ASSERT_TRUE(stream->WriteSample(written.data(), kPitch)) << c.what;
        std::int64_t pitch = 0;
        const std::uint8_t* sample = stream->LockSample(&pitch);
        for (int y = 0; y < 48; ++y) {
            const std::uint8_t* row = written.data() + y * kPitch;
            ASSERT_TRUE(std::equal(row, row + kRowBytes, sample + y * pitch)) << c.what << " row " << y;
            ASSERT_TRUE(std::all_of(row + kRowBytes, row + kPitch, [](std::uint8_t b) { return b == kUntouched; }))
                << c.what << " row " << y;
            if (c.frame == -1) {
                ASSERT_TRUE(std::all_of(row, row + kRowBytes, [](std::uint8_t b) { return b == 0; })) << c.what;
            }
        }
        stream->UnlockSample();
        if (c.frame >= 0) {
            EXPECT_EQ(SampleFrame(*stream, frames), c.frame) << c.what;
        }
    }
}

// A stream whose sound frames change their layout or rate part-way (a fuzzed movie crashed the
// resampler so): the sound on both sides of the change plays, in the one output the movie's
// information promised, and the movie plays on to its end. The container's own figures may come
// from either side of the change.
TEST(MovieStream, SoundThatChangesPartWayPlaysOnBothSidesAndTheMovieEnds)
{
    using testing_support::MovieSound;
    struct Case {
        const char* what;
        MovieSound before, after;
    };
    const Case cases[] = {
        {"mono to stereo", {22050, 1}, {22050, 2}},
        {"a new rate and layout", {44100, 2}, {22050, 1}},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder folder;
        ASSERT_TRUE(testing_support::MakeMovieWhoseSoundChanges(folder.Path() / "m.ts", c.before, c.after)) << c.what;
        platform::VirtualClock clock(5000000);
        platform::ScopedClock installed(clock);
        OpenFailure failure = OpenFailure::None;
        auto stream = MovieStream::Open(WindowsName(folder.Path() / "m.ts"), &failure);
        ASSERT_NE(stream, nullptr) << c.what;
        ASSERT_TRUE(stream->Info().hasAudio) << c.what;
        const int rate = stream->Info().audioRate;
        const int channels = stream->Info().audioChannels;
        EXPECT_TRUE(rate == c.before.rate || rate == c.after.rate) << c.what << ": " << rate;
        EXPECT_TRUE(channels == c.before.channels || channels == c.after.channels) << c.what << ": " << channels;
        std::vector<std::uint8_t> sound;
        const auto readSound = [&] {
            std::uint8_t chunk[4096];
            for (std::size_t got; (got = stream->ReadAudio(chunk, sizeof chunk)) > 0;) {
                sound.insert(sound.end(), chunk, chunk + got);
            }
        };
        stream->Run();
        std::int32_t result = platform::movie::kUpdateDone;
        // Two seconds of movie in tenths; the bound only stops a stream that never ends.
        for (int step = 0; step < 200 && result == platform::movie::kUpdateDone; ++step) {
            clock.AdvanceMilliseconds(100);
            result = stream->Update(nullptr);
            readSound();
        }
        EXPECT_EQ(result, platform::movie::kUpdateEndOfStream) << c.what;
        EXPECT_GE(stream->FramesShown(), 15u) << c.what << ": the pictures after the change are shown too";
        EXPECT_TRUE(stream->AudioEnded()) << c.what;
        readSound();
        // Both seconds, each heard: the tone, not silence.
        const std::size_t second = static_cast<std::size_t>(2 * rate * channels);
        EXPECT_GT(sound.size(), second * 17 / 10) << c.what;
        EXPECT_LT(sound.size(), second * 23 / 10) << c.what;
        for (std::size_t half = 0; half < 2; ++half) {
            int loudest = 0;
            const std::size_t from = std::min(sound.size(), half * second + second / 4) & ~std::size_t{1};
            const std::size_t to = std::min(sound.size(), from + second / 2);
            for (std::size_t i = from; i + 1 < to; i += 2) {
                loudest = std::max(loudest, std::abs(static_cast<std::int16_t>(sound[i] | sound[i + 1] << 8)));
            }
            EXPECT_GT(loudest, 2000) << c.what << ": second " << half;
        }
    }
}

}  // namespace
