// The thread that serves one plain file opened with read-ahead or asynchronous reads: it owns
// its own open file, takes one command at a time from the opener (read, seek, exit) and, with
// read-ahead, keeps a 128 KB buffer filled with the bytes that follow the last read while it
// has nothing else to do. Opener and thread hand over through two manual-reset events, so at
// most one command is outstanding. Used by the plain file set; the thread never takes the API
// lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "media/core/tracked_ptr.h"
#include "platform/sync/sync.h"

class FileAccessThread {
public:
    static constexpr std::uint64_t kReadAheadBytes = 131072;

    enum class StartResult { Started, NoBufferMemory, NoThread, OpenFailed };

    // Starts the thread and has it open the file; on any failure nothing is left running.
    static std::unique_ptr<FileAccessThread> Start(std::string_view windowsPath, bool readAhead,
                                                   StartResult* result);

    // Sends the exit command and joins the thread.
    ~FileAccessThread();
    FileAccessThread(const FileAccessThread&) = delete;
    FileAccessThread& operator=(const FileAccessThread&) = delete;

    // Hands a read of `size` bytes at `position` into `destination` to the thread and returns;
    // the destination must stay valid until the thread is idle again.
    void SendRead(void* destination, std::uint64_t position, std::uint64_t size);
    // Moves the read-ahead window to `position` (the buffer restarts empty there).
    void SendSeek(std::uint64_t position);
    // Ends the thread: closes its file and joins it. Called twice, the second does nothing.
    void Exit();

    // True while no command is pending.
    bool IsIdle() const { return done_.IsSet(); }
    void WaitIdle() { done_.Wait(); }
    // Bytes the last read delivered; valid once idle.
    std::uint64_t LastBytesRead() const { return bytesRead_; }

    // For tests: how many read commands the buffer could not serve whole (so the device was
    // read for them), and a wait until the read-ahead buffer is as full as the file allows and
    // the thread sleeps.
    std::uint64_t DirectReadCount() const { return directReads_.load(); }
    void WaitUntilSettled() { settled_.Wait(); }
    // For tests: the thread holds each command it takes until `gate` is set (null: no hold).
    void HoldCommandsUntil(platform::ManualResetEvent* gate) { gate_ = gate; }

private:
    enum class Command { Read, Seek, Exit };

    FileAccessThread() = default;
    void Send(Command command);
    void Run(std::string windowsPath);
    void ServeRead();
    bool FillReadAhead();

    // Set by the opener before the command event, read by the thread after it.
    Command command_ = Command::Exit;
    unsigned char* destination_ = nullptr;
    std::uint64_t readPosition_ = 0;
    std::uint64_t readSize_ = 0;
    std::uint64_t seekPosition_ = 0;
    std::uint64_t bytesRead_ = 0;
    bool openFailed_ = false;

    bool readAhead_ = false;
    TrackedBuffer buffer_;  // read-ahead bytes, allocated and freed on the opener's side
    std::uint64_t readAheadPosition_ = 0;
    std::uint64_t readAheadFill_ = 0;
    bool readAheadAtEnd_ = false;  // the last fill found nothing more (end of file or error)

    struct OpenFile;
    std::unique_ptr<OpenFile> file_;

    platform::ManualResetEvent commandEvent_{false};
    platform::ManualResetEvent done_{true};
    platform::ManualResetEvent settled_{false};
    std::atomic<std::uint64_t> directReads_{0};
    std::atomic<platform::ManualResetEvent*> gate_{nullptr};
    std::thread thread_;
    bool running_ = false;
};
