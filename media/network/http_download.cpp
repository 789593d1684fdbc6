// The download slots and their steps: send the request, read the status line, the header
// lines and the body, as far as what has arrived allows.
#include "media/network/http_download.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "media/core/api_lock.h"
#include "media/core/log.h"
#include "media/core/tracked_ptr.h"
#include "media/network/http_url.h"
#include "media/network/network_api.h"
#include "media/network/network_sockets.h"
#include "platform/clock/clock.h"
#include "platform/files/native_files.h"
#include "platform/text/sjis_text.h"

namespace {

// Size of the slot table; StartHttpDownloadImpl refuses a new download once the count of taken
// slots reaches it.
constexpr int kSlotCount = 100;
// Size of the peek buffer: a line with no line feed among its first 255 bytes counts as over-long.
constexpr int kLongestLine = 255;
// Cap on all bytes taken for the status and header lines of one download, dropped pieces included;
// passing it fails the download with kBadStatus.
constexpr std::uint32_t kLargestHeader = 64u * 1024;
// One step takes at most this much body, so one fast server cannot hold a pump pass.
constexpr std::uint32_t kLargestStepRead = 1024u * 1024;
// A file target reads at most this much per receive; a memory target of unknown size grows by this
// much when less than this is left.
constexpr std::uint32_t kFileReadPiece = 4096;

enum Method { kGet = 0, kPost = 1, kHead = 2 };
enum Phase { kSendRequest = 0, kStatusLine = 1, kHeaderLines = 2, kBody = 3, kFinished = 4 };
// These are the values GetHttpDownloadStateImpl hands out: -1 while running, 0 done, 2 failed.
enum State { kRunning = -1, kDone = 0, kFailed = 2 };
enum Error {
    // GetHttpDownloadErrorImpl reports -1 until FinishHttpDownload records the first error.
    kNoError = -1,
    kBadStatus = 0,
    kNotFound = 1,
    kNoMemory = 2,
    kConnectionLost = 3,
};

// One download; StepHttpDownload moves its phase forward only, from sending the request to the
// body, and FinishHttpDownload fixes its outcome.
struct HttpDownloadSlot {
    int method = kGet;
    int phase = kSendRequest;
    int state = kRunning;
    int error = kNoError;
    NetworkHandle network = -1;
    int targetKind = 0;  // 0 file, 1 memory
    std::optional<platform::WritableFile> file;
    // The caller's pointer variable: the memory block is stored through it, so the caller sees
    // each regrown block.
    void** memoryTarget = nullptr;
    std::uint32_t memoryCapacity = 0;
    // -1 until a Content-Length line is taken; received counts only body bytes.
    int total = -1;
    int received = 0;
    std::string fileName;
    std::string host;
    std::string target;
    std::string postBody;
    int port = 80;
    // What keeps a hostile reply bounded: header bytes so far, the rest of an over-long header
    // line being dropped, and when the server last sent anything.
    std::uint32_t headerBytes = 0;
    bool droppingLine = false;
    std::uint32_t lastHeard = 0;
    // Byte count of the last peek, so lastHeard moves only when more of a line has arrived.
    int lastPeeked = 0;
};

// count is the number of taken slots; the proxy and head settings are read when a download starts.
struct DownloadTable {
    std::array<TrackedPtr<HttpDownloadSlot>, kSlotCount> slots;
    int count = 0;
    HttpProxySettings proxy;
    bool head = false;
};

DownloadTable& Table()
{
    // Made on first use and shared by every function here.
    static DownloadTable table;
    return table;
}

HttpDownloadSlot* SlotAt(int slot)
{
    // Null both for an index outside the table and for an empty slot.
    if (slot < 0 || slot >= kSlotCount) {
        return nullptr;
    }
    return Table().slots[static_cast<std::size_t>(slot)].get();
}

void FreeMemoryTarget(HttpDownloadSlot& download)
{
    if (download.memoryTarget != nullptr) {
        // The block is freed and the caller's pointer set to null, so a failed memory download
        // leaves the caller nothing to free.
        FreeTracked(*download.memoryTarget);
        *download.memoryTarget = nullptr;
    }
    // The caller's pointer is not touched again: it may be gone by the time the slot closes.
    download.memoryTarget = nullptr;
    download.memoryCapacity = 0;
}

void FinishHttpDownload(HttpDownloadSlot& download, int state, int error)
{
    if (download.network != -1) {
        CloseNetWork(download.network);
        download.network = -1;
    }
    download.postBody.clear();
    download.postBody.shrink_to_fit();
    if (download.file.has_value()) {
        // The last bytes must reach the file for the download to count as done.
        if (!download.file->Close() && state == kDone && download.state == kRunning) {
            state = kFailed;
            error = kNoMemory;
        }
        download.file.reset();
    }
    if (download.state == kRunning) {
        download.state = state;
    }
    if (download.error == kNoError) {
        download.error = error;
    }
    // Only a completed download reaches kFinished; a failed one keeps the phase it failed in.
    download.phase = download.state == kDone ? kFinished : download.phase;
    if (download.state != kDone && download.targetKind == 1) {
        FreeMemoryTarget(download);
    }
}

// Gives the memory target room for at least `needed` bytes in all: false when it cannot.
bool GrowMemoryTarget(HttpDownloadSlot& download, std::uint64_t needed)
{
    if (needed <= download.memoryCapacity) {
        return true;
    }
    if (needed > kHttpLargestMemoryBody) {
        return false;
    }
    // Capacity at least doubles to keep regrowth rare: capacity 5000 with needed 9096 gives
    // max(9096, 10000) = 10000, capped at kHttpLargestMemoryBody; needed 1 from capacity 0 gives
    // 1.
    std::uint64_t capacity = std::max<std::uint64_t>(needed, static_cast<std::uint64_t>(download.memoryCapacity) * 2);
    capacity = std::min<std::uint64_t>(std::max<std::uint64_t>(capacity, 1), kHttpLargestMemoryBody);
    void* block = AllocTrackedFrom(static_cast<std::size_t>(capacity));
    if (block == nullptr) {
        return false;
    }
    void* old = *download.memoryTarget;
    if (old != nullptr && download.received > 0) {
        // Only the received body bytes are copied into the new block before the old one is freed.
        std::memcpy(block, old, static_cast<std::size_t>(download.received));
    }
    FreeTracked(old);
    *download.memoryTarget = block;
    download.memoryCapacity = static_cast<std::uint32_t>(capacity);
    return true;
}

enum class LineRead { None, Line, Failed };

// Takes one line (without its line feed) from the connection. A line longer than the room
// fails as a status line; as a header line it is dropped through its line feed.
LineRead ReadHttpLine(HttpDownloadSlot& download, std::string* line, bool statusLine)
{
    char peeked[kLongestLine];
    for (;;) {
        const int got = NetWorkRecvToPeek(download.network, peeked, kLongestLine);
        if (got <= 0) {
            return LineRead::None;
        }
        if (got != download.lastPeeked) {
            // A line that grows slowly is a server that is still talking.
            download.lastPeeked = got;
            download.lastHeard = platform::NowMilliseconds();
        }
        const void* feed = std::memchr(peeked, '\n', static_cast<std::size_t>(got));
        const int taken = feed != nullptr ? static_cast<int>(static_cast<const char*>(feed) - peeked) + 1 : got;
        // Bytes are counted before the size check, so an endless stream of header bytes is stopped
        // even while it is being dropped.
        download.headerBytes += static_cast<std::uint32_t>(taken);
        if (download.headerBytes > kLargestHeader) {
            FinishHttpDownload(download, kFailed, kBadStatus);
            return LineRead::Failed;
        }
        if (feed == nullptr && got < kLongestLine) {
            // The uncounted bytes will be peeked and counted again once their line ends.
            download.headerBytes -= static_cast<std::uint32_t>(taken);
            // A server that has closed will never end this line.
            if (GetNetWorkAcceptState(download.network) == 0) {
                FinishHttpDownload(download, kFailed, kConnectionLost);
                return LineRead::Failed;
            }
            return LineRead::None;
        }
        if (feed == nullptr && statusLine) {
            FinishHttpDownload(download, kFailed, kBadStatus);
            return LineRead::Failed;
        }
        NetWorkRecv(download.network, peeked, taken);
        download.lastPeeked = 0;
        if (feed == nullptr || download.droppingLine) {
            // The piece of an over-long header line goes; its end follows in a later piece.
            download.droppingLine = feed == nullptr;
            continue;
        }
        // A line feed while droppingLine was set ends the dropped line and clears the flag in the
        // branch above, so only the next line is returned.
        line->assign(peeked, static_cast<std::size_t>(taken - 1));
        return LineRead::Line;
    }
}

// The number after the first space, as the status line gives it; -1 when there is none.
int ParseNumberAfterSpace(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        return -1;
    }
    std::size_t at = space;
    while (at < line.size() && !(line[at] >= '0' && line[at] <= '9') && line[at] != '-') {
        ++at;
    }
    if (at == line.size()) {
        return -1;
    }
    const bool negative = line[at] == '-';
    if (negative) {
        ++at;
    }
    std::int64_t value = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = std::min<std::int64_t>(value * 10 + (line[at] - '0'), 0x7FFFFFFF);
        ++at;
    }
    return static_cast<int>(negative ? -value : value);
}

