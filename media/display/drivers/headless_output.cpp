// The headless output's state block and table.
#include "media/display/drivers/headless_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "media/display/drivers/frame_dump.h"
#include "media/window/headless_window.h"
#include "platform/files/native_files.h"
#include "platform/system/environment.h"

namespace {

// The one state block, reached through Display(): Start sets started and clears presents and the
// frame, End clears only started, and ResetHeadlessDisplay replaces it all.
struct HeadlessDisplay {
    bool started = false;
    ScreenMode mode{0, 0, 0};
    int presents = 0;
    HeadlessFrame lastFrame;
    std::optional<FrameDumpRequest> dump;  // KELVARIN_DUMP_FRAMES
};

HeadlessDisplay& Display()
{
    static HeadlessDisplay display;
    return display;
}

// KELVARIN_DUMP_FRAMES=FOLDER:N,M,...: read at each start; a switch that cannot be used stops
// the start with a message on the standard error.
bool ReadDumpSwitch(HeadlessDisplay& display)
{
    // Cleared first, so a start without the variable keeps no request from an earlier start.
    display.dump.reset();
    const std::optional<std::string> text = platform::ReadEnvironment("KELVARIN_DUMP_FRAMES");
    if (!text.has_value()) {
        return true;
    }
    FrameDumpParse parsed = ParseFrameDumpRequest(*text);
    if (!parsed.ok) {
        std::fprintf(stderr, "KELVARIN_DUMP_FRAMES: %s\n", parsed.error.c_str());
        std::fflush(stderr);
        return false;
    }
    display.dump = std::move(parsed.request);
    return true;
}

// The frame just presented, written when its pass is asked for (a later present in the same
// pass writes over it). A file that cannot be written is said on the standard error.
void DumpIfAsked(const HeadlessDisplay& display)
{
    if (!display.dump.has_value()) {
        return;
    }
    // The window's pass count is matched against the requested set.
    const std::int64_t pass = HeadlessWindowPassCount();
    if (display.dump->passes.count(pass) == 0) {
        return;
    }
    const std::string path = display.dump->folder + "/" + FrameDumpFileName(pass);
    const std::vector<std::uint8_t> bytes = EncodeFrameBmp(display.lastFrame);
    std::optional<platform::WritableFile> file = platform::WritableFile::Open(path, platform::WritableFile::Mode::Truncate);
    // Open, write and close run in turn and stop at the first failure; the message is printed
    // once, and the present still returns 0.
    if (!file.has_value() || !file->Write(bytes.data(), bytes.size()) || !file->Close()) {
        std::fprintf(stderr, "KELVARIN_DUMP_FRAMES: %s cannot be written\n", path.c_str());
        std::fflush(stderr);
    }
}

int Start(const ScreenMode& mode)
{
    if (mode.width <= 0 || mode.height <= 0 || (mode.colourDepth != 8 && mode.colourDepth != 16 && mode.colourDepth != 32)) {
        return -1;
    }
    HeadlessDisplay& display = Display();
    // The switch is read before any state changes, so a refused switch leaves the previous started
    // flag, mode and frame as they were.
    if (!ReadDumpSwitch(display)) {
        return -1;
    }
    display.started = true;
    display.mode = mode;
    display.presents = 0;
    // The frame is emptied, so HeadlessDisplayLastFrame is empty until the first present.
    display.lastFrame = HeadlessFrame{};
    return 0;
}

// Vertical blank has no meaning without a screen, so the setting is ignored.
void SetFlipWaitVSync(int /*wait*/) {}

int Present(const DisplayFrame& frame)
{
    HeadlessDisplay& display = Display();
    const int bytesPerPixel = frame.bytesPerPixel;
    // The window shows frames of its client area's size, which a magnified window makes larger
    // than the screen; any frame of 16 or 32 bits is taken.
    if (!display.started || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
        (bytesPerPixel != 2 && bytesPerPixel != 4) || frame.pitch < static_cast<std::int64_t>(frame.width) * bytesPerPixel) {
        // The pitch must cover a full row, so a 640-wide 32-bit frame needs at least 2560; a
        // larger, padded pitch is taken.
        return -1;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(bytesPerPixel);
    HeadlessFrame& last = display.lastFrame;
    // Rows are stored packed, dropping any padding past width times bytes.
    last.pixels.resize(rowBytes * static_cast<std::size_t>(frame.height));
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(last.pixels.data() + rowBytes * static_cast<std::size_t>(row),
                    frame.pixels + frame.pitch * row, rowBytes);
    }
    last.width = frame.width;
    last.height = frame.height;
    last.bytesPerPixel = bytesPerPixel;
    // The 5:5:5 flag only matters for 16-bit frames and is forced to 0 otherwise.
    last.rgb555 = bytesPerPixel == 2 ? frame.rgb555 : 0;
    ++display.presents;
    // Runs after the copy and the count, so the file holds this frame.
    DumpIfAsked(display);
    return 0;
}

int ReadShownFrame(std::uint8_t* pixels, std::int64_t pitch, int width, int height, int bytesPerPixel)
{
    const HeadlessFrame& last = Display().lastFrame;
    // The caller's size and depth must match the stored frame exactly; because End keeps the
    // frame, it can still be read after the display ends.
    if (pixels == nullptr || last.pixels.empty() || last.width != width || last.height != height ||
        last.bytesPerPixel != bytesPerPixel || pitch < static_cast<std::int64_t>(width) * bytesPerPixel) {
        return -1;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels + pitch * row, last.pixels.data() + rowBytes * static_cast<std::size_t>(row), rowBytes);
    }
    return 0;
}

