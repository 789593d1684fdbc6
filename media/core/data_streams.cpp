// File and memory data streams.
#include "media/core/data_streams.h"

#include <algorithm>
#include <cstring>

#include "media/core/file_access.h"
#include "media/core/tracked_ptr.h"

namespace {

MemoryStreamRecord* RecordOf(StreamHandle stream)
{
    // A memory stream's handle is the address of its record, as OpenMemoryStream returned it, so
    // only handles from OpenMemoryStream may reach the memory operations.
    return reinterpret_cast<MemoryStreamRecord*>(stream);
}

// The file-stream operations treat the handle as a FileHandle and go through the file-access table
// active at each call, so a table installed later applies to streams already open.
std::int64_t StreamTell(StreamHandle stream)
{
    return FileTell(static_cast<FileHandle>(stream));
}
int StreamSeek(StreamHandle stream, std::int64_t offset, int whence)
{
    return FileSeek(static_cast<FileHandle>(stream), offset, whence);
}
std::int64_t StreamRead(void* buffer, std::int64_t size, std::int64_t count, StreamHandle stream)
{
    return FileRead(buffer, size, count, static_cast<FileHandle>(stream));
}
int StreamEof(StreamHandle stream)
{
    return FileEof(static_cast<FileHandle>(stream));
}
int StreamIsIdle(StreamHandle stream)
{
    return FileIsIdle(static_cast<FileHandle>(stream));
}
int StreamClose(StreamHandle stream)
{
    return FileClose(static_cast<FileHandle>(stream));
}

struct InstalledTables {
    DataStreamTable file{};
    DataStreamTable memory{};
};

InstalledTables& Installed()
{
    // Built on first use from the built-in tables, so the Installed accessors give them even
    // before InstallDataStreamTables runs.
    static InstalledTables tables{FileStreamTable(), MemoryStreamTable()};
    return tables;
}

}  // namespace

MemoryStreamRecord* OpenMemoryStream(const void* data, std::uint64_t size)
{
    TrackedPtr<MemoryStreamRecord> record = MakeTracked<MemoryStreamRecord>();
    if (!record) {
        return nullptr;
    }
    *record = MemoryStreamRecord{static_cast<const unsigned char*>(data), size, 0, 0};
    // The caller owns the record from here until CloseMemoryStream.
    return record.release();
}

int CloseMemoryStream(StreamHandle stream)
{
    // Adopts the record so it is freed when this scope ends; the bytes it points at are untouched.
    TrackedPtr<MemoryStreamRecord> ended(RecordOf(stream));
    return 0;
}

std::int64_t MemoryStreamTell(StreamHandle stream)
{
    return static_cast<std::int64_t>(RecordOf(stream)->position);
}

int MemoryStreamSeek(StreamHandle stream, std::int64_t offset, int whence)
{
    MemoryStreamRecord* record = RecordOf(stream);
    const std::int64_t size = static_cast<std::int64_t>(record->size);
    std::int64_t base = 0;
    if (whence == 1) {
        base = static_cast<std::int64_t>(record->position);
    } else if (whence == 2) {
        base = size;
    }
    std::int64_t target = 0;
    // On overflow the target is taken as one end: from the end with offset INT64_MAX it becomes
    // size, and a negative overflow gives 0.
    if (__builtin_add_overflow(base, offset, &target)) {
        target = offset < 0 ? 0 : size;
    }
    // For example, position 10, whence 1 and offset -20 give target -10, which is clamped to 0.
    record->position = static_cast<std::uint64_t>(std::clamp<std::int64_t>(target, 0, size));
    record->endFlag = 0;
    return 0;
}

std::int64_t MemoryStreamRead(void* buffer, std::int64_t size, std::int64_t count, StreamHandle stream)
{
    MemoryStreamRecord* record = RecordOf(stream);
    if (size <= 0 || count <= 0) {
        return 0;
    }
    // Only a read at or past the end sets the end flag; a read that reaches the end exactly does
    // not, so eof stays 0 until one more read.
    if (record->position >= record->size) {
        record->endFlag = 1;
        return 0;
    }
    const std::uint64_t available = record->size - record->position;
    const std::uint64_t elementSize = static_cast<std::uint64_t>(size);
    std::uint64_t elements = static_cast<std::uint64_t>(count);
    // For example, size 16, position 6, element size 4 and count 3 leave 10 bytes available; 10/4
    // gives 2 elements, so 8 bytes are copied and 2 is returned.
    if (elements > available / elementSize) {
        elements = available / elementSize;
    }
    // With 3 bytes available and element size 4, no whole element fits: the 3 bytes are copied and
    // 1 is returned.
    const std::uint64_t bytes = elements > 0 ? elements * elementSize : available;
    std::memcpy(buffer, record->data + record->position, bytes);
    record->position += bytes;
    record->endFlag = 0;
    return elements > 0 ? static_cast<std::int64_t>(elements) : 1;
}

int MemoryStreamEof(StreamHandle stream)
{
    return static_cast<int>(RecordOf(stream)->endFlag);
}

int MemoryStreamIsIdle(StreamHandle /*stream*/)
{
    // Memory streams have no pending reads, so they are always idle.
    return 1;
}

const DataStreamTable& FileStreamTable()
{
    static const DataStreamTable table = {StreamTell, StreamSeek, StreamRead, StreamEof, StreamIsIdle, StreamClose};
    return table;
}

const DataStreamTable& MemoryStreamTable()
{
    static const DataStreamTable table = {MemoryStreamTell, MemoryStreamSeek,   MemoryStreamRead,
                                          MemoryStreamEof,  MemoryStreamIsIdle, CloseMemoryStream};
    return table;
}

void InstallDataStreamTables()
{
    // Copies the built-in tables again, so both installed tables are the built-in ones after this
    // call.
    Installed().file = FileStreamTable();
    Installed().memory = MemoryStreamTable();
}

const DataStreamTable& InstalledFileStreams()
{
    return Installed().file;
}

const DataStreamTable& InstalledMemoryStreams()
{
    return Installed().memory;
}
