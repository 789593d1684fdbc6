// The log-file switch and its public function.
#include "media/window/log_output_setting.h"

#include "media/core/api_lock.h"
#include "media/core/log.h"
#include "media/window/window_api.h"

int SetLogFileOutputImpl(int enabled)
{
    SetLogFileDisabled(enabled == 0);
    return 0;
}

int SetLogFileOutput(int enabled)
{
    return CallLocked(SetLogFileOutputImpl, enabled);
}
