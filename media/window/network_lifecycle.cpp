// Stand-in network start and end: no downloads or sockets exist yet.
#include "media/window/network_lifecycle.h"

void ClearHttpDownloadState() {}

void CloseAllHttpDownloads() {}

void TermNetwork() {}
