// The chosen draw road, and the queries every road answers from the display state.
#include "media/display/core/draw_road_table.h"

#include "media/display/core/display_state.h"
#include "media/display/core/screen_colours.h"
#include "media/window/main_window.h"

namespace {

// Each query reads the display state when it is called, so a road filled once answers the same
// after later mode changes.
int IsSoftwareRenderModeQuery()
{
    return static_cast<int>(TheDisplayState().softwareRender);
}

int IsNoDirectDrawQuery()
{
    return static_cast<int>(TheDisplayState().noDirectDraw);
}

int HasDirectDrawObjectQuery()
{
    return TheDisplayState().directDraw != nullptr ? 1 : 0;
}

int IsWindowModeQuery()
{
    return IsWindowedMode();
}

int IsFrontImageStaleQuery()
{
    return TheDisplayState().frontStale != 0 ? 1 : 0;
}

void ScreenSizeQuery(int* width, int* height)
{
    const DisplayModeBlock& mode = TheDisplayState().mode;
    // Unlike GetScreenResolution, this gives the raw 0 while unset, as the road's contract states.
    if (width != nullptr) *width = mode.width;
    if (height != nullptr) *height = mode.height;
}

int ScreenDepthQuery()
{
    // Software rendering draws in the depth asked for, whatever the desktop shows.
    const DisplayState& state = TheDisplayState();
    return state.softwareRender != 0 ? state.mode.requestedDepth : state.mode.colourDepth;
}

void ColourComponentsQuery(std::uint32_t value, int* red, int* green, int* blue)
{
    GetColourComponents(value, red, green, blue);
}

// Being constexpr lets kQueriesOnly be built at compile time; only the query entries are written,
// and any other entry keeps whatever it held.
constexpr void SetQueries(DrawRoad& road)
{
    road.isSoftwareRenderMode = IsSoftwareRenderModeQuery;
    road.isNoDirectDraw = IsNoDirectDrawQuery;
    road.hasDirectDrawObject = HasDirectDrawObjectQuery;
    road.isWindowMode = IsWindowModeQuery;
    road.isFrontImageStale = IsFrontImageStaleQuery;
    road.getScreenSize = ScreenSizeQuery;
    road.getScreenDepth = ScreenDepthQuery;
    road.getNearestColorValue = GetNearestColorValueImpl;
    road.getColourComponents = ColourComponentsQuery;
}

// Made at compile time, so a draw during static start-up already finds it.
constexpr DrawRoad kQueriesOnly = [] {
    // Value-initialised, so every draw entry is null and every draw on this road answers -1.
    DrawRoad table{};
    table.name = "none";
    SetQueries(table);
    return table;
}();

// Neither pointer owns its table, so a road must outlive its selection.
const DrawRoad* g_chosenRoad = nullptr;
const DrawRoad* g_pinnedRoad = nullptr;

void Refresh()
{
    // A pin wins over the choice, and the choice wins over the fallback; pinning null with a road
    // chosen lands on that chosen road.
    g_activeDrawRoad = g_pinnedRoad != nullptr ? g_pinnedRoad : g_chosenRoad != nullptr ? g_chosenRoad : &kQueriesOnly;
}

}  // namespace

// Starting at the fallback means ActiveDrawRoad never dereferences null, even before any road is
// chosen.
const DrawRoad* g_activeDrawRoad = &kQueriesOnly;

void UseDrawRoad(const DrawRoad* road)
{
    g_chosenRoad = road;
    Refresh();
}

void PinDrawRoad(const DrawRoad* road)
{
    g_pinnedRoad = road;
    Refresh();
}

void FillDisplayQueries(DrawRoad& road)
{
    // Unlike kQueriesOnly, the road's draw entries and the queries not listed in SetQueries are
    // left for the caller to set.
    SetQueries(road);
}
