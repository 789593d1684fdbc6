// The network's share of the library start and end and of every message-pump pass: the HTTP
// download slots and the connections under them.
#pragma once

// Clears the HTTP download slots (library start).
void ClearHttpDownloadState();
// Ends every running download, then the network (library end); both tolerate nothing started.
void CloseAllHttpDownloads();
void TermNetwork();
// The message pump's network share, once per pass: the socket events (with the close check) and
// one step of every HTTP download in use. Nothing while no connection or download exists.
void RunNetworkPump();
void StepAllHttpDownloads();
