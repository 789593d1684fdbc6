// Plain file set: direct reads, or reads through a file-access thread.
#include "media/core/plain_files.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "media/core/file_access_thread.h"
#include "media/core/log.h"
#include "media/core/tracked_ptr.h"
#include "platform/clock/calendar.h"
#include "platform/files/native_files.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"

namespace {

// Exactly one of `file` and `thread` is set once PlainFileOpen succeeds: `file` for direct reads,
// `thread` when read-ahead or async was asked for. `position` is the read position, kept here even
// for a threaded file. `size` is set only at open, so every read is clipped to the size the file
// had then.
struct PlainFileRecord {
    std::optional<platform::ReadOnlyFile> file;   // without thread
    std::unique_ptr<FileAccessThread> thread;     // with read-ahead or async
    bool readAhead = false;
    bool async = false;
    bool endOfFile = false;
    std::int64_t position = 0;
    std::uint64_t size = 0;
};

// The whole listing is taken when the search starts. `next` is the index of the next entry to hand
// out, so later changes to the directory are not seen.
struct FindRecord {
    std::vector<platform::DirectoryEntry> entries;
    std::size_t next = 0;
};

// Every live record: handles are looked up here before use.
std::unordered_set<PlainFileRecord*>& LiveFiles()
{
    // A handle is the record's address. Only addresses in this set are ever followed, so a closed
    // or foreign handle finds no record instead of a freed one.
    static std::unordered_set<PlainFileRecord*> files;
    return files;
}

std::unordered_set<FindRecord*>& LiveFinds()
{
    static std::unordered_set<FindRecord*> finds;
    return finds;
}

PlainFileRecord* FindRecordOf(FileHandle file)
{
    // The cast alone reads no memory; the record is dereferenced only after the set confirms it is
    // live.
    auto* record = reinterpret_cast<PlainFileRecord*>(file);
    return LiveFiles().count(record) != 0 ? record : nullptr;
}

// Takes a live record back from its handle and ends it.
void DeleteRecord(PlainFileRecord* record)
{
    // Erasing first makes the handle invalid before the record goes away. The TrackedPtr then owns
    // the record and frees it when this function returns.
    LiveFiles().erase(record);
    TrackedPtr<PlainFileRecord> ended(record);
}

DateTimeRecord ToDateTime(std::int64_t unixSeconds)
{
    const platform::LocalCalendarTime local = platform::ToLocalCalendarTime(unixSeconds);
    return DateTimeRecord{local.year, local.month, local.day, local.hour, local.minute, local.second};
}

// False for a name the record cannot hold; such entries are passed over.
bool FillFindRecord(const platform::DirectoryEntry& entry, FindFileRecord* out)
{
    // The length test comes before the null test, so over-long names are passed over even when no
    // record is asked for. `>=` keeps one byte for the terminator, which the memset below
    // provides.
    if (entry.name.size() >= sizeof(out->name)) {
        return false;
    }
    // With no output record, a name that fits only counts as found.
    if (out == nullptr) {
        return true;
    }
    std::memset(out, 0, sizeof(*out));
    std::memcpy(out->name, entry.name.data(), entry.name.size());
    out->directory = entry.info.isDirectory ? 1 : 0;
    // The 64-bit size is split into low and high 32-bit halves.
    out->sizeLow = static_cast<std::uint32_t>(entry.info.size);
    out->sizeHigh = static_cast<std::uint32_t>(entry.info.size >> 32);
    out->creationTime = ToDateTime(entry.info.creationTime);
    out->lastWriteTime = ToDateTime(entry.info.lastWriteTime);
    return true;
}

// Every entry tried is consumed, even a refused one. For example, with entries [too-long name,
// a.txt], the first call skips the long name, returns a.txt with `next` at 2, and the next call
// gives -1.
int NextFound(FindRecord* find, FindFileRecord* out)
{
    while (find->next < find->entries.size()) {
        if (FillFindRecord(find->entries[find->next++], out)) {
            return 0;
        }
    }
    return -1;
}

}  // namespace

