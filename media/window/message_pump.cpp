// The message pump and its public function, over the installed window driver.
#include "media/window/message_pump.h"

#include "media/core/api_lock.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"

int ProcessMessageImpl()
{
    return ActiveWindowDriver().pumpOnce();
}

int ProcessMessage()
{
    return CallLocked(ProcessMessageImpl);
}
