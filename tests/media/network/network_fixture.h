// The network on scripted peers, a virtual clock and a log in a fresh folder, which is also the
// current directory (downloads are saved there). Every connection and download is ended after
// each test.
#pragma once

#include <string>

#include "media/core/log_fixture.h"
#include "media/network/http_download.h"
#include "media/network/network_driver.h"
#include "media/network/network_lifecycle.h"
#include "media/network/network_sockets.h"
#include "platform/text/sjis_text.h"
#include "tools/lib/scripted_network.h"

class NetworkFixture : public LogFixture {
protected:
    NetworkFixture() : savedDirectory_(platform::GetCurrentDirectoryPath().value_or(""))
    {
        platform::SetCurrentDirectoryPath(*platform::NativePathToWindows(folder_.Native()));
        scripted_network::Reset();
        scripted_network::UseClock(&clock_);
        InstallNetworkDriver(&scripted_network::Driver());
    }
    ~NetworkFixture() override
    {
        CloseAllHttpDownloads();
        TermNetwork();
        SetNetworkRawMode(0);
        SetNetworkNoAutoClose(0);
        SetHttpProxy(0, nullptr, 0);
        SetHttpHeadRequests(0);
        SetCloseMessagePostedQuery(nullptr);
        InstallNetworkDriver(nullptr);
        scripted_network::UseClock(nullptr);
        scripted_network::Reset();
        platform::SetCurrentDirectoryPath(savedDirectory_);
    }

    bool LogHas(const char* utf8) const
    {
        return LogBytes().find(platform::SjisLiteral(utf8)) != std::string::npos;
    }

    std::string savedDirectory_;
};
