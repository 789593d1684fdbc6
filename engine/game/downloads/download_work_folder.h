// The folder a run's downloads arrive in before they are copied where the script asked: made
// under the start directory on the first download (on the same device as the targets, so the
// copy's rename stays on it), emptied after each download, removed at the program's end. No
// save and no file of the game is ever in it, so the library's delete-before-write of the URL's
// name cannot reach one. A member of the session: it lives for the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class DownloadWorkFolder {
public:
    DownloadWorkFolder() = default;
    DownloadWorkFolder(const DownloadWorkFolder&) = delete;
    DownloadWorkFolder& operator=(const DownloadWorkFolder&) = delete;
    ~DownloadWorkFolder();  // removes the folder

    // The folder's path (Windows form, no trailing "\\"), made inside `startDirectory` when there
    // is none yet; nullopt when it cannot be made.
    std::optional<std::string> Ensure(std::string_view startDirectory);
    // The folder's path; empty while there is none.
    const std::string& Path() const { return path_; }
    // Deletes every file in it.
    void Empty();
    // Empties and removes it; the next Ensure makes a new one.
    void Remove();

private:
    std::string path_;
};
