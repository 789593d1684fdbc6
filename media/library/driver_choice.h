// Which driver serves each machine service: the window and display together ("video"), sound
// output ("audio") and the network. One library setting per service names the driver, and an
// environment variable overrides it for tests and CI: KELVARIN_VIDEO, KELVARIN_AUDIO,
// KELVARIN_NETWORK. The library start asks for the choice once.
#pragma once

#include <string>
#include <vector>

#include "media/display/core/display_output.h"
#include "media/network/network_driver.h"
#include "media/sound/sound_device.h"
#include "media/window/window_driver.h"

// The driver of every service the library start and end reach.
struct LibraryServices {
    const WindowDriver* window;
    const DisplayOutput* display;
    const SoundDevice* sound;
    const NetworkDriver* network;
};

enum class DriverService { Video, Audio, Network };

// The library setting: the driver `name` serves `service` from the next start on (null or
// empty: the default). Call it before InitLibrary.
void SetDriverSetting(DriverService service, const char* name);

// The names a service's drivers answer to, the program's default first.
std::vector<std::string> DriverNames(DriverService service);

struct DriverChoice {
    LibraryServices services;
    // One log line per name that matched no driver (the service then runs headless).
    std::vector<std::string> logLines;
};

// Picks each service's driver: the environment variable when set and not empty, else the
// setting, else the default. An unknown name gives a log line and the headless driver.
DriverChoice ChooseDrivers();
