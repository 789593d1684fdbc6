// The installed display upcalls.
#include "media/display/core/display_upcalls.h"

namespace {

DisplayUpcalls& Installed()
{
    // Value-initialised, so every entry starts null; InstallDisplayUpcalls overwrites the whole
    // table with a copy.
    static DisplayUpcalls upcalls;
    return upcalls;
}

}  // namespace

void InstallDisplayUpcalls(const DisplayUpcalls& upcalls)
{
    Installed() = upcalls;
}

const DisplayUpcalls& ActiveDisplayUpcalls()
{
    return Installed();
}
