// The run's download folder.
#include "engine/game/downloads/download_work_folder.h"

#include "engine/base/system_services.h"

namespace {

// A name no game file takes; the characters after it make it the run's own.
constexpr std::string_view kWorkFolderPrefix = "~download.";

}  // namespace

DownloadWorkFolder::~DownloadWorkFolder()
{
    Remove();
}

std::optional<std::string> DownloadWorkFolder::Ensure(std::string_view startDirectory)
{
    if (!path_.empty()) {
        if (system_services::MakeFolder(path_)) {
            return path_;
        }
        path_.clear();
    }
    std::optional<std::string> made = system_services::MakeUniqueFolder(startDirectory, kWorkFolderPrefix);
    if (made) {
        path_ = *made;
    }
    return made;
}

void DownloadWorkFolder::Empty()
{
    if (!path_.empty()) {
        system_services::DeleteFilesInFolder(path_);
    }
}

void DownloadWorkFolder::Remove()
{
    if (!path_.empty()) {
        system_services::DeleteFilesInFolder(path_);
        system_services::RemoveEmptyFolder(path_);
        path_.clear();
    }
}
