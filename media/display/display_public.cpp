// The display's public functions: each takes the API lock and runs its implementation.
#include "media/core/api_lock.h"
#include "media/display/display_api.h"
#include "media/display/display_settings.h"
#include "media/display/display_state.h"
#include "media/display/present_back_screen.h"
#include "media/display/screen_colours.h"
#include "platform/ddraw/ddraw_object.h"

namespace {

// Local video memory, as the display asks DirectDraw for it.
constexpr std::uint32_t kLocalVideoMemory = 0x10004000;

int RefreshDrawStateLocked(int /*unused*/)
{
    return RefreshDrawStateImpl();
}

}  // namespace

int QueryVideoMemoryImpl(std::uint32_t* total, std::uint32_t* available)
{
    platform::ddraw::DirectDraw* ddraw = TheDisplayState().directDraw;
    if (ddraw == nullptr) {
        return -1;
    }
    std::uint32_t all = 0, free = 0;
    ddraw->GetAvailableVidMem(kLocalVideoMemory, &all, &free);
    if (total != nullptr) *total = all;
    if (available != nullptr) *available = free;
    return 0;
}

int RefreshDrawState(int unused)
{
    return CallLocked(RefreshDrawStateLocked, unused);
}

int SetUseDirectDraw(int use)
{
    return CallLocked(SetUseDirectDrawImpl, use);
}

const void* GetDisplayModeBlock()
{
    ApiLockGuard lock;
    return GetDisplayModeBlockImpl();
}

int QueryVideoMemory(std::uint32_t* total, std::uint32_t* available)
{
    return CallLocked(QueryVideoMemoryImpl, total, available);
}

ColorValue GetNearestColorValue(int red, int green, int blue)
{
    return CallLocked(GetNearestColorValueImpl, red, green, blue);
}

int SetScreenResolution(int width, int height, int colourDepth, int refreshRate)
{
    return CallLocked(SetScreenResolutionImpl, width, height, colourDepth, refreshRate);
}

int PresentBackScreen()
{
    return CallLocked(PresentBackScreenImpl);
}
