// The download: its start, its poll once a frame and its abort.
#include "engine/game/downloads/download_state.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/data/variable_store.h"
#include "engine/game/downloads/download_estimate.h"
#include "engine/game/downloads/download_paths.h"
#include "engine/game/downloads/download_work_folder.h"
#include "media/media.h"

namespace {

// Copies `text` into a fixed field (the caller has checked that it fits with its zero).
template <std::size_t N>
void StoreField(char (&field)[N], std::string_view text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Starts the library's download of `url` with the working folder as the current directory (the
// library writes into the current directory), and the current directory back as it was.
int StartInFolder(const std::string& folder, std::string_view startDirectory, const std::string& url)
{
    const std::optional<std::string> before = system_services::GetCurrentDirectory();
    if (!system_services::SetCurrentDirectory(folder)) {
        return -1;
    }
    const int slot = StartHttpDownload(url.c_str(), "", nullptr, nullptr);
    if (!before || !system_services::SetCurrentDirectory(*before)) {
        system_services::SetCurrentDirectory(startDirectory);
    }
    return slot;
}

std::string DecimalText(std::int32_t value)
{
    return std::to_string(value);
}

std::string TransferErrorText(const std::string& fileName, std::int32_t slot)
{
    return SJIS_TEXT("ファイル ") + fileName + SJIS_TEXT(" のダウンロードでエラーが発生しました ") + DecimalText(slot);
}

std::string FailedStartText(const std::string& fileName, const std::string& url)
{
    return SJIS_TEXT("ファイル ") + fileName + SJIS_TEXT(" のダウンロードに失敗しました URL=") + url;
}

// True when `bytes` more written into `folder` leave kDownloadFreeMargin free on its device, or
// when its free space cannot be learnt (the write itself then tells).
bool LeavesMarginFree(std::string_view folder, std::int64_t bytes)
{
    const std::optional<std::uint64_t> free = system_services::FreeBytes(folder);
    return !free || *free >= kDownloadFreeMargin + static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0));
}

// The body still to come into the working folder: what the announced length leaves, nothing
// while no length is known (the bytes are then counted as they arrive).
std::int64_t BodyStillToCome(const DownloadState& download)
{
    return download.total >= 0 ? std::max<std::int64_t>(std::int64_t{download.total} - download.received, 0) : 0;
}

// Reads the library's sizes of the download's slot (-1 and -1 for a slot that never started).
void ReadSizes(DownloadState& download)
{
    download.received = GetHttpDownloadReceivedSize(download.slot);
    download.total = GetHttpDownloadTotalSize(download.slot);
}

}  // namespace

bool DownloadFile(DownloadState& download, const DownloadLinks& links, std::string_view url,
                  std::string_view folder, bool deleteAfter, std::int32_t resultVariable)
{
    if (download.busy != 0) {
        return false;
    }
    download.busy = 1;
    download.deleteAfter = deleteAfter ? 1 : 0;
    // The library takes the URL as a C string: what follows a zero byte is not part of it.
    download.url = std::string(url.substr(0, url.find('\0')));
    download.slot = -1;

    // The name and the folders come from the script's text, which may hold a downloaded text:
    // nothing outside the start directory, nothing longer than its field.
    const std::string fileName = DownloadFileNameOf(download.url);
    const std::optional<DownloadTargetPlan> plan = PlanDownloadTarget(links.startDirectory, folder);
    if (!IsAcceptableDownloadName(fileName) || !plan) {
        AbortDownload(download, links, SJIS_TEXT("URLのファイル名がありません => ") + download.url);
        return true;
    }
    StoreField(download.fileName, fileName);
    StoreField(download.folder, folder);
    if (links.startDirectory.empty()) {
        // Without a start directory every target would be at the root of the machine.
        ReadSizes(download);
        AbortDownload(download, links, FailedStartText(fileName, download.url));
        return true;
    }
    // A folder that cannot be made is not reported; the copy into it then fails.
    for (const std::string& made : plan->foldersToMake) {
        system_services::MakeFolder(made);
    }
    download.targetPath = plan->targetPath;
    system_services::MakeFolder(std::string(links.startDirectory) + "\\Save");
    const std::optional<std::string> work = links.workFolder.Ensure(links.startDirectory);
    download.downloadFolder = work.value_or(std::string());
    if (work) {
        links.workFolder.Empty();
    }

    download.resultVariable = resultVariable;
    download.startTime = GetSystemMilliseconds();
    download.slot = work ? StartInFolder(*work, links.startDirectory, download.url) : -1;
    StartDownloadEstimate(download, download.startTime);
    download.elapsed = 0;
    if (resultVariable > 0) {
        ShowErrorBox(DecimalText(resultVariable), std::string());
    }
    // A failed start reads the sizes of no download too: the last download's are gone.
    ReadSizes(download);
    if (download.slot == -1) {
        // The state stays -1: a script waiting for the end sees the failure.
        AbortDownload(download, links, FailedStartText(fileName, download.url));
        return true;
    }
    download.state = 0;
    if (!LeavesMarginFree(download.downloadFolder, BodyStillToCome(download))) {
        AbortDownload(download, links, TransferErrorText(fileName, download.slot));
    }
    return true;
}

