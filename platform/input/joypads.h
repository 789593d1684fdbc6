// The machine's game pads (SDL's joystick devices, raw, so button numbers are the device's own):
// start and end of the joystick service, opening pads, reading them and their rumble motors.
// Used by the library's input devices.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr int kJoypadAxes = 8;
constexpr int kJoypadHats = 4;
constexpr int kJoypadButtons = 32;

// One reading of an open pad. Axes run -32768 ... 32767; hats are SDL hat bits (0 centred);
// buttons 1 when pressed. Elements past the device's own counts read 0.
struct JoypadReading {
    bool attached = false;
    std::int16_t axes[kJoypadAxes] = {};
    std::uint8_t hats[kJoypadHats] = {};
    std::uint8_t buttons[kJoypadButtons] = {};
};

// Starts the joystick service, pad input also while no window has the focus: true on success.
bool StartJoypads();
// Makes StartJoypads fail (true) as on a machine whose joystick service does not start, or
// work again (false). For tests.
void RefuseJoypadServiceForTesting(bool refuse);
// Closes every open pad and ends the service; tolerates one never started.
void EndJoypads();

// Devices present now (index 0 ... count - 1) and the identity of one (-1 when out of range).
int CountJoypadDevices();
std::int32_t JoypadDeviceId(int deviceIndex);

// Opens a device: a handle of 0 or more, or -1. The handle stays valid until CloseJoypad or
// EndJoypads, also when the device goes away (it then reads as not attached).
int OpenJoypad(int deviceIndex);
void CloseJoypad(int handle);
std::string JoypadName(int handle);
std::int32_t JoypadId(int handle);

// Takes the devices' new state (and their arrivals and removals) from the machine.
void UpdateJoypads();
// The pad's state as last taken; not attached for a bad handle or a removed device.
JoypadReading ReadJoypad(int handle);

bool JoypadHasRumble(int handle);
// Runs the low- and high-frequency motors at the given strengths (0 stops) for `milliseconds`.
bool RumbleJoypad(int handle, std::uint16_t low, std::uint16_t high, std::uint32_t milliseconds);

}  // namespace platform
