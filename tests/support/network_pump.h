// The tests' turn of the message pump's network share, for the tests that drive the network
// without a window: one pass of it (the socket events, then a step of every HTTP download), then
// the other threads their turn (a server thread on 127.0.0.1 answers between passes).
#pragma once

#include <thread>

#include "media/network/network_lifecycle.h"

namespace testing_support {

inline void PumpTheNetworkOnce()
{
    RunNetworkPump();
    StepAllHttpDownloads();
    std::this_thread::yield();
}

}  // namespace testing_support
