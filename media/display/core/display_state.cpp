// The display record and its accessors.
#include "media/display/core/display_state.h"

#include <memory>

#include "media/display/core/draw_road_table.h"
#include "platform/ddraw/ddraw_object.h"

namespace {

constexpr int kUnsetWidth = 640;
constexpr int kUnsetHeight = 480;
// Local video memory, as the display asks DirectDraw for it.
constexpr std::uint32_t kLocalVideoMemory = 0x10004000;

}  // namespace

namespace {

// The one record lives behind a function-local static, made on first use; handing back the
// unique_ptr itself lets ResetDisplayState swap the object in place.
std::unique_ptr<DisplayState>& Record()
{
    static std::unique_ptr<DisplayState> state = std::make_unique<DisplayState>();
    return state;
}

}  // namespace

DisplayState& TheDisplayState()
{
    // A reference taken here points at the destroyed record once ResetDisplayState runs, so
    // callers fetch it again after a reset.
    return *Record();
}

void ResetDisplayState()
{
    Record() = std::make_unique<DisplayState>();
    // A new state has chosen no road yet.
    UseDrawRoad(nullptr);
}

int VerticalBlankLimitFor(int frameTime)
{
    // Integer division truncates toward zero: a frame time of 16 gives (32 - 4) / 3 = 9, and a
    // frame time of 1 gives (2 - 4) / 3 = 0, so only a negative frame time yields -1.
    return frameTime < 0 ? -1 : (2 * frameTime - 4) / 3;
}

int SetFlipWaitVSync(int flag)
{
    // Stored without a check; a negative flag becomes a large unsigned value.
    TheDisplayState().flipWaitVSync = static_cast<std::uint32_t>(flag);
    return 0;
}

int GetFlipWaitVSync()
{
    return static_cast<int>(TheDisplayState().flipWaitVSync);
}

int SetNoDirect3DOption(int flag)
{
    DisplayState& state = TheDisplayState();
    // Only noDirectDraw equal to exactly 1 forces the option on; any other value lets `flag`
    // through.
    state.noDirect3DOption = state.noDirectDraw == 1 ? 1u : static_cast<std::uint32_t>(flag);
    return 0;
}

int GetNoDirect3DOption()
{
    return static_cast<int>(TheDisplayState().noDirect3DOption);
}

int RefreshDrawStateImpl()
{
    // Always 0 and changes nothing.
    return 0;
}

int SetUseTempPrimarySurface(int flag)
{
    DisplayState& state = TheDisplayState();
    // Once a DirectDraw object exists the request is dropped, yet the call still returns 0.
    if (state.directDraw == nullptr) {
        state.useTempPrimary = static_cast<std::uint32_t>(flag);
    }
    return 0;
}

int GetUseTempPrimarySurface()
{
    return static_cast<int>(TheDisplayState().useTempPrimary);
}

int GetScreenResolution(int* width, int* height)
{
    const DisplayModeBlock& mode = TheDisplayState().mode;
    // Each pointer is handled on its own, so a width of 0 with a height of 600 reports 640 x 600.
    if (width != nullptr) *width = mode.width != 0 ? mode.width : kUnsetWidth;
    if (height != nullptr) *height = mode.height != 0 ? mode.height : kUnsetHeight;
    return 0;
}

platform::ddraw::Surface* GetScreenRenderSurface()
{
    const DisplayState& state = TheDisplayState();
    // Any nonzero option picks the temporary surface even while it is still null; there is no
    // fallback to the primary.
    return state.useTempPrimary != 0 ? state.tempPrimarySurface : state.primarySurface;
}

platform::ddraw::Surface* GetDrawTargetSurface()
{
    return TheDisplayState().drawTargetSurface;
}

platform::ddraw::Surface* GetBackSurface()
{
    return TheDisplayState().backSurface;
}

platform::ddraw::Surface* GetWorkSurface()
{
    return TheDisplayState().workSurface1;
}

int IsDrawTargetPrimaryInWindow(int windowMode)
{
    const DisplayState& state = TheDisplayState();
    // The null check keeps an unset target and an unset primary from counting as equal.
    return windowMode != 0 && state.drawTargetSurface != nullptr && state.drawTargetSurface == state.primarySurface
               ? 1
               : 0;
}

platform::ddraw::DirectDraw* GetDirectDrawObject()
{
    return TheDisplayState().directDraw;
}

int IsDirectDrawUsed()
{
    // Any nonzero noDirectDraw reports 0.
    return TheDisplayState().noDirectDraw != 0 ? 0 : 1;
}

int IsDisplayModeChanged()
{
    return static_cast<int>(TheDisplayState().displayModeChanged);
}

const PixelFormat* GetScreenPixelFormat()
{
    // The pointer is into the record and is left dangling by ResetDisplayState, as is the one
    // GetDisplayModeBlockImpl returns.
    return &TheDisplayState().screenFormat;
}

const DisplayModeBlock* GetDisplayModeBlockImpl()
{
    return &TheDisplayState().mode;
}

int IsSoftwareRenderMode()
{
    return static_cast<int>(TheDisplayState().softwareRender);
}

int GetGDIDisplayMode()
{
    return static_cast<int>(TheDisplayState().gdiDisplayMode);
}

platform::ddraw::DriverCaps* GetDirectDrawCaps(platform::ddraw::DriverCaps* buffer)
{
    if (buffer != nullptr) {
        *buffer = TheDisplayState().driverCaps;
    }
    return buffer;
}

int QueryVideoMemoryImpl(std::uint32_t* total, std::uint32_t* available)
{
    platform::ddraw::DirectDraw* ddraw = TheDisplayState().directDraw;
    if (ddraw == nullptr) {
        // The outputs stay untouched on this path.
        return -1;
    }
    // Both start at 0, and GetAvailableVidMem's result is not checked, so anything the call leaves
    // unwritten is reported as 0.
    std::uint32_t all = 0, free = 0;
    ddraw->GetAvailableVidMem(kLocalVideoMemory, &all, &free);
    if (total != nullptr) *total = all;
    if (available != nullptr) *available = free;
    return 0;
}
