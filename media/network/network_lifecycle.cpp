// The network's share of the library's start, end and message pump.
#include "media/network/network_lifecycle.h"

#include "media/network/http_download.h"
#include "media/network/network_sockets.h"

void ClearHttpDownloadState()
{
    ClearHttpDownloadSlots();
}

void RunNetworkPump()
{
    ProcessNetworkMessages(1);
}

void StepAllHttpDownloads()
{
    StepEveryHttpDownload();
}

void CloseAllHttpDownloads()
{
    CloseEveryHttpDownload();
}

void TermNetwork()
{
    EndNetworkConnections();
}
