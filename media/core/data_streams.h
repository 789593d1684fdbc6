// Data streams: the six operations through which image, sound and movie readers take their
// input, over an opaque stream handle. File streams are files of the active file-access table;
// memory streams read a caller's image in memory (the engine's common path: it reads files
// whole and hands over the bytes).
#pragma once

#include <cstdint>

using StreamHandle = std::intptr_t;

struct DataStreamTable {
    std::int64_t (*tell)(StreamHandle stream);
    int (*seek)(StreamHandle stream, std::int64_t offset, int whence);  // 0 start, 1 current, 2 end
    std::int64_t (*read)(void* buffer, std::int64_t size, std::int64_t count, StreamHandle stream);
    int (*eof)(StreamHandle stream);
    int (*isIdle)(StreamHandle stream);
    int (*close)(StreamHandle stream);
};

// A stream over an image in memory; the image is not owned and must outlive the stream.
struct MemoryStreamRecord {
    const unsigned char* data;
    std::uint64_t size;
    std::uint64_t position;
    std::uint32_t endFlag;
};

// A new memory stream at position 0; null when its record cannot be allocated.
MemoryStreamRecord* OpenMemoryStream(const void* data, std::uint64_t size);
// Frees the record, not the image. 0.
int CloseMemoryStream(StreamHandle stream);
std::int64_t MemoryStreamTell(StreamHandle stream);
// The position becomes the target clamped to 0..size; the end flag is cleared. 0.
int MemoryStreamSeek(StreamHandle stream, std::int64_t offset, int whence);
// Whole elements copied. When less than one element is left, the bytes left are copied and 1
// is returned (readers of short trailing fields rely on it); at the end, 0 and the end flag.
// Nothing is copied for element size 0 or count 0.
std::int64_t MemoryStreamRead(void* buffer, std::int64_t size, std::int64_t count, StreamHandle stream);
int MemoryStreamEof(StreamHandle stream);
int MemoryStreamIsIdle(StreamHandle stream);

// The two built-in tables, and the library start's installation of them.
const DataStreamTable& FileStreamTable();
const DataStreamTable& MemoryStreamTable();
void InstallDataStreamTables();
const DataStreamTable& InstalledFileStreams();
const DataStreamTable& InstalledMemoryStreams();
