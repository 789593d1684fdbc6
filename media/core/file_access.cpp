// The active file-access table, its switch, and the data-file functions of media.h.
#include "media/core/file_access.h"

#include "media/core/api_lock.h"
#include "media/core/plain_files.h"

namespace {

// Until the library starts, plain files are active, so the data-file functions work at once;
// the start installs the set the no-archive flag selects.
struct FileAccessState {
    FileAccessTable active = PlainFileTable();
    bool noArchive = false;
};

FileAccessState& State()
{
    static FileAccessState state;
    return state;
}

const FileAccessTable& BuiltInSet(bool noArchive)
{
    // The flag picks one of the two built-in sets.
    return noArchive ? PlainFileTable() : ArchiveAwareFileTable();
}

bool SameOperations(const FileAccessTable& a, const FileAccessTable& b)
{
    // Compares eleven operations and leaves out isIdle, so a caller's table that differs only in
    // its idle test counts as the built-in set.
    return a.open == b.open && a.close == b.close && a.tell == b.tell && a.seek == b.seek &&
           a.read == b.read && a.eof == b.eof && a.changeDir == b.changeDir && a.getDir == b.getDir &&
           a.findFirst == b.findFirst && a.findNext == b.findNext && a.findClose == b.findClose;
}

}  // namespace

const FileAccessTable& PlainFileTable()
{
    static const FileAccessTable table = {
        PlainFileOpen,     PlainFileClose,     PlainFileTell,      PlainFileSeek,
        PlainFileRead,     PlainFileEof,       PlainFileIsIdle,    PlainFileChangeDir,
        PlainFileGetDir,   PlainFileFindFirst, PlainFileFindNext,  PlainFileFindClose,
    };
    return table;
}

int InstallFileAccessTable(const FileAccessTable* table)
{
    // The table is copied, so the caller's table need not outlive the call; null installs the set
    // that the current flag selects.
    State().active = table != nullptr ? *table : BuiltInSet(State().noArchive);
    return 0;
}

int SetUseArchiveImpl(int use)
{
    FileAccessState& state = State();
    const bool noArchive = use == 0;
    if (noArchive != state.noArchive) {
        // Checked against the set of the old flag: the active table is swapped only when that
        // built-in set was active, and a caller's table stays while only the flag changes.
        const bool wasDefault = SameOperations(state.active, BuiltInSet(state.noArchive));
        state.noArchive = noArchive;
        if (wasDefault) {
            state.active = BuiltInSet(noArchive);
        }
    }
    return 0;
}

bool IsDefaultFileAccessTable()
{
    return SameOperations(State().active, BuiltInSet(State().noArchive));
}

bool IsArchiveUseOff()
{
    return State().noArchive;
}

void ResetFileAccessTable()
{
    // Leaves archives wanted for the next start, while the plain set serves until then.
    State().noArchive = false;
    State().active = PlainFileTable();
}

const FileAccessTable& ActiveFileAccessTable()
{
    return State().active;
}

FileHandle FileOpen(const char* name, int readAhead, int unused, int async)
{
    // Every call dispatches through the table that is active at that moment.
    return State().active.open(name, readAhead, unused, async);
}

int FileClose(FileHandle file)
{
    return State().active.close(file);
}

std::int64_t FileTell(FileHandle file)
{
    return State().active.tell(file);
}

int FileSeek(FileHandle file, std::int64_t offset, int whence)
{
    return State().active.seek(file, offset, whence);
}

std::int64_t FileRead(void* buffer, std::int64_t size, std::int64_t count, FileHandle file)
{
    return State().active.read(buffer, size, count, file);
}

int FileEof(FileHandle file)
{
    return State().active.eof(file);
}

int FileIsIdle(FileHandle file)
{
    return State().active.isIdle(file);
}

int FileChangeDir(const char* path)
{
    return State().active.changeDir(path);
}

std::int64_t FileGetDir(std::string& out)
{
    return State().active.getDir(out);
}

FileHandle OpenDataFileImpl(const char* name, int async)
{
    // Data files open without read-ahead, with 1 for the value the built-in sets ignore, and any
    // non-zero async flag narrowed to 1.
    return FileOpen(name, 0, 1, async != 0 ? 1 : 0);
}

std::int64_t GetDataFileSizeImpl(const char* name)
{
    const FileHandle file = FileOpen(name, 0, 1, 0);
    if (file == 0) {
        return -1;
    }
    // The size is the position after a seek to the end; the file is opened only for this and
    // closed again.
    FileSeek(file, 0, 2);
    const std::int64_t size = FileTell(file);
    FileClose(file);
    return size;
}

std::int64_t ReadDataFileImpl(void* buffer, std::int64_t size, FileHandle file)
{
    // Reads one element of `size` bytes, so a plain file yields 1 or 0 and an archive member
    // yields its byte count.
    return FileRead(buffer, size, 1, file);
}

int CloseDataFileImpl(FileHandle file)
{
    return FileClose(file);
}

FileHandle OpenDataFile(const char* name, int async)
{
    // Each public data-file function runs its Impl under the API lock.
    return CallLocked(OpenDataFileImpl, name, async);
}

std::int64_t GetDataFileSize(const char* name)
{
    return CallLocked(GetDataFileSizeImpl, name);
}

std::int64_t ReadDataFile(void* buffer, std::int64_t size, FileHandle file)
{
    return CallLocked(ReadDataFileImpl, buffer, size, file);
}

int CloseDataFile(FileHandle file)
{
    return CallLocked(CloseDataFileImpl, file);
}

int SetUseArchive(int use)
{
    return CallLocked(SetUseArchiveImpl, use);
}
