// The built program drawing the demo's field in a real window (Xvfb, SDL's x11 video, the
// software road), the fog left out: three screenshots a quarter second apart, taken again until
// the pond has changed among them or a generous time has passed. In each, the view is found near
// the one the map report gives at the close (the demo shakes on its own): every
// plain chip in view that no character may cover matches the chip sheet within a few levels,
// the lamp shows its chip on its cell and the walker's figure stands on its route; across the
// three the pond shows at least two of its three frames.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/map/map_data.h"
#include "engine/map/map_file.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/kept_screenshot.h"
#include "tests/support/live_map_report.h"
#include "tests/support/program_on_x.h"
#include "tools/lib/demo_game_images.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

constexpr int kTile = toolkit::kDemoTile;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kLevels = 6;  // what the GL road may differ from the sheet by, per channel

using Screenshot = std::vector<std::uint32_t>;  // 0xRRGGBB, row by row

std::optional<Screenshot> TakeScreenshot(::Display* x, ::Window window)
{
    XImage* image = XGetImage(x, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    Screenshot shot(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int xx = 0; xx < kWidth; ++xx) {
            shot[static_cast<std::size_t>(y) * kWidth + xx] = static_cast<std::uint32_t>(XGetPixel(image, xx, y)) & 0xFFFFFF;
        }
    }
    XDestroyImage(image);
    return shot;
}

bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kLevels) {
            return false;
        }
    }
    return true;
}

// The field as its map file has it.
class Field {
public:
    explicit Field(const MapData& data) : map_(data)
    {
        const int w = map_.header.width;
        const int h = map_.header.height;
        quiet_.resize(static_cast<std::size_t>(w) * h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) quiet_[static_cast<std::size_t>(y) * w + x] = Quiet(x, y);
    }

    std::int32_t Tile(int layer, int x, int y) const
    {
        const int w = map_.header.width;
        const int h = map_.header.height;
        return map_.tiles[static_cast<std::size_t>(layer)][static_cast<std::size_t>((x % w + w) % w)]
                         [static_cast<std::size_t>((y % h + h) % h)];
    }
    // A cell with a plain chip on layer 0 and nothing drawn on the other layers within a cell
    // around (the tree's top shakes apart from the ground): its chip, else -1.
    int QuietChip(int x, int y) const
    {
        const int w = map_.header.width;
        const int h = map_.header.height;
        return quiet_[static_cast<std::size_t>((y % h + h) % h) * w + (x % w + w) % w];
    }

private:
    int Quiet(int x, int y) const
    {
        const std::int32_t n = Tile(0, x, y);
        if (n < 0 || n >= kEmptyTile) return -1;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int layer = 1; layer < 3; ++layer) {
                    const std::int32_t other = Tile(layer, x + dx, y + dy);
                    if (other < kEmptyTile || other >= 2 * kEmptyTile) return -1;
                }
        return n;
    }

    const MapData& map_;
    std::vector<int> quiet_;
};

// Whether the width x height block at screen (left, top) shows `colour(x, y)` within a few levels.
template <typename Colour>
bool BlockShows(const Screenshot& shot, int left, int top, int width, int height, Colour colour)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = left + x;
            const int sy = top + y;
            if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) return false;
            if (!Near(shot[static_cast<std::size_t>(sy) * kWidth + sx], colour(x, y))) return false;
        }
    }
    return true;
}

// The pond frames a screenshot shows anywhere, as a cell of the pond's plain pattern: what the
// test waits for before it judges, whatever the view.
std::set<int> PondFramesAnywhere(const Screenshot& shot)
{
    std::set<int> frames;
    for (int f = 0; f < 3; ++f) {
        const auto pond = [f](int x, int y) { return toolkit::DemoPondColour(16 * f + x, y); };
        const std::uint32_t corner = pond(0, 0);
        bool found = false;
        for (int top = 0; top + kTile <= kHeight && !found; ++top) {
            for (int left = 0; left + kTile <= kWidth && !found; ++left) {
                found = Near(shot[static_cast<std::size_t>(top) * kWidth + left], corner) &&
                        BlockShows(shot, left, top, kTile, kTile, pond);
            }
        }
        if (found) frames.insert(f);
    }
    return frames;
}

