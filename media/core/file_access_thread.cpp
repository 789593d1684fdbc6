// File-access thread: one per threaded plain file.
#include "media/core/file_access_thread.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/files/native_files.h"

struct FileAccessThread::OpenFile {
    std::optional<platform::ReadOnlyFile> file;
};

std::unique_ptr<FileAccessThread> FileAccessThread::Start(std::string_view windowsPath, bool readAhead,
                                                          StartResult* result)
{
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<FileAccessThread> self(new FileAccessThread());
    self->readAhead_ = readAhead;
    self->file_ = std::make_unique<OpenFile>();
    if (readAhead) {
        // Only read-ahead files get the 128 KB buffer; without read-ahead the thread never calls
        // FillReadAhead.
        self->buffer_ = TrackedBuffer::Allocate(kReadAheadBytes);
        if (!self->buffer_) {
            *result = StartResult::NoBufferMemory;
            return nullptr;
        }
    }
    // The open is the first command: done stays off until the thread has tried it.
    self->done_.Reset();
    try {
        // The path is copied into the thread's argument, because the view is not kept past Start.
        self->thread_ = std::thread(&FileAccessThread::Run, self.get(), std::string(windowsPath));
    } catch (const std::system_error&) {
        self->done_.Set();
        *result = StartResult::NoThread;
        return nullptr;  // the destructor frees the buffer
    }
    // running_ is on from here, so the destructor's Exit sends the exit command and joins.
    self->running_ = true;
    // Blocks until Run has tried the open and set done, whether or not the open succeeded.
    self->done_.Wait();
    if (self->openFailed_) {
        self->thread_.join();  // the thread has already left its loop
        self->running_ = false;
        *result = StartResult::OpenFailed;
        return nullptr;
    }
    *result = StartResult::Started;
    return self;
}

FileAccessThread::~FileAccessThread()
{
    Exit();  // the thread is gone before the buffer it reads into
}

void FileAccessThread::Send(Command command)
{
    // Waiting for done keeps at most one command outstanding; done is reset before the command
    // event, so IsIdle turns false before the thread can finish the command.
    done_.Wait();
    command_ = command;
    done_.Reset();
    commandEvent_.Set();
}

void FileAccessThread::SendRead(void* destination, std::uint64_t position, std::uint64_t size)
{
    // Waits before writing the read fields, because the thread may still be reading them for the
    // previous command.
    done_.Wait();
    destination_ = static_cast<unsigned char*>(destination);
    readPosition_ = position;
    readSize_ = size;
    bytesRead_ = 0;
    Send(Command::Read);
}

void FileAccessThread::SendSeek(std::uint64_t position)
{
    done_.Wait();
    seekPosition_ = position;
    Send(Command::Seek);
}

void FileAccessThread::Exit()
{
    // A thread that never started, or was already joined, has nothing to end.
    if (!running_) {
        return;
    }
    Send(Command::Exit);
    // The thread sets done just before it returns from Run, so the join follows at once.
    done_.Wait();
    thread_.join();
    running_ = false;
}

bool FileAccessThread::FillReadAhead()
{
    // There is nothing to fill without an open file, after a fill found nothing, or with the
    // buffer full.
    if (!file_->file || readAheadAtEnd_ || readAheadFill_ >= kReadAheadBytes) {
        return false;
    }
    // Appends after the bytes already held: the buffer holds readAheadFill_ bytes of the file,
    // starting at readAheadPosition_.
    const std::int64_t got = file_->file->ReadAt(buffer_.data() + readAheadFill_, kReadAheadBytes - readAheadFill_,
                                                 readAheadPosition_ + readAheadFill_);
    if (got <= 0) {
        readAheadAtEnd_ = true;  // a failed fill adds nothing; the next read goes to the device
        return false;
    }
    readAheadFill_ += static_cast<std::uint64_t>(got);
    return true;
}

void FileAccessThread::ServeRead()
{
    unsigned char* destination = destination_;
    std::uint64_t position = readPosition_;
    std::uint64_t size = readSize_;
    std::uint64_t delivered = 0;
    // The buffer serves only a read that starts exactly at its window: with a window at 1000
    // holding 4096 bytes, a read of 6000 at 1000 takes 4096 from the buffer and 1904 from the
    // device at 5096.
    if (readAhead_ && position == readAheadPosition_ && readAheadFill_ > 0) {
        const std::uint64_t n = std::min(size, readAheadFill_);
        std::memcpy(destination, buffer_.data(), n);
        destination += n;
        position += n;
        readAheadPosition_ += n;
        size -= n;
        readAheadFill_ -= n;
        // The remaining bytes move to the buffer's front, so the buffer still starts at
        // readAheadPosition_.
        std::memmove(buffer_.data(), buffer_.data() + n, readAheadFill_);
        delivered += n;
    }
    if (size > 0) {
        const std::int64_t got = file_->file->ReadAt(destination, size, position);
        ++directReads_;
        // A failed read counts as 0 bytes delivered.
        const std::uint64_t read = got > 0 ? static_cast<std::uint64_t>(got) : 0;
        delivered += read;
        if (readAhead_) {
            // After a device read the window restarts empty just past what it returned (5096 +
            // 1904 = 7000 in the example above), and fills are allowed again.
            readAheadPosition_ = position + read;
            readAheadFill_ = 0;
            readAheadAtEnd_ = false;
        }
    }
    bytesRead_ = delivered;
}

void FileAccessThread::Run(std::string windowsPath)
{
    file_->file = platform::ReadOnlyFile::Open(windowsPath);
    if (!file_->file) {
        openFailed_ = true;
        done_.Set();
        return;
    }
    // Signals the successful open to Start.
    done_.Set();
    for (;;) {
        // While no command waits, the thread keeps filling the buffer; each fill is one ReadAt, so
        // a command is noticed between fills.
        if (readAhead_ && !commandEvent_.IsSet() && FillReadAhead()) {
            continue;
        }
        // Settled means the thread is about to sleep with nothing more it can prefetch.
        settled_.Set();
        commandEvent_.Wait();
        // Reset before done goes on, so a caller that saw done and then waits for settled
        // waits for this command's aftermath, not an earlier state.
        settled_.Reset();
        commandEvent_.Reset();
        // Test hold: the command has been taken but is not served until the gate is set, so done
        // stays off.
        if (platform::ManualResetEvent* gate = gate_.load()) {
            gate->Wait();
        }
        switch (command_) {
        case Command::Read:
            ServeRead();
            break;
        case Command::Seek:
            if (readAhead_) {
                // A seek only moves the read-ahead window; reads carry their own position, so
                // without read-ahead a seek does nothing.
                readAheadPosition_ = seekPosition_;
                readAheadFill_ = 0;
                readAheadAtEnd_ = false;
            }
            break;
        case Command::Exit:
            // The file is closed on the thread before done goes on.
            file_->file.reset();
            done_.Set();
            return;
        }
        done_.Set();
    }
}
