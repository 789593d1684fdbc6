// The public functions of the network: HTTP downloads, which the message pump steps once per
// pass.
#pragma once

// HTTP downloads (slots 0 to 99). A non-null fileTarget writes the body into a file named after
// the URL in the current directory; memoryTarget receives a tracked block holding the body;
// postParameters is a null-terminated list of "name=value" texts, or null for a GET request.
int StartHttpDownload(const char* url, const void* fileTarget, void** memoryTarget,
                      const char* const* postParameters);
int CloseHttpDownload(int slot);
int GetHttpDownloadState(int slot);          // -1 running, 0 done, 2 failed
int GetHttpDownloadTotalSize(int slot);
int GetHttpDownloadReceivedSize(int slot);
