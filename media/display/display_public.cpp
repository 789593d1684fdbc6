// The display's public functions: each takes the API lock and runs its implementation.
#include "media/core/api_lock.h"
#include "media/display/core/display_state.h"
#include "media/display/core/screen_colours.h"
#include "media/display/display_api.h"
#include "media/display/modes/display_settings.h"
#include "media/display/modes/present_back_screen.h"

namespace {

// Adapts RefreshDrawStateImpl, which takes no argument, to the public int signature so CallLocked
// can forward the caller's argument; the value is dropped here.
int RefreshDrawStateLocked(int /*unused*/)
{
    return RefreshDrawStateImpl();
}

}  // namespace

// The argument only keeps the public signature; nothing reads it.
int RefreshDrawState(int unused)
{
    return CallLocked(RefreshDrawStateLocked, unused);
}

int SetUseDirectDraw(int use)
{
    return CallLocked(SetUseDirectDrawImpl, use);
}

// Takes the lock through a scoped guard rather than CallLocked; the guard holds it across the Impl
// call and releases it when the function returns.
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

// The four values pass to the implementation unchanged and in this order.
int SetScreenResolution(int width, int height, int colourDepth, int refreshRate)
{
    return CallLocked(SetScreenResolutionImpl, width, height, colourDepth, refreshRate);
}

int PresentBackScreen()
{
    return CallLocked(PresentBackScreenImpl);
}
