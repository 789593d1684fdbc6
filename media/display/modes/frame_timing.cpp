// Copy timing and frame measurement.
#include "media/display/modes/frame_timing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/core/log.h"
#include "media/core/system_info.h"
#include "media/display/core/display_state.h"
#include "platform/clock/clock.h"
#include "platform/ddraw/ddraw_object.h"
#include "platform/text/sjis_text.h"

namespace {

namespace dd = platform::ddraw;

constexpr int kCopies = 8;
constexpr int kMostPasses = 5;
constexpr std::uint32_t kPollGiveUp = 100;  // ms: a raster that stalls ends every poll loop
constexpr int kNtFamily = 0x104;
// How far each poll of the raster moves the measurement's clock: less than one line of a
// 60 Hz raster (about 33 us), so the polls see the lines a fast real poll would.
constexpr std::uint64_t kPollStep = 5;

// The raster is the stand-in's model of a monitor's, a function of its time source. Measured
// against the real clock, every mode change would wait out about eight frames polling a core
// and learn nothing the model does not already say. So the measurement reads the raster on a
// clock of its own: it starts at the library clock's reading and each poll moves it on by one
// step, and the measurement's own clock readings and give-ups use it too. The raster shows the
// same lines at the same times as in a real-time run, so the frame time and the rate come out
// as they would, at once. A raster without a time source stays in its blank, as before.
std::uint64_t measureMicroseconds = 0;

std::uint64_t MeasureMicroseconds()
{
    return measureMicroseconds;
}

std::uint32_t MeasureMilliseconds()
{
    return static_cast<std::uint32_t>(measureMicroseconds / 1000);
}

void MeasurePollPause()
{
    measureMicroseconds += kPollStep;
}

// Puts the raster on the measurement's clock for the life of a scope.
class RasterOnMeasureClock {
public:
    explicit RasterOnMeasureClock(dd::CapabilityProfile& profile)
        : profile_(profile), now_(profile.nowMicroseconds), pause_(profile.pollPause)
    {
        measureMicroseconds = platform::NowMicroseconds();
        if (profile_.nowMicroseconds != nullptr) {
            profile_.nowMicroseconds = MeasureMicroseconds;
        }
        profile_.pollPause = MeasurePollPause;
    }
    ~RasterOnMeasureClock()
    {
        profile_.nowMicroseconds = now_;
        profile_.pollPause = pause_;
    }
    RasterOnMeasureClock(const RasterOnMeasureClock&) = delete;
    RasterOnMeasureClock& operator=(const RasterOnMeasureClock&) = delete;

private:
    dd::CapabilityProfile& profile_;
    std::uint64_t (*now_)();
    void (*pause_)();
};

// The device-context copy: row by row between the two surfaces' pixel views.
void CopyThroughViews(dd::Surface* target, dd::Surface* source, int width, int height)
{
    dd::PixelView to, from;
    if (target->GetDC(&to) != dd::DD_OK) {
        return;
    }
    if (source->GetDC(&from) == dd::DD_OK) {
        const int rows = std::min({height, to.height, from.height});
        const std::int64_t bytes =
            static_cast<std::int64_t>(std::min({width, to.width, from.width})) * to.format.BytesPerPixel();
        if (to.format == from.format && bytes > 0) {
            for (int y = 0; y < rows; ++y) {
                std::memcpy(to.pixels + to.pitch * y, from.pixels + from.pitch * y, static_cast<std::size_t>(bytes));
            }
        }
        source->ReleaseDC();
    }
    target->ReleaseDC();
}

bool InBlank(dd::DirectDraw* ddraw)
{
    int blank = 0;
    ddraw->GetVerticalBlankStatus(&blank);
    return blank != 0;
}

std::uint32_t ScanLine(dd::DirectDraw* ddraw)
{
    std::uint32_t line = 0;
    ddraw->GetScanLine(&line);
    return line;
}

bool TimedOut(std::uint32_t since)
{
    return MeasureMilliseconds() - since >= kPollGiveUp;
}

void WaitWhileInBlank(dd::DirectDraw* ddraw)
{
    const std::uint32_t since = MeasureMilliseconds();
    while (InBlank(ddraw) && !TimedOut(since)) {
    }
}

// Until the raster starts again at the top or a blank begins.
void WaitForWrapOrBlank(dd::DirectDraw* ddraw)
{
    const std::uint32_t since = MeasureMilliseconds();
    const std::uint32_t start = ScanLine(ddraw);
    while (!TimedOut(since)) {
        if (InBlank(ddraw) || ScanLine(ddraw) < start) {
            return;
        }
    }
}

// The frame time of one pass: the first duration that comes again later in the pass.
int RecurringDuration(const std::vector<int>& durations)
{
    for (std::size_t c = 0; c + 1 < durations.size(); ++c) {
        for (std::size_t later = c + 1; later < durations.size(); ++later) {
            if (durations[later] == durations[c]) {
                return durations[c];
            }
        }
    }
    return -1;
}

}  // namespace

