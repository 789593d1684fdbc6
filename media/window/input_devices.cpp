// Stand-in input devices: nothing is ever pressed.
#include "media/window/input_devices.h"

#include "media/core/api_lock.h"
#include "media/media.h"

int CheckAnyInputImpl(int /*checkFlags*/)
{
    return 0;
}

int CheckAnyInput(int checkFlags)
{
    return CallLocked(CheckAnyInputImpl, checkFlags);
}

int StartInputDevices()
{
    return 0;
}

void TermInput() {}

int InitCharCodeBuffer()
{
    return 0;
}
