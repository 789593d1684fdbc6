// Movies as graphics on the headless display and a virtual clock: opening, frames arriving at
// their times, the pace of transfers, run and pause, the temporary copy of an archive member,
// release and reopen, the end of the stream, the sound track and every failure's log lines.
// The movies are made by the ffmpeg command when a test starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/start_directory.h"
#include "media/display/core/display_state.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/draw_road_choice.h"
#include "media/display/soft/software_display.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_from_images.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/movie_sound_link.h"
#include "media/graphics/movies.h"
#include "media/image/pixel_format.h"
#include "media/sound/buffer_mixer.h"
#include "media/sound/headless_sound_devices.h"
#include "media/sound/movie_sounds.h"
#include "media/sound/sound_device.h"
#include "media/sound/sound_system.h"
#include "platform/clock/clock.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"
#include "tests/media/core/archive_test_support.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/movie_files.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

namespace movies_test {
namespace {

// Every test movie is made at this size by Movie(), and each frame comparison assumes it: one bgr0
// frame is 64 × 48 × 4 = 12288 bytes.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Frame indices in the tests are elapsed microseconds divided by this value, rounded down. For
// example, 250000 µs gives frame 2.
constexpr std::uint64_t kFrameMicroseconds = 100000;  // 10 frames per second
// The real time the decoder thread has to answer a request: the bound of a wait for another
// thread, not a measure.
constexpr auto kDecoderAnswerWait =
    static_cast<std::uint32_t>(std::chrono::milliseconds(testing_support::kLongestStateWait).count());

// The software road, counting the frame transfers into graphics.
int g_transfers = 0;
// CountingRoad copies the "software" road once, on the first call, through a static local. The
// copy is renamed, and its frame transfer is wrapped so that each call bumps g_transfers and then
// hands the work to the software road's own transfer. The counter is global, so CountingMovieTest
// resets it for each test.
const DrawRoad& CountingRoad()
{
    static const DrawRoad road = [] {
        DrawRoad d = *DrawRoadNamed("software");
        d.name = "counting";
        d.movieFrameToSurface = [](const MovieFrameView& view, GraphicRecord* graphic) {
            ++g_transfers;
            return DrawRoadNamed("software")->movieFrameToSurface(view, graphic);
        };
        return d;
    }();
    return road;
}

// Members are built in declaration order. folder_ therefore exists before copiesFolder_ points
// TMPDIR at its "copies" subfolder. installed_ then makes clock_ the clock that platform time
// calls read, for the fixture's lifetime. The clock starts at 1000000.
class MovieTest : public ::testing::Test {
protected:
    // `road`: a road to pin over the one the display chooses, or null.
    explicit MovieTest(const DrawRoad* road = nullptr)
        : copiesFolder_("TMPDIR", (folder_.Path() / "copies").string()),
          directory_(folder_.Path()),
          clock_(1000000),
          installed_(clock_)
    {
        // The "copies" folder must exist before any archive member is copied there, because TMPDIR
        // names it.
        std::filesystem::create_directories(folder_.Path() / "Movie");
        std::filesystem::create_directories(folder_.Path() / "copies");
        // The start directory is given as a Windows path, so that names such as "Movie\\m.avi"
        // resolve inside the temporary folder.
        SetStartDirectory(*platform::NativePathToWindows(folder_.Native()));
        // The log is switched on here so that LogBytes and LogHasInOrder can read Log.txt
        // afterwards.
        SetLogFileDisabled(false);
        InitLogFile();
        InstallDisplayOutput(&HeadlessDisplayOutput());
        PinDrawRoad(road);
        ResetHeadlessDisplay();
        // A failed start is recorded rather than asserted, so tests that need graphics can
        // ASSERT_TRUE(started_) themselves.
        started_ = StartGraphicsSystem() == 0;
    }
    // Teardown runs roughly in reverse order of setup. The movie sound link is cleared so that a
    // later test does not reach the sound functions one test installed.
    ~MovieTest() override
    {
        EndGraphicsSystem();
        PinDrawRoad(nullptr);
        InstallDisplayOutput(nullptr);
        InstallMovieSoundLink({});
        SetStartDirectory("");
    }