// Returns 0 on any failure; the third parameter is ignored.
FileHandle PlainFileOpen(const char* name, int readAhead, int /*unused*/, int async)
{
    if (name == nullptr) {
        return 0;
    }
    const bool useThread = readAhead != 0 || async != 0;
    // The size is taken here even for a threaded file; a file that cannot even be sized is
    // refused before any thread starts.
    std::optional<platform::ReadOnlyFile> file = platform::ReadOnlyFile::Open(name);
    if (!file) {
        return 0;
    }
    TrackedPtr<PlainFileRecord> record = MakeTracked<PlainFileRecord>();
    if (!record) {
        return 0;
    }
    record->readAhead = readAhead != 0;
    record->async = async != 0;
    record->size = file->Size();
    if (!useThread) {
        record->file = std::move(file);
    } else {
        // The direct handle is closed before the thread starts; the thread is given the name, not
        // the open file.
        file.reset();
        // The result is read only when Start gives no thread, to pick the log message. Any result
        // other than the two named ones logs the general open failure.
        FileAccessThread::StartResult result = FileAccessThread::StartResult::Started;
        record->thread = FileAccessThread::Start(name, record->readAhead, &result);
        if (!record->thread) {
            // Frees the record before the failure is reported.
            record.reset();
            switch (result) {
            case FileAccessThread::StartResult::NoBufferMemory:
                OutputLogText(SJIS_TEXT("ファイル読み込みキャッシュ用メモリの確保に失敗しました\n"));
                break;
            case FileAccessThread::StartResult::NoThread:
                OutputLogText(SJIS_TEXT("ファイルアクセス専用スレッドの作成に失敗しました\n"));
                break;
            default:
                OutputLogText(SJIS_TEXT("ファイルのオープンに失敗しました\n"));
                break;
            }
            return 0;
        }
    }
    // Ownership moves from the TrackedPtr into the live set, and the record's address becomes the
    // handle.
    PlainFileRecord* live = record.release();
    LiveFiles().insert(live);
    return reinterpret_cast<FileHandle>(live);
}

int PlainFileClose(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    if (record == nullptr) {
        return -1;
    }
    DeleteRecord(record);  // joins the thread, closes the file
    return 0;
}

std::int64_t PlainFileTell(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    return record != nullptr ? record->position : -1;
}

int PlainFileSeek(FileHandle file, std::int64_t offset, int whence)
{
    PlainFileRecord* record = FindRecordOf(file);
    if (record == nullptr) {
        return -1;
    }
    // whence 1 counts from the current position, 2 from the size taken at open, and any other
    // value from the start. For example, with size 100, whence 2 and offset -10, the target is 90.
    std::int64_t base = 0;
    if (whence == 1) {
        base = record->position;
    } else if (whence == 2) {
        base = static_cast<std::int64_t>(record->size);
    }
    std::int64_t target = 0;
    // Past the end is allowed (a read there finds nothing); before the start is not.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        return -1;
    }
    if (record->thread) {
        // The thread is told the new position so its reads follow it; the seek does not wait for
        // the thread.
        record->thread->SendSeek(static_cast<std::uint64_t>(target));
    }
    record->position = target;
    // Any seek clears the end flag, even one to the end or past it.
    record->endOfFile = false;
    return 0;
}

std::int64_t PlainFileRead(void* buffer, std::int64_t size, std::int64_t count, FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    if (record == nullptr || size <= 0 || count <= 0 || buffer == nullptr) {
        return 0;
    }
    const std::uint64_t position = static_cast<std::uint64_t>(record->position);
    // A position at or past the end (after a seek there) reads nothing.
    if (position >= record->size) {
        record->endOfFile = true;
        return 0;
    }
    const std::uint64_t left = record->size - position;
    const std::uint64_t elementSize = static_cast<std::uint64_t>(size);
    std::uint64_t elements = static_cast<std::uint64_t>(count);
    // Only whole elements are read. For example, with size 100 at position 90, element size 4 and
    // count 5: 10 bytes are left, so 2 elements (8 bytes). With element size 16, no element fits,
    // the end flag is set and nothing is read.
    if (elements > left / elementSize) {
        elements = left / elementSize;
    }
    if (elements == 0) {
        record->endOfFile = true;
        return 0;
    }
    const std::uint64_t bytes = elements * elementSize;
    if (record->thread) {
        record->thread->SendRead(buffer, position, bytes);
        // An async read moves the position by the bytes requested and returns the requested count
        // before any byte arrives.
        if (record->async) {
            // The caller polls the idle test before it touches the buffer.
            record->position += static_cast<std::int64_t>(bytes);
            return static_cast<std::int64_t>(elements);
        }
        record->thread->WaitIdle();
        const std::uint64_t got = record->thread->LastBytesRead();
        record->position += static_cast<std::int64_t>(got);
        // A synchronous threaded read moves the position by the bytes actually read, but counts
        // only whole elements, so a partial element's bytes are passed over.
        return static_cast<std::int64_t>(got / elementSize);
    }
    const std::int64_t got = record->file->ReadAt(buffer, bytes, position);
    // A failed or empty direct read returns 0 without setting the end flag.
    if (got <= 0) {
        return 0;
    }
    record->position += got;
    return got / size;
}