void PollDownload(DownloadState& download, const DownloadLinks& links)
{
    if (download.busy == 0) {
        return;
    }
    switch (GetHttpDownloadState(download.slot)) {
    case -1:
        download.state = 0;
        ReadSizes(download);
        {
            const std::uint32_t now = GetSystemMilliseconds();
            download.elapsed = static_cast<std::int32_t>(now - download.startTime);
            UpdateDownloadEstimate(download, now);
        }
        // The server decides how much comes: once its length is known the whole body must fit,
        // and a body without one stops where the margin begins.
        if (!LeavesMarginFree(download.downloadFolder, BodyStillToCome(download))) {
            AbortDownload(download, links, TransferErrorText(download.fileName, download.slot));
        }
        break;
    case 2:
        AbortDownload(download, links, TransferErrorText(download.fileName, download.slot));
        break;
    case 0:
        ReadSizes(download);
        // The copy into the target folder writes the whole file once more.
        if (!LeavesMarginFree(download.targetPath, download.received)) {
            AbortDownload(download, links, TransferErrorText(download.fileName, download.slot));
            break;
        }
        CloseHttpDownload(download.slot);
        // Closed: an abort for a file gone missing does not close it again.
        download.slot = -1;
        FinishDownload(download, links);
        break;
    default:
        break;
    }
}

void FinishDownload(DownloadState& download, const DownloadLinks& links)
{
    // What arrived is the file; a server that gave no length leaves the total to it.
    if (download.total == -1) {
        download.total = download.received;
    }
    download.busy = 0;
    download.state = 1;
    const std::string fileName = download.fileName;
    const std::string arrived = download.downloadFolder + "\\" + fileName;
    // A failed copy (a target folder that is not there) is not reported: the text is still taken.
    system_services::CopyFileReplacing(arrived, download.targetPath + fileName);
    const std::optional<system_services::TextFileRead> text =
        system_services::ReadTextFile(arrived, kLargestDownloadText);
    if (!text) {
        AbortDownload(download, links, SJIS_TEXT("ダウンロードしたデータが見つかりません"));
        return;
    }
    if (text->cut) {
        OutputLogFormat("The download %s holds more than %u bytes of text; the rest is left out\n",
                        fileName.c_str(), static_cast<unsigned>(kLargestDownloadText));
    }
    if (download.resultVariable > 0) {
        const std::size_t zero = text->text.find('\0');
        links.variables.SetStringVariable(download.resultVariable,
                                          zero == std::string::npos ? text->text : text->text.substr(0, zero));
    }
    if (download.deleteAfter != 0) {
        system_services::DeleteFile(download.targetPath + fileName);
    }
    links.workFolder.Empty();
}

void AbortDownload(DownloadState& download, const DownloadLinks& links, const std::string& message)
{
    download.state = -1;
    download.busy = 0;
    // The slot and the partial file go before the box, which waits for the player.
    if (download.slot != -1) {
        CloseHttpDownload(download.slot);
    }
    links.workFolder.Empty();
    ShowErrorBox(message, std::string());
}