constexpr std::string_view kContentLength = "Content-Length:";
constexpr int kNotThatHeader = -2;
constexpr int kBadLength = -3;

// The size of a "Content-Length:" line: its value, kNotThatHeader for a line of another
// header (or without the space after the colon), kBadLength for a value that is not a plain
// number that fits.
int ParseContentLength(std::string_view line)
{
    if (line.substr(0, kContentLength.size()) != kContentLength) {
        return kNotThatHeader;
    }
    std::string_view value = line.substr(kContentLength.size());
    if (value.empty() || value.front() != ' ') {
        return kNotThatHeader;
    }
    if (!value.empty() && value.back() == '\r') {
        value.remove_suffix(1);
    }
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    while (!value.empty() && value.back() == ' ') {
        value.remove_suffix(1);
    }
    if (value.empty()) {
        return kBadLength;
    }
    std::int64_t size = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return kBadLength;
        }
        size = size * 10 + (c - '0');
        if (size > 0x7FFFFFFF) {
            return kBadLength;
        }
    }
    return static_cast<int>(size);
}

// Phase 0: the request, byte for byte as each method has it.
void SendRequest(HttpDownloadSlot& download)
{
    std::string request;
    if (download.method == kGet) {
        request = "GET " + download.target + " HTTP/1.0\r\nHost: " + download.host + ":" +
                  std::to_string(download.port) + "\r\nConnection: close\r\n\r\n";
    } else if (download.method == kPost) {
        request = "POST " + download.target + " HTTP/1.0\nHost: " + download.host + ":" +
                  std::to_string(download.port) + "\nContent-Length: " + std::to_string(download.postBody.size()) +
                  "\n\n";
    } else {
        request = "HEAD " + download.target + " HTTP/1.0\n\n";
    }
    // The phase moves to kStatusLine right after sending, so each download sends its request once;
    // a POST body follows the header block as a second send.
    NetWorkSend(download.network, request.data(), static_cast<int>(request.size()));
    if (download.method == kPost && !download.postBody.empty()) {
        NetWorkSend(download.network, download.postBody.data(), static_cast<int>(download.postBody.size()));
    }
    download.phase = kStatusLine;
}

