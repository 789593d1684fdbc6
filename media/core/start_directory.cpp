// Holder of the start directory.
#include "media/core/start_directory.h"

namespace {
std::string g_startDirectory;
}

const std::string& GetStartDirectory()
{
    return g_startDirectory;
}

void SetStartDirectory(std::string_view windowsPath)
{
    g_startDirectory.assign(windowsPath);
}
