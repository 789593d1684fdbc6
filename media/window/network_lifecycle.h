// The network's share of the library start and end. Until sockets and downloads are built
// these are stand-ins that have nothing to clear or end.
#pragma once

// Clears the HTTP download slots (library start).
void ClearHttpDownloadState();
// Ends every running download, then the network (library end); both tolerate nothing started.
void CloseAllHttpDownloads();
void TermNetwork();