// The cells a character may cover while the screenshots were taken: a figure up to 24 x 32 on
// its cell, 4 pixels lower for a map event, and the walker anywhere on its route.
class CoveredCells {
public:
    void AddFigureAt(int cx, int cy)
    {
        for (int x = cx - 1; x <= cx + 1; ++x)
            for (int y = cy - 2; y <= cy + 1; ++y) cells_.insert({x, y});
    }
    bool Has(int cx, int cy) const { return cells_.count({cx, cy}) != 0; }

private:
    std::set<std::pair<int, int>> cells_;
};

// The walker walks row 35 between cells 20 and 24.
constexpr int kWalkerRow = 35, kWalkerFirstCell = 20, kWalkerLastCell = 24;
constexpr int kLampCellX = 30, kLampCellY = 35;

// The lamp on its cell with the view at (vx, vy) (a map event sits 4 pixels lower), chip 5 or 6.
bool LampShown(const Screenshot& shot, int vx, int vy)
{
    const int left = kLampCellX * kTile - vx;
    const int top = kLampCellY * kTile + 4 - vy;
    for (int chip : {toolkit::kFieldLampOffChip, toolkit::kFieldLampOnChip}) {
        if (BlockShows(shot, left, top, kTile, kTile, [chip](int x, int y) { return toolkit::DemoChipColour(chip, x, y); })) {
            return true;
        }
    }
    return false;
}

// The walker's figure (16 x 30 of one cell's colour, 8 pixels left of its place) on its row
// between its first and last cells, with the view at (vx, vy).
bool WalkerShown(const Screenshot& shot, int vx, int vy)
{
    const int top = kWalkerRow * kTile + kTile + 4 - (toolkit::kDemoSheetCellHeight + 4) + 2 - vy;
    for (int px = kWalkerFirstCell * kTile - 8; px <= kWalkerLastCell * kTile - 8; ++px) {
        for (int cell = 0; cell < 24; ++cell) {
            const std::uint32_t colour = toolkit::DemoWalkerColour(cell);
            if (BlockShows(shot, px - vx, top, 16, 30, [colour](int, int) { return colour; })) return true;
        }
    }
    return false;
}

// How a view (vx, vy) fits a screenshot: the quiet chips wholly in view that nothing may cover,
// those shown exactly and those not.
struct ViewFit {
    int vx = 0, vy = 0;
    int shown = 0, wrong = 0;
    bool Better(const ViewFit& other) const
    {
        return wrong != other.wrong ? wrong < other.wrong : shown > other.shown;
    }
};

// Whether a view may fit at all: a scattered sample of the quiet chips' pixels, given up at the
// second wrong one (most views are ruled out within a handful of pixels).
bool ViewMayFit(const Screenshot& shot, const Field& field, const CoveredCells& covered, int vx, int vy)
{
    constexpr int kPixels = kWidth * kHeight;
    int checked = 0;
    int wrong = 0;
    for (int k = 0; k < kPixels && checked < 300 && wrong < 2; ++k) {
        const int index = static_cast<int>((static_cast<std::int64_t>(k) * 7919) % kPixels);
        const int px = vx + index % kWidth;
        const int py = vy + index / kWidth;
        const int cx = px >= 0 ? px / kTile : (px - kTile + 1) / kTile;
        const int cy = py >= 0 ? py / kTile : (py - kTile + 1) / kTile;
        const int chip = field.QuietChip(cx, cy);
        if (chip < 0 || covered.Has(cx, cy)) continue;
        ++checked;
        if (!Near(shot[static_cast<std::size_t>(index)], toolkit::DemoChipColour(chip, px - cx * kTile, py - cy * kTile))) {
            ++wrong;
        }
    }
    return wrong < 2;
}

