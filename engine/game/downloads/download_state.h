// The one HTTP download a script may run at a time: its record (slot, target and the progress
// values that system variables 43 to 48 read), its start by the download command, its poll once
// a frame and its abort. The record is a member of the game cycle that each new cycle copies
// across, so it lives for the whole run; the transfer itself runs in the library's pump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class DownloadWorkFolder;
class VariableStore;

class DownloadState {
public:
    std::uint8_t busy = 0;
    std::int32_t slot = -1;
    char fileName[128] = {};
    char folder[256] = {};
    std::uint8_t deleteAfter = 0;
    std::int32_t state = 0;      // 0 running or idle, 1 finished, -1 failed or aborted
    std::int32_t received = 0;   // bytes so far
    std::int32_t total = 0;      // size the server announced
    std::int32_t speed = 0;      // bytes per second, estimated
    std::uint32_t startTime = 0;
    std::int32_t elapsed = 0;    // milliseconds since the start
    std::int32_t remaining = 0;  // seconds left, estimated
    std::int32_t sampleSizes[5] = {};
    std::int32_t sampleTimes[5] = {};
    std::int32_t sampleCount = 0;
    std::int32_t resultVariable = 0;
    std::string targetPath;
    std::string url;
    std::string downloadFolder;
};

// What a download reaches besides its record: the store of the variable that receives the text,
// the game's start directory (Windows form, the folder every target lies in) and the run's
// working folder the library writes into.
struct DownloadLinks {
    VariableStore& variables;
    std::string_view startDirectory;
    DownloadWorkFolder& workFolder;
};

// The most text of a downloaded file that goes into the result variable; the rest is left out
// (logged).
inline constexpr std::size_t kLargestDownloadText = std::size_t{16} << 20;

// What a download leaves free on the device it writes to: the server decides how much it sends,
// and the game's saves and settings still need room. A download that would leave less fails as a
// broken transfer does.
inline constexpr std::uint64_t kDownloadFreeMargin = std::uint64_t{64} << 20;

// Starts downloading `url` into the folder `folder` names under the start directory (its
// components each followed by "\\" are made; "." and empty ones are skipped), deleting the copy
// once its text is taken when `deleteAfter`, the text going into string variable
// `resultVariable` when it is above 0. False only while a download runs. Otherwise true, also
// when the download could not start: a URL without a usable name, or a folder or name that could
// leave the start directory or does not fit its field, ends in the box "URLのファイル名がありません
// => url" and a failed start in its own box, both with state -1 (a failed start's sizes read -1).
// A length already known that would not leave kDownloadFreeMargin free fails as a broken
// transfer. The current directory is the same afterwards.
bool DownloadFile(DownloadState& download, const DownloadLinks& links, std::string_view url,
                  std::string_view folder, bool deleteAfter, std::int32_t resultVariable);

// Once a frame: follows a running download (progress and estimate), aborts a failed one, and
// for a finished one copies the file into its target folder through a replacing write, puts its
// text (carriage-return line ends folded, at most kLargestDownloadText bytes) into the result
// variable, deletes the copy when asked and empties the working folder. Nothing while idle. A
// download that would not leave kDownloadFreeMargin free fails as a broken transfer: in the
// working folder the rest of a known length (or, without one, what has arrived) is counted, in
// the target folder the whole file before it is copied.
void PollDownload(DownloadState& download, const DownloadLinks& links);

// What the poll does once the library has the whole file (its slot closed, received and total
// read): not busy, state 1, the copy into the target folder, the text into the variable, the copy
// deleted when asked and the working folder emptied; a file that is no longer there aborts.
void FinishDownload(DownloadState& download, const DownloadLinks& links);

// Ends the download as failed: state -1, not busy, the library's slot closed, the working folder
// emptied (no partial file stays), and the error box with `message` and an empty second line.
void AbortDownload(DownloadState& download, const DownloadLinks& links, const std::string& message);