// Phase 1: false when the step ends here.
bool ReadStatusLine(HttpDownloadSlot& download)
{
    std::string line;
    if (ReadHttpLine(download, &line, true) != LineRead::Line) {
        return false;
    }
    const int status = ParseNumberAfterSpace(line);
    if (status == 200) {
        download.phase = kHeaderLines;
        return true;
    }
    if (download.method == kGet) {
        AddLogFormat(SJIS_TEXT("接続に失敗しました (戻り値:%d)").c_str(), status);
    }
    FinishHttpDownload(download, kFailed, status == 404 ? kNotFound : kBadStatus);
    return false;
}

// Takes a "Content-Length:" value: false when the download failed over it.
bool TakeContentLength(HttpDownloadSlot& download, int size)
{
    // A second Content-Length with another value fails the download; the same value again is
    // ignored.
    if (size == kBadLength || (download.total >= 0 && size != download.total)) {
        FinishHttpDownload(download, kFailed, kBadStatus);
        return false;
    }
    if (download.total >= 0) {
        return true;  // the same size again changes nothing
    }
    download.total = size;
    // The block holds the whole body, and one byte at least so that an empty body has one.
    if (download.targetKind == 1 && download.method != kHead &&
        !GrowMemoryTarget(download, std::max<std::uint64_t>(static_cast<std::uint64_t>(size), 1))) {
        FinishHttpDownload(download, kFailed, kNoMemory);
        return false;
    }
    return true;
}