std::uint64_t PlainFileReadAndWait(void* buffer, std::uint64_t bytes, FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    if (record == nullptr || buffer == nullptr || bytes == 0) {
        return 0;
    }
    const std::uint64_t position = static_cast<std::uint64_t>(record->position);
    if (position >= record->size) {
        record->endOfFile = true;
        return 0;
    }
    // Byte-grained, with no element size: the request is clipped to the bytes left from the
    // position to the size taken at open.
    const std::uint64_t wanted = std::min(bytes, record->size - position);
    std::uint64_t got = 0;
    if (record->thread) {
        record->thread->SendRead(buffer, position, wanted);
        record->thread->WaitIdle();
        got = record->thread->LastBytesRead();
    } else {
        const std::int64_t read = record->file->ReadAt(buffer, wanted, position);
        got = read > 0 ? static_cast<std::uint64_t>(read) : 0;
    }
    record->position += static_cast<std::int64_t>(got);
    return got;
}

std::int64_t PlainFileSize(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    return record != nullptr ? static_cast<std::int64_t>(record->size) : -1;
}

int PlainFileEof(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    // -1 means the end was reached; an unknown handle gives 0.
    return record != nullptr && record->endOfFile ? -1 : 0;
}

int PlainFileIsIdle(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    // A direct file, or an unknown handle, counts as idle, since no read is ever pending for it.
    if (record == nullptr || !record->thread) {
        return 1;
    }
    return record->thread->IsIdle() ? 1 : 0;
}

int PlainFileChangeDir(const char* path)
{
    return path != nullptr && platform::SetCurrentDirectoryPath(path) ? 1 : 0;
}

std::int64_t PlainFileGetDir(std::string& out)
{
    std::optional<std::string> current = platform::GetCurrentDirectoryPath();
    // When the directory cannot be read, `out` is emptied and 0 is returned.
    out = current.value_or(std::string());
    return static_cast<std::int64_t>(out.size());
}

FindHandle PlainFileFindFirst(const char* pattern, FindFileRecord* out)
{
    if (pattern == nullptr) {
        return -1;
    }
    // Returns -1 when the pattern is null, the listing fails, or no entry fits. On success, the
    // first entry is already in `out`.
    std::optional<std::vector<platform::DirectoryEntry>> entries = platform::FindFiles(pattern);
    if (!entries) {
        return -1;
    }
    // Made with new rather than on the tracked heap, so PlainFileFindClose frees it with delete.
    auto find = std::make_unique<FindRecord>();
    find->entries = std::move(*entries);
    if (NextFound(find.get(), out) != 0) {
        return -1;
    }
    FindRecord* raw = find.release();
    LiveFinds().insert(raw);
    return reinterpret_cast<FindHandle>(raw);
}

int PlainFileFindNext(FindHandle find, FindFileRecord* out)
{
    auto* record = reinterpret_cast<FindRecord*>(find);
    if (LiveFinds().count(record) == 0) {
        return -1;
    }
    return NextFound(record, out);
}

int PlainFileFindClose(FindHandle find)
{
    auto* record = reinterpret_cast<FindRecord*>(find);
    // Only a record still in the set is deleted, so closing the same handle twice gives -1 the
    // second time.
    if (LiveFinds().erase(record) == 0) {
        return -1;
    }
    delete record;
    return 0;
}

void ClosePlainFileThreads()
{
    // The records are gathered first because DeleteRecord erases from the set; erasing while
    // looping over the set would invalidate the loop.
    std::vector<PlainFileRecord*> threaded;
    for (PlainFileRecord* record : LiveFiles()) {
        if (record->thread) {
            threaded.push_back(record);
        }
    }
    for (PlainFileRecord* record : threaded) {
        DeleteRecord(record);
    }
}

std::size_t OpenPlainFileCount()
{
    return LiveFiles().size();
}

// This and the three test helpers below do nothing, or return 0, for a file without a thread or an
// unknown handle.
std::uint64_t PlainFileDirectReads(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    return record != nullptr && record->thread ? record->thread->DirectReadCount() : 0;
}

void PlainFileWaitUntilSettled(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    if (record != nullptr && record->thread) {
        record->thread->WaitUntilSettled();
    }
}

void PlainFileHoldCommands(FileHandle file, platform::ManualResetEvent* gate)
{
    PlainFileRecord* record = FindRecordOf(file);
    if (record != nullptr && record->thread) {
        record->thread->HoldCommandsUntil(gate);
    }
}

void PlainFileWaitIdle(FileHandle file)
{
    PlainFileRecord* record = FindRecordOf(file);
    if (record != nullptr && record->thread) {
        record->thread->WaitIdle();
    }
}