void End()
{
    // The last frame and the count stay readable until the next start or a reset.
    Display().started = false;
}

// The window keeps what it shows outside the rectangle: only the rectangle's rows and columns of
// the last frame change, and no present is counted.
void ShowFrameRect(const DisplayFrame& frame, const Rect& area)
{
    HeadlessFrame& last = Display().lastFrame;
    // Nothing happens unless a frame of the same size and depth was presented; before any present
    // the stored width is 0.
    if (frame.pixels == nullptr || last.width != frame.width || last.height != frame.height ||
        last.bytesPerPixel != frame.bytesPerPixel) {
        return;
    }
    // Each edge is clamped into the frame, and right and bottom never fall below left and top: for
    // a width of 640, left -10 and right 700 become 0 and 640, and a rectangle with right before
    // left copies nothing.
    const std::int64_t left = std::clamp<std::int64_t>(area.left, 0, frame.width);
    const std::int64_t right = std::clamp<std::int64_t>(area.right, left, frame.width);
    const std::int64_t top = std::clamp<std::int64_t>(area.top, 0, frame.height);
    const std::int64_t bottom = std::clamp<std::int64_t>(area.bottom, top, frame.height);
    const std::int64_t rowBytes = std::int64_t{frame.width} * frame.bytesPerPixel;
    for (std::int64_t row = top; row < bottom; ++row) {
        std::memcpy(last.pixels.data() + row * rowBytes + left * frame.bytesPerPixel,
                    frame.pixels + row * frame.pitch + left * frame.bytesPerPixel,
                    static_cast<std::size_t>((right - left) * frame.bytesPerPixel));
    }
}

}  // namespace

const DisplayOutput& HeadlessDisplayOutput()
{
    // The table is built once on first use; the GPU entries the SDL output fills are left as
    // DisplayOutput{} gives them.
    static const DisplayOutput output = [] {
        DisplayOutput table{};
        table.name = "headless";
        table.start = Start;
        table.setFlipWaitVSync = SetFlipWaitVSync;
        table.present = Present;
        table.showFrameRect = ShowFrameRect;
        table.readShownFrame = ReadShownFrame;
        table.end = End;
        return table;
    }();
    return output;
}

const HeadlessFrame& HeadlessDisplayLastFrame()
{
    return Display().lastFrame;
}

int HeadlessDisplayPresentCount()
{
    return Display().presents;
}

bool HeadlessDisplayStarted()
{
    return Display().started;
}

void ResetHeadlessDisplay()
{
    // A fresh block also drops any frame dump request until the next start reads the switch again.
    Display() = HeadlessDisplay{};
}
