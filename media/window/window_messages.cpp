// Placeholder until the main window has its queue: nothing is posted.
#include "media/window/window_messages.h"

int PostWindowMessage(std::uint32_t, std::uint64_t, std::int64_t)
{
    return -1;
}
