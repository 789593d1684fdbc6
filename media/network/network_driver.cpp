// The installed network driver, and the driver that refuses every connection.
#include "media/network/network_driver.h"

namespace {

// The installed driver. While it is null, ActiveNetworkDriver falls back to the refusing driver,
// so callers never get a null table.
const NetworkDriver* g_networkDriver = nullptr;

// WSAENETDOWN: what the log shows for a refused operation.
constexpr int kNetworkDown = 10050;

}  // namespace

const NetworkDriver& RefusingNetworkDriver()
{
    // This table is built once, on first use. Every operation fails: look-ups, new sockets,
    // connects and accepts give -1, sends and receives give kNetworkBroken, and both error queries
    // report kNetworkDown.
    static const NetworkDriver driver = {
        "refuse",
        [](const char*, NetworkAddress*) { return -1; },
        [] { return -1; },
        [](int, const NetworkAddress&) { return -1; },
        [](int, const void*, std::int64_t) { return kNetworkBroken; },
        [](int, void*, std::int64_t, bool) { return kNetworkBroken; },
        [](int, NetworkAddress*) { return -1; },
        [](NetworkPoll* sockets, int count, int) {
            for (int i = 0; i < count; ++i) {
                // Each polled socket is marked as failed and counted as ready. WaitForSocket
                // therefore returns true at once instead of sleeping out its limit.
                sockets[i].ready = kNetworkError;
            }
            return count;
        },
        [](int) { return kNetworkDown; },
        [](int) {},
        [] { return kNetworkDown; },
        [] {},
    };
    return driver;
}

const NetworkDriver& ActiveNetworkDriver()
{
    return g_networkDriver != nullptr ? *g_networkDriver : RefusingNetworkDriver();
}

void InstallNetworkDriver(const NetworkDriver* driver)
{
    g_networkDriver = driver;
}