    // The test pattern movie "Movie\<name>", made once per test.
    std::string Movie(const std::string& name = "m.avi", bool sound = true)
    {
        // Arguments are the 64x48 size, 10 frames per second and 2 seconds, giving the 20 frames
        // the first test checks for. A failure is only EXPECTed, so the name is still returned.
        EXPECT_TRUE(testing_support::MakeTestMovie(folder_.Path() / "Movie" / name, "64x48", 10, 2, sound));
        return "Movie\\" + name;
    }

    // FFmpeg's own decode of frame `index` of a movie, as bytes of `pixelFormat`.
    std::vector<std::uint8_t> Reference(const std::string& name, int index, const std::string& pixelFormat,
                                        int bytesPerPixel)
    {
        // The whole movie is decoded on every call, and the frame is cut out of the packed result.
        // At 4 bytes per pixel, frame 3 starts at byte 3 × 12288.
        const std::vector<std::uint8_t> all = testing_support::DecodeWithFfmpeg(folder_.Path() / "Movie" / name, pixelFormat);
        const std::size_t frameBytes = static_cast<std::size_t>(kWidth * kHeight * bytesPerPixel);
        // If the movie has too few frames, an empty vector is returned, which callers catch with
        // ASSERT_FALSE(empty()).
        if (all.size() < frameBytes * static_cast<std::size_t>(index + 1)) {
            return {};
        }
        return std::vector<std::uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(frameBytes * index),
                                         all.begin() + static_cast<std::ptrdiff_t>(frameBytes * (index + 1)));
    }

    // ImageOf follows graphic, then first piece, then surface data, then image. A missing step at
    // any point gives null instead of a crash.
    static const MEMIMG* ImageOf(GraphicHandle handle)
    {
        const GraphicRecord* graphic = LookupGraphic(handle);
        const Surface2D* piece = graphic != nullptr ? LookupSurface2D(graphic->pieces[0]) : nullptr;
        const SurfaceData* data = piece != nullptr ? LookupSurfaceData(piece->surfaceData) : nullptr;
        return data != nullptr ? &data->image : nullptr;
    }