// Phase 2: one header line per step; false when the step ends here.
bool ReadHeaderLine(HttpDownloadSlot& download)
{
    std::string line;
    if (ReadHttpLine(download, &line, false) != LineRead::Line) {
        return false;
    }
    if (download.method == kHead) {
        // A HEAD download ends done only on a Content-Length line; any other line is skipped.
        const int size = ParseContentLength(line);
        if (size == kNotThatHeader) {
            return false;
        }
        if (TakeContentLength(download, size)) {
            FinishHttpDownload(download, kDone, kNoError);
        }
        return false;
    }
    if (line.find(':') != std::string::npos) {
        const int size = ParseContentLength(line);
        if (size != kNotThatHeader) {
            TakeContentLength(download, size);
        }
        return false;
    }
    download.phase = kBody;
    // A memory target of unknown size gets a 1-byte block before any body arrives.
    if (download.targetKind == 1 && download.total < 0 && !GrowMemoryTarget(download, 1)) {
        FinishHttpDownload(download, kFailed, kNoMemory);
        return false;
    }
    return true;
}

bool BodyComplete(const HttpDownloadSlot& download)
{
    // Never true while the size is unknown; such a body ends only when the connection closes.
    return download.total >= 0 && download.received >= download.total;
}

// Phase 3: reads what has come, at most kLargestStepRead bytes.
void ReadBody(HttpDownloadSlot& download)
{
    // Shared by every file download; each piece is written to its file before the next receive, so
    // nothing in it outlives one read.
    static std::array<unsigned char, kFileReadPiece> pieces[2];
    unsigned char* const piece = pieces[download.method == kPost ? 1 : 0].data();
    std::uint32_t taken = 0;
    for (;;) {
        if (BodyComplete(download)) {
            FinishHttpDownload(download, kDone, kNoError);
            return;
        }
        std::uint64_t room = download.total >= 0 ? static_cast<std::uint64_t>(download.total - download.received)
                                                  : 0x7FFFFFFFu - static_cast<std::uint64_t>(download.received);
        if (room == 0) {
            // A body without a size cannot pass what its counter holds.
            FinishHttpDownload(download, kFailed, kNoMemory);
            return;
        }
        unsigned char* into = piece;
        if (download.targetKind == 0) {
            room = std::min<std::uint64_t>(room, kFileReadPiece);
        } else {
            // If growth fails while some room is left, the read goes on into that room; the
            // download fails only once the block is full.
            if (download.total < 0 && download.memoryCapacity - static_cast<std::uint32_t>(download.received) < kFileReadPiece &&
                !GrowMemoryTarget(download, static_cast<std::uint64_t>(download.received) + kFileReadPiece)) {
                if (download.memoryCapacity == static_cast<std::uint32_t>(download.received)) {
                    FinishHttpDownload(download, kFailed, kNoMemory);
                    return;
                }
            }
            room = std::min<std::uint64_t>(room, download.memoryCapacity - static_cast<std::uint32_t>(download.received));
            // A memory target is read straight into the block, just past the bytes already
            // received.
            into = static_cast<unsigned char*>(*download.memoryTarget) + download.received;
        }
        room = std::min<std::uint64_t>(room, kLargestStepRead - taken);
        const int got = NetWorkRecv(download.network, into, static_cast<int>(room));
        // A negative receive means nothing could be read now; the step ends and the next one tries
        // again.
        if (got < 0) {
            return;
        }
        if (got == 0) {
            // Closed and drained: a body without a size is complete now.
            if (download.total < 0 && GetNetWorkAcceptState(download.network) == 0) {
                FinishHttpDownload(download, kDone, kNoError);
            }
            return;
        }
        download.lastHeard = platform::NowMilliseconds();
        if (download.targetKind == 0 && !download.file->Write(into, static_cast<std::uint64_t>(got))) {
            FinishHttpDownload(download, kFailed, kNoMemory);
            return;
        }
        download.received += got;
        taken += static_cast<std::uint32_t>(got);
        if (BodyComplete(download)) {
            FinishHttpDownload(download, kDone, kNoError);
            return;
        }
        // A POST reply of unknown size takes one receive per step.
        if (taken >= kLargestStepRead || (download.method == kPost && download.total < 0)) {
            return;
        }
    }
}

