// Game pads on SDL's joystick service.
#include "platform/input/joypads.h"

#include <SDL.h>

#include <vector>

namespace platform {
namespace {

// The one state every function here shares. `started` is set by StartJoypads and cleared by
// EndJoypads. `refused` makes StartJoypads fail without touching SDL. A handle is an index into
// `open`, and a closed slot stays null rather than being erased, so handles are not reused until
// EndJoypads clears the vector.
struct Service {
    bool started = false;
    bool refused = false;
    std::vector<SDL_Joystick*> open;  // by handle; null once closed
};

// A function-local static, built on the first call.
Service& TheService()
{
    static Service service;
    return service;
}

// Null for a negative handle, one past the end, or a closed slot; with two pads opened, handle 2
// gives null.
SDL_Joystick* Find(int handle)
{
    Service& service = TheService();
    if (handle < 0 || static_cast<std::size_t>(handle) >= service.open.size()) {
        return nullptr;
    }
    return service.open[static_cast<std::size_t>(handle)];
}

}  // namespace

bool StartJoypads()
{
    Service& service = TheService();
    if (service.started) {
        return true;
    }
    if (service.refused) {
        return false;
    }
    // The hint is set before the subsystem starts so that it applies to it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // On failure `started` stays false, so a later call tries SDL again.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        return false;
    }
    // The library reads the pads itself; their events would only fill the window's queue.
    SDL_JoystickEventState(SDL_IGNORE);
    service.started = true;
    return true;
}

void RefuseJoypadServiceForTesting(bool refuse)
{
    TheService().refused = refuse;
}

void EndJoypads()
{
    Service& service = TheService();
    // A service never started has no pads and no subsystem to quit.
    if (!service.started) {
        return;
    }
    for (SDL_Joystick* joystick : service.open) {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
        }
    }
    // Clearing the vector makes every earlier handle find nothing, and new handles start again at
    // 0.
    service.open.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    service.started = false;
}

int CountJoypadDevices()
{
    if (!TheService().started) {
        return 0;
    }
    // SDL_NumJoysticks reports an error as a negative count, which is read as no devices.
    const int count = SDL_NumJoysticks();
    return count < 0 ? 0 : count;
}

std::int32_t JoypadDeviceId(int deviceIndex)
{
    // CountJoypadDevices is 0 while the service is stopped, so every index then gives -1.
    if (deviceIndex < 0 || deviceIndex >= CountJoypadDevices()) {
        return -1;
    }
    return SDL_JoystickGetDeviceInstanceID(deviceIndex);
}

int OpenJoypad(int deviceIndex)
{
    Service& service = TheService();
    if (deviceIndex < 0 || deviceIndex >= CountJoypadDevices()) {
        return -1;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
        return -1;
    }
    // The handle is the pad's position in `open`: after two opens and one close, the next open
    // gets 2, not the closed slot.
    service.open.push_back(joystick);
    return static_cast<int>(service.open.size() - 1);
}

void CloseJoypad(int handle)
{
    SDL_Joystick* joystick = Find(handle);
    if (joystick != nullptr) {
        SDL_JoystickClose(joystick);
        // The slot is nulled rather than erased so that other handles keep their positions.
        TheService().open[static_cast<std::size_t>(handle)] = nullptr;
    }
}

std::string JoypadName(int handle)
{
    SDL_Joystick* joystick = Find(handle);
    const char* name = joystick != nullptr ? SDL_JoystickName(joystick) : nullptr;
    // A bad handle or a null name from SDL gives an empty string.
    return name != nullptr ? name : "";
}

std::int32_t JoypadId(int handle)
{
    SDL_Joystick* joystick = Find(handle);
    return joystick != nullptr ? SDL_JoystickInstanceID(joystick) : -1;
}

void UpdateJoypads()
{
    if (TheService().started) {
        SDL_JoystickUpdate();
    }
}

JoypadReading ReadJoypad(int handle)
{
    JoypadReading reading;
    SDL_Joystick* joystick = Find(handle);
    // A removed device is still found by its handle, but SDL reports it detached, so the reading
    // stays all zeros with `attached` false.
    if (joystick == nullptr || SDL_JoystickGetAttached(joystick) != SDL_TRUE) {
        return reading;
    }
    reading.attached = true;
    const int axes = SDL_JoystickNumAxes(joystick);
    // Copies only up to the smaller of the device's count and the array size: a pad with 10 axes
    // fills 8, and one with 3 leaves the other 5 at 0.
    for (int i = 0; i < axes && i < kJoypadAxes; ++i) {
        reading.axes[i] = SDL_JoystickGetAxis(joystick, i);
    }
    const int hats = SDL_JoystickNumHats(joystick);
    for (int i = 0; i < hats && i < kJoypadHats; ++i) {
        reading.hats[i] = SDL_JoystickGetHat(joystick, i);
    }
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < buttons && i < kJoypadButtons; ++i) {
        reading.buttons[i] = SDL_JoystickGetButton(joystick, i) != 0 ? 1 : 0;
    }
    return reading;
}

bool JoypadHasRumble(int handle)
{
    SDL_Joystick* joystick = Find(handle);
    return joystick != nullptr && SDL_JoystickHasRumble(joystick) == SDL_TRUE;
}

bool RumbleJoypad(int handle, std::uint16_t low, std::uint16_t high, std::uint32_t milliseconds)
{
    SDL_Joystick* joystick = Find(handle);
    // SDL_JoystickRumble returns 0 on success.
    return joystick != nullptr && SDL_JoystickRumble(joystick, low, high, milliseconds) == 0;
}

}  // namespace platform