    // The largest difference of one colour channel between a 32-bit graphic and a bgr0 frame.
    static int LargestDifference(GraphicHandle handle, const std::vector<std::uint8_t>& frame)
    {
        // The value 256 exceeds any real channel difference (at most 255). A missing image or a
        // wrong-sized frame therefore never counts as a match within 2.
        const MEMIMG* image = ImageOf(handle);
        if (image == nullptr || frame.size() != static_cast<std::size_t>(kWidth * kHeight * 4)) {
            return 256;
        }
        int largest = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // The graphic is read through its own pitch, but the reference is packed at
                    // kWidth × 4. Only channels 0 to 2 are compared, so the unused fourth byte of
                    // bgr0 is skipped.
                    const int ours = image->pixels[y * image->pitch + x * 4 + c];
                    const int theirs = frame[static_cast<std::size_t>((y * kWidth + x) * 4 + c)];
                    largest = std::max(largest, std::abs(ours - theirs));
                }
            }
        }
        return largest;
    }

    // The frame a 32-bit graphic shows: the index of the reference frame it matches within 2.
    int ShownFrame(GraphicHandle handle, const std::vector<std::uint8_t>& all)
    {
        // ShownFrame scans reference frames from 0 upwards and returns the first one within 2 on
        // every channel. It returns -1 when no frame matches.
        const std::size_t frameBytes = static_cast<std::size_t>(kWidth * kHeight * 4);
        for (std::size_t i = 0; (i + 1) * frameBytes <= all.size(); ++i) {
            const std::vector<std::uint8_t> frame(all.begin() + static_cast<std::ptrdiff_t>(i * frameBytes),
                                                  all.begin() + static_cast<std::ptrdiff_t>((i + 1) * frameBytes));
            if (LargestDifference(handle, frame) <= 2) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::string LogBytes() const { return folder_.Read("Log.txt"); }

    // True when the log holds `lines` in this order.
    bool LogHasInOrder(const std::vector<std::string>& lines) const
    {
        // Each search resumes after the end of the previous match. The lines must therefore appear
        // in the given order, and a line listed twice needs two occurrences.
        const std::string log = LogBytes();
        std::size_t at = 0;
        for (const std::string& line : lines) {
            at = log.find(line, at);
            if (at == std::string::npos) {
                return false;
            }
            at += line.size();
        }
        return true;
    }

    // Only this call moves the movie's clock. Waits on the decoder thread use real time, bounded
    // by kDecoderAnswerWait.
    void AdvanceMicroseconds(std::uint64_t microseconds) { clock_.AdvanceMicroseconds(microseconds); }

    testing_support::TempFolder folder_;
    testing_support::ScopedVariable copiesFolder_;  // the temporary folder, where archived movies are copied
    testing_support::CurrentDirectoryScope directory_;
    platform::VirtualClock clock_;
    platform::ScopedClock installed_;
    bool started_ = false;
};

class CountingMovieTest : public MovieTest {
protected:
    // g_transfers is a global shared by every test, so each counting test starts it again from
    // zero.
    CountingMovieTest() : MovieTest(&CountingRoad()) { g_transfers = 0; }
};

TEST_F(MovieTest, OpensAsAGraphicAndShowsEachFrameFromItsTimeToTheNext)
{
    ASSERT_TRUE(started_);
    const std::string name = Movie();
    // Loading a movie name as an image opens a movie bound to the graphic, at the movie's size.
    const GraphicHandle graphic = LoadImageFileToGraphic(name.c_str(), 1, 0, 0);
    ASSERT_NE(graphic, -1);
    const GraphicRecord* record = LookupGraphic(graphic);
    EXPECT_EQ(record->width, kWidth);
    EXPECT_EQ(record->height, kHeight);
    const MovieRecord* movie = LookupMovie(record->movie);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(HandleKindBits(record->movie), 3u);
    EXPECT_EQ(movie->playing, 0);
    // These values fit 100-nanosecond units: 0.1 s per frame at 10 frames per second, and 2 s (20
    // frames) for the stop position.
    EXPECT_EQ(movie->timePerFrame, 1000000);
    EXPECT_EQ(movie->stopPosition, 20000000);
    EXPECT_EQ(OpenMovieCount(), 1);

    const std::vector<std::uint8_t> frames = testing_support::DecodeWithFfmpeg(folder_.Path() / "Movie" / "m.avi", "bgr0");
    // 20 frames of 64 × 48 × 4 bytes; fewer would mean the movie was made wrongly.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kWidth * kHeight * 4 * 20));
    ASSERT_EQ(RunGraphicMovie(graphic), 0);
    struct Case {
        std::uint64_t at;  // microseconds since the run
        int frame;
    };
    // The expected frame is the elapsed time divided by 100000, rounded down. 99999 is still frame
    // 0, 100000 starts frame 1, and 1999999 is the last frame, 19.
    const Case cases[] = {{0, 0}, {99999, 0}, {100000, 1}, {250000, 2}, {1000000, 10}, {1999999, 19}};
    std::uint64_t now = 0;
    for (const Case& c : cases) {
        // Cases are in ascending order, so the clock only moves forward, by the gap since the
        // previous case.
        AdvanceMicroseconds(c.at - now);
        now = c.at;
        ASSERT_EQ(UpdateGraphicMovieFrame(graphic, 1), 0);
        EXPECT_EQ(ShownFrame(graphic, frames), c.frame) << "at " << c.at;
    }

    // Without force the request is answered on the decoder's thread; the draw that follows the
    // answer shows the frame.
    AdvanceMicroseconds(kFrameMicroseconds);  // 2.1 s: past the last frame's time
    // Deleting the graphic also closes its movie, which the open count shows.
    DeleteGraphicImpl(graphic, 0);
    EXPECT_EQ(OpenMovieCount(), 0);
}

TEST_F(MovieTest, AnAnswerToAnAsynchronousRequestIsDrawnByTheNextDraw)
{
    const std::string name = Movie();
    const GraphicHandle graphic = LoadImageFileToGraphic(name.c_str(), 1, 0, 0);
    ASSERT_NE(graphic, -1);
    const std::vector<std::uint8_t> frames = testing_support::DecodeWithFfmpeg(folder_.Path() / "Movie" / "m.avi", "bgr0");
    RunGraphicMovie(graphic);
    MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
    AdvanceMicroseconds(5 * kFrameMicroseconds);
    // At 0.5 s, frame 5 is due. This draw only asks for it, which leaves updatePending set.
    ASSERT_EQ(RenderGraphicImpl(0, 0, graphic, 0), 0);  // asks for the frame due now
    EXPECT_EQ(movie->updatePending, 1);
    // The wait uses real time on the event the decoder thread signals once it has the frame.
    ASSERT_TRUE(movie->event->WaitFor(kDecoderAnswerWait)) << "the decoder thread's answer";
    // 20 ms more is past the 18 ms minimum between transfers that the counting test checks, so the
    // next draw may transfer.
    AdvanceMicroseconds(20000);
    ASSERT_EQ(RenderGraphicImpl(0, 0, graphic, 0), 0);  // draws it, and asks for the next one
    // At 0.52 s the movie is still inside frame 5, which is the frame that was answered.
    EXPECT_EQ(ShownFrame(graphic, frames), 5);
    EXPECT_EQ(movie->updatePending, 1);
}

TEST_F(CountingMovieTest, TwoUpdatesWithinOnePresentedFrameAnd18MsTransferOnce)
{
    const GraphicHandle graphic = LoadImageFileToGraphic(Movie().c_str(), 1, 0, 0);
    ASSERT_NE(graphic, -1);
    MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
    RunGraphicMovie(graphic);
    // At 0.1 s, frame 1 is due. A non-forced update only asks for it, so nothing is transferred
    // yet.
    AdvanceMicroseconds(kFrameMicroseconds);
    UpdateGraphicMovieFrame(graphic, 0);
    ASSERT_TRUE(movie->event->WaitFor(kDecoderAnswerWait)) << "the decoder thread's answer";
    AdvanceMicroseconds(20000);
    // This second update, in the same presented frame, draws the answered frame: one transfer for
    // two updates.
    UpdateGraphicMovieFrame(graphic, 0);
    EXPECT_EQ(g_transfers, 1);

    // The request raised by the previous update is what this wait collects.
    AdvanceMicroseconds(kFrameMicroseconds);
    ASSERT_TRUE(movie->event->WaitFor(kDecoderAnswerWait)) << "the decoder thread's answer";
    AdvanceMicroseconds(17000);  // 117 ms after the transfer on the clock the movie reads ...
    // Setting the last transfer time to now restarts the pace count. The next transfers are
    // measured from this moment: 0 ms and 17 ms do not transfer, and 18 ms does.
    movie->lastTransferTime = static_cast<std::int32_t>(platform::NowMilliseconds());  // ... 0 ms on the transfer clock
    UpdateGraphicMovieFrame(graphic, 0);
    EXPECT_EQ(g_transfers, 1);
    AdvanceMicroseconds(17000);
    UpdateGraphicMovieFrame(graphic, 0);
    EXPECT_EQ(g_transfers, 1);
    AdvanceMicroseconds(1000);  // 18 ms
    UpdateGraphicMovieFrame(graphic, 0);
    EXPECT_EQ(g_transfers, 2);
}

TEST_F(MovieTest, PauseAllThenResumeAllLeavesEveryMovieRunning)
{
    const std::string name = Movie();
    const GraphicHandle first = LoadImageFileToGraphic(name.c_str(), 1, 0, 0);
    const GraphicHandle second = LoadImageFileToGraphic(name.c_str(), 1, 0, 0);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    // Only the first movie is run. The second is never started, yet the pause-all and resume-all
    // below still act on it.
    RunGraphicMovie(first);
    EXPECT_EQ(PauseAllMovies(), 0);
    for (const GraphicHandle graphic : {first, second}) {
        const MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
        EXPECT_EQ(movie->playing, 0);
        EXPECT_FALSE(movie->stream->Running());
    }
    EXPECT_EQ(ResumeAllMovies(), 0);
    for (const GraphicHandle graphic : {first, second}) {
        const MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
        EXPECT_EQ(movie->playing, 1);
        EXPECT_TRUE(movie->stream->Running());
    }
    // Paused time does not count: the clock reads the time run only.
    const MovieRecord* movie = LookupMovie(LookupGraphic(first)->movie);
    // After pausing, the stream time must stay fixed while the virtual clock moves 0.5 s.
    PauseAllMovies();
    const std::int64_t paused = movie->stream->CurrentTime();
    AdvanceMicroseconds(500000);
    EXPECT_EQ(movie->stream->CurrentTime(), paused);
}

TEST_F(MovieTest, HandlesAreCheckedAndTheHundredAndFirstOpenFails)
{
    // This movie has no sound track. kMovieSlots opens of it fill every slot.
    const std::string name = Movie("small.avi", false);
    std::vector<MovieHandle> handles;
    for (int i = 0; i < kMovieSlots; ++i) {
        int width = 0, height = 0;
        handles.push_back(OpenMovieToGraph(name.c_str(), &width, &height, 0));
        ASSERT_NE(handles.back(), -1) << i;
        EXPECT_EQ(width, kWidth);
    }
    int width = 0, height = 0;
    // With every slot taken, the next open fails with -1 and the count stays at kMovieSlots.
    EXPECT_EQ(OpenMovieToGraph(name.c_str(), &width, &height, 0), -1);
    EXPECT_EQ(OpenMovieCount(), kMovieSlots);
    EXPECT_EQ(HandleSlotOf(handles[7]), 7u);
    // Each open advances the check count by one, wrapping at 2048. Handle 7 therefore carries
    // handle 0's count plus 7.
    EXPECT_EQ(HandleCheckOf(handles[7]), (HandleCheckOf(handles[0]) + 7) % 2048);
    EXPECT_EQ(LookupMovie(handles[7] ^ 0x00010000), nullptr);  // another check count
    EXPECT_EQ(LookupMovie(-1), nullptr);
    // After CloseAllMovies, an old handle resolves to nothing even though its slot number is still
    // in range.
    CloseAllMovies();
    EXPECT_EQ(OpenMovieCount(), 0);
    EXPECT_EQ(LookupMovie(handles[7]), nullptr);

    // Graphic-handle operations: -1 for a bad graphic, 0 for a graphic without movie.
    const GraphicHandle plain = CreateBlankGraphicImpl(4, 4, 1);
    for (int (*operation)(GraphicHandle) : {CloseGraphicMovie, RunGraphicMovie, PauseGraphicMovie}) {
        EXPECT_EQ(operation(-1), -1);
        EXPECT_EQ(operation(plain), 0);
    }
    EXPECT_EQ(UpdateGraphicMovieFrame(-1, 1), -1);
    EXPECT_EQ(UpdateGraphicMovieFrame(plain, 1), 0);
}

// The archive holds one real movie and one 5000-byte member that no demuxer accepts.
TEST_F(MovieTest, AnArchiveMemberPlaysFromATemporaryCopyDeletedAtClose)
{
    Movie("packed.avi");
    ArchiveSourceFolder root;
    root.Add("packed.avi", testing_support::ReadWholeFile(folder_.Path() / "Movie" / "packed.avi"));
    root.Add("text.avi", std::string(5000, 'x'));
    folder_.Write("Clip.data", testing_support::PackArchive(root));
    testing_support::ArchiveAwareScope archives;

    // "Clip\\packed.avi" is read as the member packed.avi of Clip.data, and the movie plays from a
    // copy of it.
    const GraphicHandle graphic = LoadImageFileToGraphic("Clip\\packed.avi", 1, 0, 0);
    ASSERT_NE(graphic, -1);
    const MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
    EXPECT_EQ(movie->temporaryCopy, 1);
    const std::optional<std::string> copy = platform::WindowsPathToNative(movie->fileName);
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(std::filesystem::exists(*copy));
    // The copy lands in the folder named by TMPDIR.
    EXPECT_EQ(std::filesystem::path(*copy).parent_path(), folder_.Path() / "copies");
    RunGraphicMovie(graphic);
    EXPECT_EQ(UpdateGraphicMovieFrame(graphic, 1), 0);
    EXPECT_EQ(DeleteGraphicImpl(graphic, 0), 0);
    // Deleting the graphic closes the movie, and closing deletes its temporary copy.
    EXPECT_FALSE(std::filesystem::exists(*copy));

    // A member that is no movie: the copy made for the retry goes too.
    EXPECT_EQ(LoadImageFileToGraphic("Clip\\text.avi", 1, 0, 0), -1);
    // After the failed open, the copies folder must be empty again.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path() / "copies"));
    EXPECT_TRUE(LogHasInOrder({SJIS_TEXT("ファイル:Clip\\text.avi が開けませんでした"),
                               SJIS_TEXT("ムービーファイルオープン処理時にエラーが発生しました")}));
}

TEST_F(MovieTest, ReleaseAndReopenContinueAtTheSavedPosition)
{
    const std::string name = Movie();
    const GraphicHandle graphic = LoadImageFileToGraphic(name.c_str(), 1, 0, 0);
    ASSERT_NE(graphic, -1);
    const std::vector<std::uint8_t> frames = testing_support::DecodeWithFfmpeg(folder_.Path() / "Movie" / "m.avi", "bgr0");
    RunGraphicMovie(graphic);
    // At 0.5 s the shown frame must be frame 5 before the release.
    AdvanceMicroseconds(5 * kFrameMicroseconds);
    UpdateGraphicMovieFrame(graphic, 1);
    ASSERT_EQ(ShownFrame(graphic, frames), 5);

    EXPECT_EQ(ReleaseAllMovieObjects(), 0);
    MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
    EXPECT_EQ(movie->stream, nullptr);
    // 5000000 in the 100-nanosecond units is 0.5 s, the position when the objects were released.
    EXPECT_EQ(movie->savedPosition, 5000000);
    AdvanceMicroseconds(3 * kFrameMicroseconds);  // the device is away: the movie does not move
    // With no stream, update and run both return 0 and leave the last frame shown.
    EXPECT_EQ(UpdateGraphicMovieFrame(graphic, 1), 0);
    EXPECT_EQ(RunGraphicMovie(graphic), 0);
    EXPECT_EQ(ShownFrame(graphic, frames), 5);

    // The released movie is reopened, and playing and Running are then checked.
    EXPECT_EQ(RunGraphicsRestore(), 0);  // the rebuild reopens the movies
    ASSERT_NE(movie->stream, nullptr);
    EXPECT_EQ(movie->playing, 1);
    EXPECT_TRUE(movie->stream->Running());
    // Play resumes from the saved 0.5 s, so 0.3 s more reaches 0.8 s, frame 8. The 0.3 s that
    // passed while released does not count.
    AdvanceMicroseconds(3 * kFrameMicroseconds);
    UpdateGraphicMovieFrame(graphic, 1);
    EXPECT_EQ(ShownFrame(graphic, frames), 8);
}

TEST_F(MovieTest, TheEndOfTheStreamStopsOnTheLastFrame)
{
    const std::string name = Movie();
    const GraphicHandle graphic = LoadImageFileToGraphic(name.c_str(), 1, 0, 0);
    ASSERT_NE(graphic, -1);
    const std::vector<std::uint8_t> frames = testing_support::DecodeWithFfmpeg(folder_.Path() / "Movie" / "m.avi", "bgr0");
    RunGraphicMovie(graphic);
    // 2.5 s is past the 2 s stop position. The forced update still shows the last frame, 19.
    AdvanceMicroseconds(25 * kFrameMicroseconds);
    UpdateGraphicMovieFrame(graphic, 1);
    EXPECT_EQ(ShownFrame(graphic, frames), 19);
    const MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
    EXPECT_EQ(movie->playing, 1);
    // The movie keeps playing through the first update past the end. This second update stops it,
    // leaving frame 19 shown.
    UpdateGraphicMovieFrame(graphic, 1);
    EXPECT_EQ(movie->playing, 0);
    EXPECT_EQ(ShownFrame(graphic, frames), 19);
    // Drawing a stopped movie still succeeds.
    EXPECT_EQ(RenderGraphicImpl(0, 0, graphic, 0), 0);
}

TEST_F(MovieTest, FramesMatchFfmpegsOwnDecodeOnA16BitScreen)
{
    // The graphics system is restarted so that the screen, and with it the movie graphic, uses
    // 16-bit pixels.
    EndGraphicsSystem();
    TheDisplayState().mode.colourDepth = 16;
    ResetHeadlessDisplay();
    ASSERT_EQ(StartGraphicsSystem(), 0);
    const std::string name = Movie();
    const GraphicHandle graphic = LoadImageFileToGraphic(name.c_str(), 1, 0, 0);
    ASSERT_NE(graphic, -1);
    const std::vector<std::uint8_t> frame = Reference("m.avi", 3, "bgr0", 4);
    ASSERT_FALSE(frame.empty());
    RunGraphicMovie(graphic);
    // At 0.3 s frame 3 is due, matching the reference taken above.
    AdvanceMicroseconds(3 * kFrameMicroseconds);
    UpdateGraphicMovieFrame(graphic, 1);
    const MEMIMG* image = ImageOf(graphic);
    ASSERT_EQ(image->format->depth, 16);
    const PixelFormat* format = GetCachedPixelFormat(kFormatRgb565, 0, 0);
    int largest = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Each 565 pixel is two little-endian bytes.
            const std::uint8_t* ours = image->pixels + y * image->pitch + x * 2;
            const std::uint8_t* theirs = frame.data() + (y * kWidth + x) * 4;
            std::uint32_t r = 0, g = 0, b = 0;
            GetPixelComponents(format, static_cast<std::uint32_t>(ours[0] | ours[1] << 8), &r, &g, &b, nullptr);
            // Both sides cut to 5, 6 and 5 bits.
            const std::uint32_t expected = PackColourToPixel(format, theirs[2], theirs[1], theirs[0], 255);
            std::uint32_t er = 0, eg = 0, eb = 0;
            GetPixelComponents(format, expected, &er, &eg, &eb, nullptr);
            // 565 drops 3 bits from red and blue and 2 from green. Dividing by 8 and 4 counts
            // differences in each channel's own steps, and the bound of 1 allows one step.
            largest = std::max({largest, std::abs(static_cast<int>(r) - static_cast<int>(er)) / 8,
                                std::abs(static_cast<int>(g) - static_cast<int>(eg)) / 4,
                                std::abs(static_cast<int>(b) - static_cast<int>(eb)) / 8});
        }
    }
    EXPECT_LE(largest, 1);
}