int StepHttpDownload(int slot)
{
    HttpDownloadSlot* download = SlotAt(slot);
    if (download == nullptr) {
        return -1;
    }
    if (download->state != kRunning) {
        return 0;
    }
    const int accept = GetNetWorkAcceptState(download->network);
    const int waiting = GetNetWorkDataLength(download->network);
    if (accept != 1 && waiting <= 0) {
        // Down with nothing left: only a body whose end nobody can tell is complete so, and
        // only after an orderly close (a broken connection may have cut it).
        if (download->phase == kBody && download->total < 0 && waiting == 0) {
            FinishHttpDownload(*download, kDone, kNoError);
        } else {
            FinishHttpDownload(*download, kFailed, kConnectionLost);
        }
        return 0;
    }
    if (download->phase == kSendRequest) {
        SendRequest(*download);
    }
    // When the status line is still incomplete or failed the step stops; when the phase is already
    // past it, the else branch carries on with headers and body.
    if (download->phase == kStatusLine && !ReadStatusLine(*download)) {
        // nothing more this step
    } else {
        while (download->state == kRunning && download->phase == kHeaderLines && ReadHeaderLine(*download)) {
        }
        if (download->state == kRunning && download->phase == kBody) {
            ReadBody(*download);
        }
    }
    // lastHeard moves whenever bytes arrive; a running download that has heard nothing for
    // kHttpSilenceLimitMilliseconds fails with kConnectionLost.
    if (download->state == kRunning &&
        platform::NowMilliseconds() - download->lastHeard >= kHttpSilenceLimitMilliseconds) {
        FinishHttpDownload(*download, kFailed, kConnectionLost);
    }
    return 0;
}

int FailStart(int slot, const std::string& message)
{
    DownloadTable& table = Table();
    HttpDownloadSlot* download = SlotAt(slot);
    if (!message.empty()) {
        OutputLogText(message);
    }
    if (download != nullptr) {
        if (download->network != -1) {
            CloseNetWork(download->network);
        }
        download->file.reset();
        table.slots[static_cast<std::size_t>(slot)].reset();
        table.count -= 1;
    }
    return -1;
}

// Connects to the URL's server: 0 with the slot's place filled, or -1 (logged).
int OpenHttpConnection(HttpDownloadSlot& download, const char* url)
{
    HttpRequestPlace place;
    if (BuildHttpRequestTarget(url, Table().proxy, &place) != 0) {
        return AddLogFormat(SJIS_TEXT("ＵＲＬ %s の解析に失敗しました\n").c_str(), url);
    }
    std::uint8_t address[4];
    if (GetHostAddress(place.host.c_str(), address) != 0) {
        return AddLogFormat(SJIS_TEXT("ダウンロード先ホスト %s が見つかりませんでした").c_str(), place.host.c_str());
    }
    // Raw mode and no-auto-close are set only for this connect and the previous values are
    // restored afterwards, so other connections keep their settings.
    const int raw = GetNetworkRawMode();
    const int noAutoClose = GetNetworkNoAutoClose();
    SetNetworkRawMode(1);
    SetNetworkNoAutoClose(1);
    const std::uint32_t packed = static_cast<std::uint32_t>(address[0]) | static_cast<std::uint32_t>(address[1]) << 8 |
                                 static_cast<std::uint32_t>(address[2]) << 16 |
                                 static_cast<std::uint32_t>(address[3]) << 24;
    const NetworkHandle handle = ConnectNetWork(packed, place.port);
    SetNetworkRawMode(raw);
    SetNetworkNoAutoClose(noAutoClose);
    if (handle == -1) {
        return AddLogFormat(SJIS_TEXT("ダウンロード先ホスト %s への接続に失敗しました").c_str(), place.host.c_str());
    }
    download.network = handle;
    download.host = place.host;
    download.target = place.target;
    download.fileName = place.fileName;
    download.port = place.port;
    return 0;
}

}  // namespace

