// The installed network driver, and the driver that refuses every connection.
#include "media/window/network_driver.h"

namespace {

const NetworkDriver* g_networkDriver = nullptr;

int RefuseLookUp(const char* /*host*/, NetworkAddress* /*address*/)
{
    return -1;
}

int RefuseConnect(const NetworkAddress& /*address*/)
{
    return -1;
}

std::int64_t RefuseSend(int /*connection*/, const void* /*bytes*/, std::int64_t /*size*/)
{
    return -1;
}

std::int64_t RefuseReceive(int /*connection*/, void* /*bytes*/, std::int64_t /*size*/)
{
    return -1;
}

void CloseNothing(int /*connection*/) {}

void EndNothing() {}

}  // namespace

const NetworkDriver& RefusingNetworkDriver()
{
    static const NetworkDriver driver = {
        "refuse", RefuseLookUp, RefuseConnect, RefuseSend, RefuseReceive, CloseNothing, EndNothing,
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