void MeasureCopyTiming()
{
    DisplayState& state = TheDisplayState();
    dd::Surface* source = state.useTempPrimary != 0 ? state.tempPrimarySurface : state.primarySurface;
    dd::Surface* work = state.workSurface1;
    if (source == nullptr || work == nullptr) {
        return;
    }
    int width = 0, height = 0;
    GetScreenResolution(&width, &height);
    const dd::Rect rect{0, 0, width, height};
    std::uint64_t start = platform::NowMicroseconds();
    for (int i = 0; i < kCopies; ++i) {
        work->BltFast(0, 0, source, &rect, dd::kBltFastNoColourKey);
    }
    const std::uint64_t bltFast = platform::NowMicroseconds() - start;
    start = platform::NowMicroseconds();
    for (int i = 0; i < kCopies; ++i) {
        CopyThroughViews(work, source, width, height);
    }
    const std::uint64_t bitBlt = platform::NowMicroseconds() - start;
    state.bitBltFaster = bitBlt <= bltFast ? 1 : 0;
    AddLogFormat(SJIS_TEXT("サーフェス間転送には %s を使用します").c_str(), state.bitBltFaster != 0 ? "BitBlt" : "BltFast");
    AddLogFormat(SJIS_TEXT("BitBlt:%.0lfμs   BltFast:%.0lfμs").c_str(), static_cast<double>(bitBlt),
                 static_cast<double>(bltFast));
}

void MeasureFrameTime()
{
    DisplayState& state = TheDisplayState();
    state.refreshRate = -1;
    state.frameTime = -1;
    dd::DirectDraw* ddraw = state.directDraw;
    if (ddraw != nullptr && SystemInfoValues().osCode >= kNtFamily) {
        dd::DisplayModeDesc shown;
        ddraw->GetDisplayMode(&shown);
        state.refreshRate = shown.refreshRate < 60 ? -1 : static_cast<int>(shown.refreshRate);
    }
    if (state.noDirectDraw != 0 || ddraw == nullptr) {
        state.refreshRate = 60;
        state.verticalBlankLimit = -1;
        return;
    }
    const RasterOnMeasureClock measureClock(ddraw->Profile());
    const int samplesPerPass = state.refreshRate != -1 ? 4 : 20;
    dd::DisplayModeDesc shown;
    ddraw->GetDisplayMode(&shown);
    AddLogFormat(SJIS_TEXT("スキャンラインの数:%d\n").c_str(), shown.height);
    for (int i = 0; i < 3; ++i) {
        WaitForWrapOrBlank(ddraw);
        WaitWhileInBlank(ddraw);
    }
    WaitForWrapOrBlank(ddraw);

    std::int64_t samples = 0;
    std::uint64_t microsecondSum = 0;
    std::vector<int> durations(static_cast<std::size_t>(samplesPerPass));
    for (int pass = 1; pass <= kMostPasses && state.frameTime == -1; ++pass) {
        samples += samplesPerPass;
        for (int i = 0; i < samplesPerPass; ++i) {
            const std::uint32_t startMs = MeasureMilliseconds();
            const std::uint64_t startUs = MeasureMicroseconds();
            WaitWhileInBlank(ddraw);
            WaitForWrapOrBlank(ddraw);
            durations[static_cast<std::size_t>(i)] = static_cast<int>(MeasureMilliseconds() - startMs);
            microsecondSum += MeasureMicroseconds() - startUs;
        }
        if (pass == kMostPasses) {
            break;
        }
        state.frameTime = RecurringDuration(durations);
        // A frame of 0 us on average gives no rate: it stays unmeasured.
        const std::uint64_t average = microsecondSum / static_cast<std::uint64_t>(samples);
        if (state.refreshRate == -1 && average > 0) {
            const std::uint64_t tenths = 10000000 / average;
            state.refreshRate = static_cast<int>(tenths / 10 + (tenths % 10 > 5 ? 1 : 0));
        }
    }
    if (state.frameTime != -1) {
        AddLogFormat(SJIS_TEXT("１フレーム当たりの時間は %d msecです").c_str(), state.frameTime);
    } else {
        OutputLogText(SJIS_TEXT("１フレームの時間を正常に取得できませんでした\n"));
    }
    for (int i = 0; i < samplesPerPass; ++i) {
        AddLogFormat("\tTri%02d:%d msec", i, durations[static_cast<std::size_t>(i)]);
    }
    state.verticalBlankLimit = VerticalBlankLimitFor(state.frameTime);
}
