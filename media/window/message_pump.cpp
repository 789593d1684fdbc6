// Stand-in message pump: nothing to dispatch yet, and the window never closes.
#include "media/window/message_pump.h"

#include "media/core/api_lock.h"
#include "media/media.h"

int ProcessMessageImpl()
{
    return 0;
}

int ProcessMessage()
{
    return CallLocked(ProcessMessageImpl);
}