TEST_F(MovieTest, TheSoundTrackReachesTheMemoryDeviceAndPausesWithTheMovie)
{
    // The sound system runs on the memory device, and the movie sound link is installed before the
    // movie opens so the movie gets a sound handle.
    InstallSoundDevice(&MemorySoundDevice());
    ASSERT_EQ(InitDirectSound(), 0);
    InstallMovieSoundLink({OpenMovieSound, PlayMovieSound, PauseMovieSound, CloseMovieSound});
    const GraphicHandle graphic = LoadImageFileToGraphic(Movie().c_str(), 1, 0, 0);
    ASSERT_NE(graphic, -1);
    const MovieRecord* movie = LookupMovie(LookupGraphic(graphic)->movie);
    ASSERT_NE(movie->sound, -1);
    ASSERT_EQ(movie->stream->Info().audioRate, 22050);
    RunGraphicMovie(graphic);
    AdvanceMicroseconds(5 * kFrameMicroseconds);
    UpdateGraphicMovieFrame(graphic, 1);  // decodes the sound beside the frames
    // The decoded sound is passed on to the device so the pulls below can read it.
    UpdateMovieSounds();
    // The lambda returns the largest absolute value among 16-bit little-endian samples.
    const auto loud = [](const std::vector<std::uint8_t>& bytes) {
        int largest = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            largest = std::max(largest, std::abs(static_cast<int>(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8))));
        }
        return largest;
    };
    // 4410 frames are 0.2 s at 22050 Hz. A peak above 1000 shows the track reached the device.
    EXPECT_GT(loud(PullMemorySoundFrames(4410)), 1000);
    PauseGraphicMovie(graphic);
    // 441 frames (20 ms at 22050 Hz) are dropped before silence is checked.
    PullMemorySoundFrames(441);
    EXPECT_EQ(loud(PullMemorySoundFrames(4410)), 0);
    DeleteGraphicImpl(graphic, 0);
    // Sound is shut down after the movie is deleted, then the device is removed.
    TermDirectSound();
    InstallSoundDevice(nullptr);
}

