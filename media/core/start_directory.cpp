// Holder of the start directory.
#include "media/core/start_directory.h"

namespace {

// Never destroyed: the log reads it for every line, a line logged at the exit included.
std::string& StartDirectory()
{
    static std::string* const directory = new std::string;
    return *directory;
}

}  // namespace

const std::string& GetStartDirectory()
{
    return StartDirectory();
}

void SetStartDirectory(std::string_view windowsPath)
{
    StartDirectory().assign(windowsPath);
}
