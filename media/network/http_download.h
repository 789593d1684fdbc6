// HTTP/1.0 downloads into a new file in the current directory or into a tracked memory block,
// up to 100 at once, each advanced a little at every message-pump pass without ever waiting.
// The engine's download command starts and polls them through the public functions
// (network_api.h); every byte a server sends is untrusted. Callers hold the API lock.
#pragma once

#include <cstdint>

// Slot 0 to 99, or -1 (logged). See StartHttpDownload in network_api.h.
int StartHttpDownloadImpl(const char* url, const void* fileTarget, void** memoryTarget,
                          const char* const* postParameters);
// Ends a download (a running one counts as done) and frees its slot: 0, or -1 for a bad slot.
int CloseHttpDownloadImpl(int slot);
// -1 running (or a bad slot), 0 done, 2 failed.
int GetHttpDownloadStateImpl(int slot);
// The body size a "Content-Length:" header gave, -1 before (or without) one, or a bad slot.
int GetHttpDownloadTotalSizeImpl(int slot);
// Body bytes received so far, -1 for a bad slot.
int GetHttpDownloadReceivedSizeImpl(int slot);
// Why a failed download failed: -1 none, 0 a status other than 200 and 404 (or a reply that
// breaks the protocol), 1 status 404, 2 the body could not be kept, 3 the connection was lost
// or fell silent. -1 for a bad slot.
int GetHttpDownloadErrorImpl(int slot);

// Settings the program itself never changes: a proxy every later download is sent through
// (use 0: none; an empty host counts as none), and HEAD requests for later downloads without
// a body (they end once a "Content-Length:" line gives the size).
void SetHttpProxy(int use, const char* host, int port);
void SetHttpHeadRequests(int head);

// Bodies a memory target may hold; a larger one fails as memory that cannot be had.
inline constexpr std::uint32_t kHttpLargestMemoryBody = 256u * 1024 * 1024;
// Milliseconds without a byte from the server after which a download fails.
inline constexpr std::uint32_t kHttpSilenceLimitMilliseconds = 60000;

// The slots' share of the library's life: one step of every download in use (message pump),
// closing every download (library end), emptying the table (library start).
void StepEveryHttpDownload();
void CloseEveryHttpDownload();
void ClearHttpDownloadSlots();