TEST_F(MovieTest, EachFailureLogsItsLinesAndLeavesNothingOpen)
{
    Movie("m.avi");
    // The graphic count before the failed loads; the loads must leave it unchanged.
    const int graphicsBefore = GetGraphicCountImpl();
    folder_.Write("Movie/text.avi", "this is a text file that no image reader and no movie demuxer takes\n");
    // A movie with only a sound stream, so no video stream can be found.
    ASSERT_TRUE(testing_support::RunFfmpeg("-f lavfi -i sine=duration=1 -c:a pcm_s16le '" +
                                           (folder_.Path() / "Movie" / "sound.avi").string() + "'"));
    // 4100 pixels wide; the case table expects surface creation to fail for it.
    ASSERT_TRUE(testing_support::RunFfmpeg("-f lavfi -i testsrc=size=4100x16:rate=1:duration=1 -c:v ffv1 '" +
                                           (folder_.Path() / "Movie" / "wide.mkv").string() + "'"));
    // A movie whose frames were overwritten: the container still probes, nothing decodes.
    std::string broken = testing_support::ReadWholeFile(folder_.Path() / "Movie" / "m.avi");
    // For each AVI video data chunk "00dc", the 64 bytes after its 8-byte header (id and size) are
    // overwritten with 0xFF. The search then continues past that header.
    for (std::size_t i = 0; i < broken.size(); ++i) {
        const std::size_t chunk = broken.find("00dc", i);
        if (chunk == std::string::npos) break;
        for (std::size_t j = chunk + 8; j < std::min(broken.size(), chunk + 8 + 64); ++j) broken[j] = '\xFF';
        i = chunk + 8;
    }
    folder_.Write("Movie/broken.avi", broken);
    // The first 600 bytes of the broken movie, cut off long before the frames.
    folder_.Write("Movie/truncated.avi", broken.substr(0, 600));

    struct Case {
        const char* name;
        std::string stepLine;
    };
    const Case cases[] = {
        {"Movie\\text.avi", SJIS_TEXT("ファイル:Movie\\text.avi が開けませんでした")},
        {"Movie\\sound.avi", SJIS_TEXT("プライマリビデオストリームインターフェイスを取得できませんでした！")},
        {"Movie\\wide.mkv", SJIS_TEXT("DirectDrawSurface オブジェクトの作成に失敗しました")},
        {"Movie\\broken.avi", SJIS_TEXT("ストリームサンプルを作成できませんでした！")},
    };
    // Each failure logs its own step line, then the common open-error line, then the load-failure
    // line naming the file, in that order.
    for (const Case& c : cases) {
        EXPECT_EQ(LoadImageFileToGraphic(c.name, 1, 0, 0), -1) << c.name;
        EXPECT_TRUE(LogHasInOrder({c.stepLine, SJIS_TEXT("ムービーファイルオープン処理時にエラーが発生しました"),
                                   SJIS_TEXT("右記のグラフィックファイルのロードに失敗しました：") + c.name}))
            << c.name;
    }
    EXPECT_EQ(LoadImageFileToGraphic("Movie\\truncated.avi", 1, 0, 0), -1);
    // A missing file logs that the graphic file does not exist, instead of the movie lines.
    EXPECT_EQ(LoadImageFileToGraphic("Movie\\none.avi", 1, 0, 0), -1);
    EXPECT_TRUE(LogHasInOrder({SJIS_TEXT("グラフィックファイル Movie\\none.avi がありません")}));
    // After all the failures, no movie is open, no graphic is left and no temporary copy remains.
    EXPECT_EQ(OpenMovieCount(), 0);
    EXPECT_EQ(GetGraphicCountImpl(), graphicsBefore);
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path() / "copies"));
}

}  // namespace

}  // namespace movies_test
