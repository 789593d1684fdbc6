// The driver tables of each service by name.
#include "media/library/driver_choice.h"

#include <array>
#include <optional>
#include <span>

#include "media/display/drivers/headless_output.h"
#include "media/display/drivers/sdl_output.h"
#include "media/sound/headless_sound_devices.h"
#include "media/sound/sdl_sound_device.h"
#include "media/window/headless_window.h"
#include "media/window/sdl_window.h"
#include "platform/system/environment.h"

namespace {

// A video entry names the window driver and the display output together, so the two are always
// chosen as a pair.
struct VideoDriver {
    const char* name;
    const WindowDriver& (*window)();
    const DisplayOutput& (*display)();
};
struct AudioDriver {
    const char* name;
    const SoundDevice& (*device)();
};
struct NetworkChoice {
    const char* name;
    const NetworkDriver& (*driver)();
};

// The headless driver of each service: what an unknown name gets, whatever the default is.
constexpr VideoDriver kHeadlessVideo{"headless", HeadlessWindowDriver, HeadlessDisplayOutput};
// Each fallback is also a list entry, so it can be asked for by name.
constexpr AudioDriver kHeadlessAudio{"null", NullSoundDevice};
constexpr NetworkChoice kHeadlessNetwork{"refuse", RefusingNetworkDriver};

// Each list holds the program's default first, so a real driver becomes the default by being
// named at the front.
constexpr std::array kVideoDrivers = {
    VideoDriver{"sdl", SdlWindowDriver, SdlDisplayOutput},
    kHeadlessVideo,
};
// The memory device is reached only by its name, never as the default or the fallback.
constexpr std::array kAudioDrivers = {
    AudioDriver{"sdl", SdlSoundDevice},
    kHeadlessAudio,
    AudioDriver{"memory", MemorySoundDevice},
};
constexpr std::array kNetworkDrivers = {
    NetworkChoice{"sockets", SocketNetworkDriver},
    kHeadlessNetwork,
};

struct ServiceInfo {
    const char* label;
    const char* variable;
};

// This gives the log label and the variable RequestedName reads. The last return serves only a
// value outside the enum.
ServiceInfo Info(DriverService service)
{
    switch (service) {
    case DriverService::Video:
        return {"video", "KELVARIN_VIDEO"};
    case DriverService::Audio:
        return {"audio", "KELVARIN_AUDIO"};
    case DriverService::Network:
        return {"network", "KELVARIN_NETWORK"};
    }
    return {"", ""};
}

std::array<std::string, 3>& Settings()
{
    // One stored name per service, indexed by the enum value (Video 0, Audio 1, Network 2). As a
    // function-local static, it exists on first use, whatever the static start order.
    static std::array<std::string, 3> settings;
    return settings;
}

std::string& Setting(DriverService service)
{
    return Settings()[static_cast<std::size_t>(service)];
}

// The name asked for: the environment first, then the setting; empty means the default.
std::string RequestedName(DriverService service)
{
    const std::optional<std::string> fromEnvironment = platform::ReadEnvironment(Info(service).variable);
    // A variable set to the empty string does not override the setting.
    if (fromEnvironment.has_value() && !fromEnvironment->empty()) {
        return *fromEnvironment;
    }
    return Setting(service);
}

template <typename Entry>
const Entry& Pick(DriverService service, std::span<const Entry> entries, const Entry& fallback,
                  std::vector<std::string>& logLines)
{
    const std::string requested = RequestedName(service);
    if (requested.empty()) {
        return entries.front();
    }
    for (const Entry& entry : entries) {
        // Matching is exact and case-sensitive, so "SDL" matches nothing and gets the fallback
        // plus one log line.
        if (requested == entry.name) {
            return entry;
        }
    }
    const ServiceInfo info = Info(service);
    logLines.push_back(std::string("No ") + info.label + " driver is called \"" + requested + "\" (" + info.variable +
                       " or the setting); the " + fallback.name + " driver serves instead\n");
    return fallback;
}

template <typename Entry, std::size_t N>
std::vector<std::string> NamesOf(const std::array<Entry, N>& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries) {
        // The order of the list is kept, so the default comes first.
        names.emplace_back(entry.name);
    }
    return names;
}

}  // namespace

void SetDriverSetting(DriverService service, const char* name)
{
    // Null is stored as the empty string, which RequestedName reads as the default.
    Setting(service) = name != nullptr ? name : "";
}

std::vector<std::string> DriverNames(DriverService service)
{
    switch (service) {
    case DriverService::Video:
        return NamesOf(kVideoDrivers);
    case DriverService::Audio:
        return NamesOf(kAudioDrivers);
    case DriverService::Network:
        return NamesOf(kNetworkDrivers);
    }
    return {};
}

DriverChoice ChooseDrivers()
{
    DriverChoice choice{};
    // Each Pick returns a reference into a constexpr table, so it outlives this call. The entries'
    // functions then give the drivers for `services`.
    const VideoDriver& video =
        Pick(DriverService::Video, std::span<const VideoDriver>(kVideoDrivers), kHeadlessVideo, choice.logLines);
    const AudioDriver& audio =
        Pick(DriverService::Audio, std::span<const AudioDriver>(kAudioDrivers), kHeadlessAudio, choice.logLines);
    const NetworkChoice& network = Pick(DriverService::Network, std::span<const NetworkChoice>(kNetworkDrivers),
                                        kHeadlessNetwork, choice.logLines);
    choice.services = {&video.window(), &video.display(), &audio.device(), &network.driver()};
    return choice;
}
