// Network start and end: no download slots exist yet; the sockets end through the driver.
#include "media/window/network_lifecycle.h"

#include "media/window/network_driver.h"

void ClearHttpDownloadState() {}

void RunNetworkPump() {}

void StepAllHttpDownloads() {}

void CloseAllHttpDownloads() {}

void TermNetwork()
{
    ActiveNetworkDriver().end();
}
