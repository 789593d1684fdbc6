// A download test's world: a fresh session, a start directory of its own (the current
// directory), a virtual clock, the machine's sockets towards servers on 127.0.0.1 only, the
// boxes recorded, and the download record of the live cycle with its links.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "engine/data/variable_store.h"
#include "engine/game/downloads/download_state.h"
#include "engine/game/downloads/download_work_folder.h"
#include "engine/game/game_session.h"
#include "media/network/http_download.h"
#include "media/network/network_driver.h"
#include "media/network/network_lifecycle.h"
#include "platform/clock/clock.h"
#include "platform/paths/windows_paths.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/network_pump.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/loopback_http_server.h"

namespace testing_support {

class DownloadFixture : public testing::Test, protected FreshGameSession {
protected:
    DownloadFixture()
        : clock_(platform::VirtualClock::AtMilliseconds(50000)),
          installedClock_(clock_),
          savedDirectory_(platform::GetCurrentDirectoryPath().value_or(""))
    {
        std::filesystem::create_directories(StartNative());
        start_ = *platform::NativePathToWindows(StartNative());
        platform::SetCurrentDirectoryPath(start_);
        InstallNetworkDriver(&SocketNetworkDriver());
    }
    ~DownloadFixture() override
    {
        CloseAllHttpDownloads();
        TermNetwork();
        InstallNetworkDriver(nullptr);
        work_.Remove();
        platform::SetCurrentDirectoryPath(savedDirectory_);
    }

    std::string StartNative() const { return (root_.Path() / "start").string(); }
    std::filesystem::path StartPath() const { return root_.Path() / "start"; }
    DownloadState& Download() { return GetDownloadState(); }
    DownloadLinks Links() { return DownloadLinks{GetVariableStore(), start_, work_}; }

    static std::string Url(const loopback_server::Server& server, const std::string& path)
    {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    }

    // Starts a download as the command does; the current directory must be as it was.
    bool Start(const std::string& url, const std::string& folder, bool deleteAfter = false, std::int32_t result = 0)
    {
        const bool started = DownloadFile(Download(), Links(), url, folder, deleteAfter, result);
        EXPECT_EQ(platform::GetCurrentDirectoryPath().value_or(""), start_);
        return started;
    }
    void Poll()
    {
        PollDownload(Download(), Links());
        EXPECT_EQ(platform::GetCurrentDirectoryPath().value_or(""), start_);
    }
    // The library's pump passes until the library's slot ends (the server thread's answer),
    // without the game's poll.
    void PumpUntilTheLibraryEnds()
    {
        EXPECT_TRUE(WaitUntil(
            "the library's download to end", [&] { return GetHttpDownloadState(Download().slot) != -1; },
            PumpTheNetworkOnce));
    }
    // Frames until the download is no longer busy.
    void RunToEnd()
    {
        EXPECT_TRUE(WaitUntil("the download to end", [&] { return Download().busy == 0; }, [&] {
            PumpTheNetworkOnce();
            Poll();
        }));
    }

    // Names (relative, with "/") of every file and folder under `folder`, work folders left out
    // unless asked for.
    static std::set<std::string> Tree(const std::filesystem::path& folder, bool withWorkFolders = false)
    {
        std::set<std::string> names;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::string relative = std::filesystem::relative(it->path(), folder).generic_string();
            if (!withWorkFolders && relative.rfind("~download.", 0) == 0) {
                continue;
            }
            names.insert(relative);
        }
        return names;
    }
    // True when the work folder holds nothing (or there is none).
    bool WorkFolderEmpty() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(StartPath())) {
            if (entry.path().filename().string().rfind("~download.", 0) == 0 &&
                !std::filesystem::is_empty(entry.path())) {
                return false;
            }
        }
        return true;
    }
    std::int32_t SystemVariable(int n) { return GetVariableStore().GetVariable(9000000 + n); }

    TempFolder root_;
    platform::VirtualClock clock_;
    platform::ScopedClock installedClock_;
    std::string savedDirectory_;
    std::string start_;
    MessageRecorder boxes_;
    DownloadWorkFolder work_;
};

}  // namespace testing_support