int StartHttpDownloadImpl(const char* url, const void* fileTarget, void** memoryTarget,
                          const char* const* postParameters)
{
    if (fileTarget == nullptr && memoryTarget == nullptr) {
        return OutputLogText(SJIS_TEXT("保存先の指定が不正なためダウンロード出来ません\n"));
    }
    DownloadTable& table = Table();
    if (table.count >= kSlotCount) {
        return OutputLogText(
            SJIS_TEXT("同時にダウンロードしているファイルが限界に達していたためダウンロードを開始できませんでした\n"));
    }
    int slot = 0;
    // The lowest empty slot is chosen.
    while (table.slots[static_cast<std::size_t>(slot)] != nullptr) {
        ++slot;
    }
    TrackedPtr<HttpDownloadSlot> record = MakeTracked<HttpDownloadSlot>();
    if (record == nullptr) {
        return OutputLogText(SJIS_TEXT("ダウンロード処理用データ領域の確保に失敗しました\n"));
    }
    HttpDownloadSlot& download = *record;
    table.slots[static_cast<std::size_t>(slot)] = std::move(record);
    table.count += 1;

    if (url == nullptr || OpenHttpConnection(download, url) != 0) {
        return FailStart(slot, SJIS_TEXT("HTTP ホストへの接続に失敗しました\n"));
    }
    if (postParameters != nullptr && BuildPostBody(postParameters, &download.postBody) < 0) {
        return FailStart(slot, SJIS_TEXT("HTTP のパラメータ解析に失敗しました\n"));
    }
    // POST when a non-empty body was built, otherwise HEAD when head requests are on, otherwise
    // GET.
    download.method = !download.postBody.empty() ? kPost : (table.head ? kHead : kGet);
    download.phase = kSendRequest;
    download.received = 0;
    download.total = -1;
    download.state = kRunning;
    download.error = kNoError;
    download.lastHeard = platform::NowMilliseconds();
    if (memoryTarget != nullptr) {
        download.targetKind = 1;
        download.memoryTarget = memoryTarget;
        *memoryTarget = nullptr;
    } else {
        download.targetKind = 0;
        // The name comes from the server's URL: it may only name a file of this directory.
        if (IsSafeDownloadFileName(download.fileName)) {
            // An existing file of that name is deleted first, then the file is opened in NewOnly
            // mode.
            platform::DeleteFileAt(download.fileName);
            download.file = platform::WritableFile::Open(download.fileName, platform::WritableFile::Mode::NewOnly);
        }
        if (!download.file.has_value()) {
            AddLogFormat(SJIS_TEXT("ダウンロードしたファイルを保存するファイル %s を開けませんでした\n").c_str(),
                         download.fileName.c_str());
            return FailStart(slot, "");
        }
    }
    // One step at once sends the request; the slot index is the download's handle from then on.
    StepHttpDownload(slot);
    return slot;
}

int CloseHttpDownloadImpl(int slot)
{
    HttpDownloadSlot* download = SlotAt(slot);
    if (download == nullptr) {
        return -1;
    }
    FinishHttpDownload(*download, kDone, kNoError);
    Table().slots[static_cast<std::size_t>(slot)].reset();
    Table().count -= 1;
    return 0;
}

int GetHttpDownloadStateImpl(int slot)
{
    const HttpDownloadSlot* download = SlotAt(slot);
    // -1 for an empty slot, the same value kRunning has.
    return download != nullptr ? download->state : -1;
}

int GetHttpDownloadTotalSizeImpl(int slot)
{
    const HttpDownloadSlot* download = SlotAt(slot);
    return download != nullptr ? download->total : -1;
}

int GetHttpDownloadReceivedSizeImpl(int slot)
{
    const HttpDownloadSlot* download = SlotAt(slot);
    return download != nullptr ? download->received : -1;
}

int GetHttpDownloadErrorImpl(int slot)
{
    const HttpDownloadSlot* download = SlotAt(slot);
    return download != nullptr ? download->error : -1;
}

void SetHttpProxy(int use, const char* host, int port)
{
    HttpProxySettings& proxy = Table().proxy;
    proxy.use = use != 0;
    proxy.host = host != nullptr ? host : "";
    proxy.port = port;
}

void SetHttpHeadRequests(int head)
{
    Table().head = head != 0;
}

void StepEveryHttpDownload()
{
    DownloadTable& table = Table();
    int seen = 0;
    for (int slot = 0; slot < kSlotCount && seen < table.count; ++slot) {
        if (table.slots[static_cast<std::size_t>(slot)] != nullptr) {
            ++seen;
            StepHttpDownload(slot);
        }
    }
}

void CloseEveryHttpDownload()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CloseHttpDownloadImpl(slot);
    }
}

void ClearHttpDownloadSlots()
{
    CloseEveryHttpDownload();
    Table().count = 0;
}

int StartHttpDownload(const char* url, const void* fileTarget, void** memoryTarget, const char* const* postParameters)
{
    return CallLocked(StartHttpDownloadImpl, url, fileTarget, memoryTarget, postParameters);
}

int CloseHttpDownload(int slot)
{
    return CallLocked(CloseHttpDownloadImpl, slot);
}

int GetHttpDownloadState(int slot)
{
    return CallLocked(GetHttpDownloadStateImpl, slot);
}

int GetHttpDownloadTotalSize(int slot)
{
    return CallLocked(GetHttpDownloadTotalSizeImpl, slot);
}

int GetHttpDownloadReceivedSize(int slot)
{
    return CallLocked(GetHttpDownloadReceivedSizeImpl, slot);
}