ViewFit FitView(const Screenshot& shot, const Field& field, const CoveredCells& covered, int vx, int vy)
{
    ViewFit fit{vx, vy, 0, 0};
    const int firstX = vx >= 0 ? vx / kTile : (vx - kTile + 1) / kTile;
    const int firstY = vy >= 0 ? vy / kTile : (vy - kTile + 1) / kTile;
    for (int cx = firstX; cx <= firstX + kWidth / kTile; ++cx) {
        for (int cy = firstY; cy <= firstY + kHeight / kTile; ++cy) {
            const int chip = field.QuietChip(cx, cy);
            const int left = cx * kTile - vx;
            const int top = cy * kTile - vy;
            if (chip < 0 || covered.Has(cx, cy) || left < 0 || top < 0 || left + kTile > kWidth ||
                top + kTile > kHeight) {
                continue;
            }
            const bool shown =
                BlockShows(shot, left, top, kTile, kTile, [chip](int x, int y) { return toolkit::DemoChipColour(chip, x, y); });
            ++(shown ? fit.shown : fit.wrong);
        }
    }
    return fit;
}

// The passes between two map reports while the program draws the field.
constexpr int kDrawingReportEvery = 15;

TEST(XvfbPlayer, TheFieldIsDrawnAsTheMapAndThePicturesSay)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run;
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    // The software road: what a machine without a GPU takes anyway, and fast enough under the
    // sanitizers for the pond to change within half a second.
    const std::string failure =
        run.Start("--no-overlays --no-greeting", {{"KELVARIN_REPORT_MAP", "1"},
                                                  {"KELVARIN_REPORT_MAP_EVERY", std::to_string(kDrawingReportEvery)},
                                                  {"KELVARIN_RENDER", "software"}});
    ASSERT_TRUE(failure.empty()) << failure;

    // The greeter makes the walker jump in place as the game starts and sets variable 5 once the
    // jump has ended: the shots wait for that pass, however long a loaded machine takes to it.
    ASSERT_TRUE(WaitForLiveReport("the greeter's event over", run.Errors(), run.Program(), GreeterDone))
        << run.ErrorText();

    // Three screenshots a quarter second apart, taken again until the pond shows two of its
    // frames among them: a loaded machine draws fewer frames a second, and the pond changes
    // every 15.
    std::vector<Screenshot> shots;
    int rounds = 0;
    int unread = -1;  // the screenshot X could not take
    const ::testing::AssertionResult animated = WaitWhileRunning(
        "two of the pond's frames among three screenshots", run.Program(),
        [&] {
            shots.clear();
            std::set<int> anywhere;
            for (int i = 0; i < 3; ++i) {
                if (i > 0 && run.Program().WaitFor(milliseconds(250)).has_value()) {
                    return false;
                }
                std::optional<Screenshot> shot = TakeScreenshot(run.X(), run.Windows().front());
                if (!shot.has_value()) {
                    unread = i;
                    return true;
                }
                const std::set<int> frames = PondFramesAnywhere(*shot);
                anywhere.insert(frames.begin(), frames.end());
                shots.push_back(std::move(*shot));
            }
            ++rounds;
            return anywhere.size() >= 2;
        },
        milliseconds(0));
    ASSERT_FALSE(run.Program().WaitFor(milliseconds(0)).has_value()) << animated.message() << "; " << run.ErrorText();
    ASSERT_EQ(unread, -1) << "screenshot " << unread;
    EXPECT_TRUE(animated);
    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
    EXPECT_EQ(WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, 0) << run.ErrorText();

    // The view the map report gives at the close (the last of the reports), the characters'
    // cells, and the field's map file.
    const std::string errors = run.ErrorText();
    const std::string::size_type last = errors.rfind("map report: map ");
    ASSERT_NE(last, std::string::npos) << errors;
    const std::string report = errors.substr(last);
    std::smatch scroll;
    ASSERT_TRUE(std::regex_search(report, scroll, std::regex("map report: map 1, scroll (-?[0-9]+) (-?[0-9]+),")))
        << report;
    const int reportedX = std::stoi(scroll[1]) / 64;
    const int reportedY = std::stoi(scroll[2]) / 64;
    CoveredCells covered;
    const std::regex character("map report: (event [0-9]+|hero): cell (-?[0-9]+) (-?[0-9]+),");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), character); it != std::sregex_iterator(); ++it) {
        covered.AddFigureAt(std::stoi((*it)[2]), std::stoi((*it)[3]));
    }
    for (int cx = kWalkerFirstCell; cx <= kWalkerLastCell; ++cx) covered.AddFigureAt(cx, kWalkerRow);
    std::ifstream file(run.Game() / "Kelvarin" / "MapData" / "Field.mps", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    MapData data;
    ASSERT_TRUE(ParseMapFile(data, "Field.mps", bytes).IsRead());
    const Field field(data);
    // The views looked for: sideways from the map's left edge to its right one and the reported
    // view, a few cells beyond (the demo scrolls sideways on its own); up and down two cells
    // around the reported one (it shakes).
    const int mapRight = kTile * data.header.width - kWidth;
    const int firstViewX = std::min(0, reportedX) - 4 * kTile;
    const int lastViewX = std::max(mapRight, reportedX) + 4 * kTile;
    const int firstViewY = reportedY - 2 * kTile;
    const int lastViewY = reportedY + 2 * kTile;

    std::set<int> pondFrames;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE("screenshot " + std::to_string(i) + " of round " + std::to_string(rounds));
        const Screenshot& shot = shots[i];
        // A shot that fails a check below is kept where the test's report goes.
        const ScreenshotKeptOnFailure keep(shot, kWidth, kHeight, "shot" + std::to_string(i));
        // The view: one near the reported one that shows every quiet chip whole, and among those
        // (the ground is much the same chip, a whole cell sideways often fits as well) the one
        // where the lamp and the walker stand as the map says, if any.
        std::optional<ViewFit> chosen;
        std::optional<ViewFit> closest;
        for (int vx = firstViewX; vx <= lastViewX; ++vx) {
            for (int vy = firstViewY; vy <= lastViewY; ++vy) {
                if (!ViewMayFit(shot, field, covered, vx, vy)) continue;
                const ViewFit fit = FitView(shot, field, covered, vx, vy);
                if (!closest.has_value() || fit.Better(*closest)) closest = fit;
                if (fit.wrong == 0 && fit.shown > 50 && LampShown(shot, vx, vy) && WalkerShown(shot, vx, vy) &&
                    (!chosen.has_value() || fit.Better(*chosen))) {
                    chosen = fit;
                }
            }
        }
        ASSERT_TRUE(closest.has_value()) << "no view shows the field's chips";
        EXPECT_TRUE(chosen.has_value()) << "no view fitting the chips has the lamp on its cell and the walker on its "
                                           "route; the closest fit is at "
                                        << closest->vx << ", " << closest->vy << " with " << closest->shown
                                        << " chips shown and " << closest->wrong << " wrong";
        const ViewFit best = chosen.value_or(*closest);
        const int vx = best.vx;
        const int vy = best.vy;
        // Every quiet chip in view that no character may cover, whole.
        EXPECT_GT(best.shown, 50) << "with the view at " << vx << ", " << vy;
        EXPECT_EQ(best.wrong, 0) << "chips not as the sheet has them with the view at " << vx << ", " << vy;

        // The pond's plain pattern in one of its frames (the sheet's columns 16f to 16f + 15).
        for (int cx = vx / kTile; cx <= (vx + kWidth) / kTile; ++cx) {
            for (int cy = vy / kTile; cy <= (vy + kHeight) / kTile; ++cy) {
                if (field.Tile(0, cx, cy) != 2 * kEmptyTile) continue;
                for (int f = 0; f < 3; ++f) {
                    if (BlockShows(shot, cx * kTile - vx, cy * kTile - vy, kTile, kTile,
                                   [f](int x, int y) { return toolkit::DemoPondColour(16 * f + x, y); })) {
                        pondFrames.insert(f);
                    }
                }
            }
        }
    }
    EXPECT_GE(pondFrames.size(), 2u) << "the pond did not animate in " << rounds << " rounds of screenshots";
}

}  // namespace
