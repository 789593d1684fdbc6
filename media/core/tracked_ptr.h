// Ownership over the tracked heap: an owning pointer for one record and an owning byte buffer
// with its size, so that no path of the file, archive and stream code frees a block by hand.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "media/core/tracked_memory.h"

// The place that makes a tracked block. The helpers below take it as a default argument of
// the compiler's file and line builtins, which name the caller's place (both compilers we
// build with have them; not every standard library we meet has std::source_location yet).
struct TrackedSource {
    const char* file;
    int line;
};

// The tag a tracked block gets for the place that made it: the source file's name without its
// folders (the heap keeps the last 15 characters of it).
constexpr const char* TrackedSourceTag(const TrackedSource& where)
{
    const char* name = where.file;
    const char* base = name;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') {
            base = c + 1;
        }
    }
    return base;
}

// AllocTracked and AllocTrackedZeroed with the caller's file and line as the block's tag, so a
// leak dump names the place that allocated, not a helper in between.
inline void* AllocTrackedFrom(std::size_t size, TrackedSource where = {__builtin_FILE(), __builtin_LINE()})
{
    return AllocTracked(size, TrackedSourceTag(where), where.line);
}
inline void* AllocTrackedZeroedFrom(std::size_t size, TrackedSource where = {__builtin_FILE(), __builtin_LINE()})
{
    return AllocTrackedZeroed(size, TrackedSourceTag(where), where.line);
}

template <class T>
struct TrackedDeleter {
    void operator()(T* object) const
    {
        object->~T();
        FreeTracked(object);
    }
};

// One object on the tracked heap, destroyed and freed when the pointer lets go of it.
template <class T>
using TrackedPtr = std::unique_ptr<T, TrackedDeleter<T>>;

// A value-initialised T on the tracked heap, tagged with the caller's place; null when the heap
// refuses.
template <class T>
TrackedPtr<T> MakeTracked(TrackedSource where = {__builtin_FILE(), __builtin_LINE()})
{
    void* memory = AllocTrackedFrom(sizeof(T), where);
    if (memory == nullptr) {
        return nullptr;
    }
    return TrackedPtr<T>(new (memory) T());
}

// Bytes on the tracked heap with their size; freed when the buffer goes. Moves, never copies.
class TrackedBuffer {
public:
    TrackedBuffer() = default;

    // `size` bytes tagged with the caller's place; an empty buffer (false) when the heap refuses.
    static TrackedBuffer Allocate(std::size_t size, TrackedSource where = {__builtin_FILE(), __builtin_LINE()})
    {
        TrackedBuffer buffer;
        buffer.data_ = static_cast<unsigned char*>(AllocTrackedFrom(size, where));
        buffer.size_ = buffer.data_ != nullptr ? size : 0;
        return buffer;
    }

    TrackedBuffer(TrackedBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    TrackedBuffer& operator=(TrackedBuffer&& other) noexcept
    {
        if (this != &other) {
            Reset();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    TrackedBuffer(const TrackedBuffer&) = delete;
    TrackedBuffer& operator=(const TrackedBuffer&) = delete;
    ~TrackedBuffer() { Reset(); }

    // Frees the bytes now; the buffer is empty afterwards.
    void Reset()
    {
        FreeTracked(data_);
        data_ = nullptr;
        size_ = 0;
    }

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};
