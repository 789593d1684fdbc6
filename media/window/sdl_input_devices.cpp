// Keyboard, mouse buttons and game pads for the real window driver.
#include "media/window/sdl_input_devices.h"

#include <array>
#include <cstring>
#include <string>

#include "media/core/clock.h"
#include "media/core/log.h"
#include "media/window/input_devices.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/short_presses.h"
#include "media/window/window_queries.h"
#include "platform/input/joypads.h"
#include "platform/input/key_codes.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"

namespace {

constexpr int kMaxPads = 8;
constexpr int kFullPower = 10000;
constexpr int kSinePowerThreshold = 5000;
constexpr std::uint16_t kMotorFull = 0xFFFF;
// SDL ends a rumble after at most this long; one with no end is issued again before.
constexpr std::uint32_t kRumbleLength = 0xFFFF;
constexpr std::uint32_t kRumbleRenewal = 30000;
constexpr std::uint32_t kPovCentred = 0xFFFFFFFFu;

enum class InputStart { NotStarted, WithPads, WithoutPadService };

// The 80-byte pad state the queries read: six axes, two sliders, four hats, 32 buttons.
struct PadState {
    std::int32_t axes[platform::kJoypadAxes] = {};
    std::uint32_t pov[platform::kJoypadHats] = {kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    std::uint8_t buttons[platform::kJoypadButtons] = {};
};

struct JoypadRecord {
    int handle = -1;           // the open device, -1 for none
    std::int32_t deviceId = -1;
    bool hasConstantForce = false;  // both effects exist when the pad has rumble motors
    bool hasSine = false;
    PadState state;
    bool polled = false;
    std::uint32_t pollTime = 0;
    int vibrating = 0;
    int power = kFullPower;
    int duration = 0;
    int elapsed = 0;
    std::uint32_t vibrationTime = 0;
    int constantRunning = 0;
    int sineRunning = 0;
    std::uint32_t rumbleIssued = 0;
    std::string name;
};

struct InputDeviceState {
    bool noPadService = false;  // survives every start and end
    InputStart started = InputStart::NotStarted;
    std::uint32_t keyboardTime = 0;
    std::uint32_t keyboardPass = 0;
    bool keyboardEvent = false;  // set by the window's key events, cleared by each refresh
    std::array<std::uint8_t, 256> keys{};      // as last refreshed; bit 7 = held
    ShortPresses<256> keyPresses;   // the window's key events, by key code
    ShortPresses<8> buttonPresses;  // its mouse button events, by bit
    int padCount = 0;
    int lastDeviceCount = -1;
    bool padsTaken = false;
    std::uint32_t padsTakenTime = 0;
    std::array<JoypadRecord, kMaxPads> pads{};
};

InputDeviceState& State()
{
    static InputDeviceState state;
    return state;
}

std::uint32_t Now()
{
    return GetSystemMillisecondsImpl();
}

int MouseBit(int button)
{
    switch (button) {
    case 1:
        return 0x1;
    case 2:
        return 0x4;  // middle
    case 3:
        return 0x2;  // right
    default:
        return button >= 4 && button <= 8 ? 1 << (button - 1) : 0;
    }
}

}  // namespace

// The central band is 24576 ... 40960 of the shifted range 0 ... 65535; above it the step is
// 24575 so that both ends reach exactly -1000 and 1000.
int JoypadAxisValue(int raw)
{
    const int v = raw + 32768;
    if (v < 24576) {
        return (v - 24576) * 1000 / 24576;
    }
    if (v > 40960) {
        return (v - 40960) * 1000 / 24575;
    }
    return 0;
}

namespace {

std::uint32_t PovValue(std::uint8_t hat)
{
    switch (hat) {
    case 0x01:
        return 0;  // up
    case 0x03:
        return 4500;
    case 0x02:
        return 9000;  // right
    case 0x06:
        return 13500;
    case 0x04:
        return 18000;  // down
    case 0x0C:
        return 22500;
    case 0x08:
        return 27000;  // left
    case 0x09:
        return 31500;
    default:
        return kPovCentred;
    }
}

void IssueRumble(JoypadRecord& pad)
{
    const std::uint16_t low = pad.constantRunning != 0 ? kMotorFull : 0;
    const std::uint16_t high =
        pad.sineRunning != 0 ? static_cast<std::uint16_t>(pad.power * 65535 / kFullPower) : 0;
    platform::RumbleJoypad(pad.handle, low, high, (low | high) != 0 ? kRumbleLength : 0);
    pad.rumbleIssued = Now();
}

// Takes the pads' new state from the machine once per millisecond tick, for all pads at once.
void TakePadsOncePerTick(InputDeviceState& s)
{
    const std::uint32_t now = Now();
    if (s.padsTaken && s.padsTakenTime == now) {
        return;
    }
    s.padsTaken = true;
    s.padsTakenTime = now;
    platform::UpdateJoypads();
}

// The key state as the game reads it in this pass of its loop (bit 7 = held).
void TakeKeys(InputDeviceState& s)
{
    std::array<bool, 256> down{};
    s.keyPresses.Read(LoopPassCount(), down);
    for (std::size_t i = 0; i < down.size(); ++i) {
        s.keys[i] = down[i] ? 0x80 : 0;
    }
}

bool KnowsDevice(const InputDeviceState& s, std::int32_t id)
{
    for (int i = 0; i < s.padCount; ++i) {
        if (s.pads[static_cast<std::size_t>(i)].deviceId == id) {
            return true;
        }
    }
    return false;
}

void AddJoypad(InputDeviceState& s, int deviceIndex)
{
    OutputLogText(SJIS_TEXT("入力装置を見つけました\n"));
    const int handle = platform::OpenJoypad(deviceIndex);
    if (handle < 0) {
        OutputLogText(SJIS_TEXT("入力装置の取得に失敗しました\n"));
        return;
    }
    JoypadRecord& pad = s.pads[static_cast<std::size_t>(s.padCount)];
    pad = JoypadRecord{};
    pad.handle = handle;
    pad.deviceId = platform::JoypadId(handle);
    pad.name = platform::JoypadName(handle);
    const std::string logged = platform::Utf8ToSjis(pad.name).value_or(std::string());
    IncreaseLogIndent();
    AddLogFormat(SJIS_TEXT("デバイスの登録名:%s").c_str(), logged.c_str());
    AddLogFormat(SJIS_TEXT("デバイスの製品登録名:%s").c_str(), logged.c_str());
    DecreaseLogIndent();
    pad.hasConstantForce = platform::JoypadHasRumble(handle);
    pad.hasSine = pad.hasConstantForce;
    ++s.padCount;
    OutputLogText(SJIS_TEXT("ジョイパッドの追加は正常に終了しました\n"));
}

// Gives each device not yet known the next free record while fewer than eight are in use.
// Runs when the number of devices changed since the last look.
void AddArrivedJoypads(InputDeviceState& s)
{
    const int count = platform::CountJoypadDevices();
    if (count == s.lastDeviceCount) {
        return;
    }
    s.lastDeviceCount = count;
    for (int i = 0; i < count && s.padCount < kMaxPads; ++i) {
        const std::int32_t id = platform::JoypadDeviceId(i);
        if (id >= 0 && !KnowsDevice(s, id)) {
            AddJoypad(s, i);
        }
    }
}

void EnumerateJoypads(InputDeviceState& s)
{
    OutputLogText(SJIS_TEXT("ジョイパッドの初期化... \n"));
    s.padCount = 0;
    s.lastDeviceCount = -1;
    platform::UpdateJoypads();
    AddArrivedJoypads(s);
    OutputLogText(SJIS_TEXT("ジョイパッドの初期化は正常に終了しました\n"));
}

void ReleaseJoypads(InputDeviceState& s)
{
    for (JoypadRecord& pad : s.pads) {
        if (pad.handle >= 0) {
            if (pad.constantRunning != 0 || pad.sineRunning != 0) {
                platform::RumbleJoypad(pad.handle, 0, 0, 0);
            }
            platform::CloseJoypad(pad.handle);
        }
        pad = JoypadRecord{};
    }
    s.padCount = 0;
}

bool StartLazily(InputDeviceState& s)
{
    if (s.started == InputStart::NotStarted && IsCloseMessagePosted() == 0) {
        StartInputDevices();
        return true;
    }
    return false;
}

}  // namespace

int StartInputDevices()
{
    InputDeviceState& s = State();
    if (s.started != InputStart::NotStarted) {
        return 0;
    }
    const bool noPadService = s.noPadService;
    s = InputDeviceState{};
    s.noPadService = noPadService;
    if (!s.noPadService) {
        OutputLogText(SJIS_TEXT("DirectInput関係初期化処理\n"));
        IncreaseLogIndent();
        // The joystick service stands where the device interface was; the log tells the same
        // steps, so logs of both read alike.
        OutputLogText(SJIS_TEXT("DirectInput7 の取得中... "));
        if (platform::StartJoypads()) {
            OutputLogText(SJIS_TEXT("成功\n"));
            IncreaseLogIndent();
            OutputLogText(SJIS_TEXT("引き続き初期化処理... "));
            OutputLogText(SJIS_TEXT("初期化成功\n"));
            DecreaseLogIndent();
            ProcessMessageImpl();
            EnumerateJoypads(s);
            // Mouse and keyboard come from the window's own events: nothing can fail here.
            OutputLogText(SJIS_TEXT("マウスデバイスの初期化... "));
            OutputLogText(SJIS_TEXT("初期化成功\n"));
            s.keyboardTime = Now();
            OutputLogText(SJIS_TEXT("キーボードデバイスの初期化... "));
            OutputLogText(SJIS_TEXT("初期化成功\n"));
            DecreaseLogIndent();
            OutputLogText(SJIS_TEXT("DirectInput 関連の初期化は正常に終了しました\n"));
            s.started = InputStart::WithPads;
            return 0;
        }
        OutputLogText(SJIS_TEXT("取得に失敗。\n"));
        OutputLogText(SJIS_TEXT("DirectInput8 の取得を試みます..."));
        OutputLogText(SJIS_TEXT("取得に失敗。"));
        OutputLogText(SJIS_TEXT("DirectInput を使用しません。\n"));
        DecreaseLogIndent();
        s.noPadService = true;
    }
    IncreaseLogIndent();
    // The format call ends the line itself.
    AddLogFormat(SJIS_TEXT("パッドの数は %d 個です").c_str(), 0);
    DecreaseLogIndent();
    s.started = InputStart::WithoutPadService;
    OutputLogText(SJIS_TEXT("入力関連の初期化をしました\n"));
    s.padCount = kMaxPads;  // every pad is read, and each absent one reads zero
    return 0;
}

int TermInput()
{
    InputDeviceState& s = State();
    switch (s.started) {
    case InputStart::NotStarted:
        return 0;
    case InputStart::WithoutPadService:
        OutputLogText(SJIS_TEXT("入力関連の終了処理... 完了\n"));
        break;
    case InputStart::WithPads:
        OutputLogText(SJIS_TEXT("DirectInput 関連の終了処理... 完了\n"));
        ReleaseJoypads(s);
        platform::EndJoypads();
        break;
    }
    s.started = InputStart::NotStarted;
    return 0;
}

int UpdateKeyboardState()
{
    InputDeviceState& s = State();
    const std::uint32_t now = Now();
    // A new pass of the game's loop may show a press kept waiting, whatever the clock says.
    const std::uint32_t pass = LoopPassCount();
    if (now == s.keyboardTime && pass == s.keyboardPass && !s.keyboardEvent) {
        return 0;
    }
    if (ProcessMessageImpl() != 0 || s.started == InputStart::NotStarted) {
        return 0;
    }
    TakeKeys(s);
    s.keyboardTime = now;
    s.keyboardPass = pass;
    s.keyboardEvent = false;
    return 1;
}

int UpdateJoypadState(int index)
{
    if (index < 0 || index >= kMaxPads) {
        return -1;
    }
    JoypadRecord& pad = State().pads[static_cast<std::size_t>(index)];
    const std::uint32_t now = Now();
    if (pad.polled && now == pad.pollTime) {
        return 0;
    }
    pad.polled = true;
    pad.pollTime = now;
    pad.state = PadState{};
    if (pad.handle < 0) {
        return 0;
    }
    TakePadsOncePerTick(State());
    const platform::JoypadReading reading = platform::ReadJoypad(pad.handle);
    if (!reading.attached) {
        return 0;  // a pad pulled out reads as released, not as last held
    }
    for (int i = 0; i < platform::kJoypadAxes; ++i) {
        pad.state.axes[i] = JoypadAxisValue(reading.axes[i]);
    }
    for (int i = 0; i < platform::kJoypadHats; ++i) {
        pad.state.pov[i] = PovValue(reading.hats[i]);
    }
    for (int i = 0; i < platform::kJoypadButtons; ++i) {
        pad.state.buttons[i] = reading.buttons[i] != 0 ? 0x80 : 0;
    }
    return 0;
}

void ReadInputKeyboard(std::uint8_t state[256])
{
    WaitWhileInactive();
    InputDeviceState& s = State();
    if (StartLazily(s)) {
        return;
    }
    if (s.started == InputStart::NotStarted) {
        // The close is posted: the keys from the window's events, with no refresh to pump.
        TakeKeys(s);
    } else {
        UpdateKeyboardState();
    }
    for (int i = 0; i < 256; ++i) {
        state[i] = (s.keys[static_cast<std::size_t>(i)] & 0x80) != 0 ? 1 : 0;
    }
}

int ReadInputPadBits(int inputCode)
{
    WaitWhileInactive();
    InputDeviceState& s = State();
    if (StartLazily(s)) {
        return 0;
    }
    if (s.started == InputStart::WithPads) {
        TakePadsOncePerTick(s);
        AddArrivedJoypads(s);
    }
    const int index = (inputCode & ~kInputWithKeyboard) - 1;
    int bits = 0;
    if (index >= 0 && index < s.padCount) {
        UpdateJoypadState(index);
        const PadState& state = s.pads[static_cast<std::size_t>(index)].state;
        if (state.axes[1] > 0) {
            bits |= 0x1;
        }
        if (state.axes[0] < 0) {
            bits |= 0x2;
        }
        if (state.axes[0] > 0) {
            bits |= 0x4;
        }
        if (state.axes[1] < 0) {
            bits |= 0x8;
        }
        for (int button = 0; button < 24; ++button) {
            if ((state.buttons[button] & 0x80) != 0) {
                bits |= 1 << (button + 4);
            }
        }
    }
    if ((inputCode & kInputWithKeyboard) != 0) {
        if (s.started == InputStart::NotStarted) {
            TakeKeys(s);
        } else {
            UpdateKeyboardState();
        }
        bits |= KeyboardPadBits(s.keys.data());
    }
    return bits;
}

bool StartInputIfStopped()
{
    WaitWhileInactive();
    return StartLazily(State());
}

int ReadInputMouseButtons()
{
    std::array<bool, 8> down{};
    State().buttonPresses.Read(LoopPassCount(), down);
    int bits = 0;
    for (std::size_t i = 0; i < down.size(); ++i) {
        bits |= down[i] ? 1 << i : 0;
    }
    return bits;
}

void NoteWindowInputEvent(const platform::NativeEvent& event)
{
    using Kind = platform::NativeEvent::Kind;
    InputDeviceState& s = State();
    switch (event.kind) {
    case Kind::Key: {
        const int code = platform::ScancodeToKeyCode(event.value);
        if (code != 0) {
            if (event.down) {
                s.keyPresses.Down(static_cast<std::size_t>(code));
            } else {
                s.keyPresses.Up(static_cast<std::size_t>(code));
            }
            s.keyboardEvent = true;
        }
        break;
    }
    case Kind::MouseButton: {
        const int bit = MouseBit(event.value);
        for (std::size_t i = 0; i < 8; ++i) {
            if (bit == 1 << i) {
                if (event.down) {
                    s.buttonPresses.Down(i);
                } else {
                    s.buttonPresses.Up(i);
                }
            }
        }
        break;
    }
    case Kind::FocusLost:
        // Keys and buttons let go outside the window send no release.
        s.keyPresses.Clear();
        s.buttonPresses.Clear();
        s.keyboardEvent = true;
        break;
    default:
        break;
    }
}

// Access levels and acquiring do not exist on the joystick service: nothing to do.
int ReacquireInputDevices()
{
    return 0;
}

int ApplyJoypadVibration()
{
    InputDeviceState& s = State();
    if (s.started != InputStart::WithPads) {
        return 0;
    }
    const bool active = IsMainWindowActiveImpl() != 0;
    for (JoypadRecord& pad : s.pads) {
        if (pad.handle < 0) {
            continue;
        }
        if (!active) {
            if (pad.constantRunning != 0 || pad.sineRunning != 0) {
                pad.constantRunning = 0;
                pad.sineRunning = 0;
                IssueRumble(pad);
            }
            continue;
        }
        bool changed = false;
        if (pad.hasConstantForce && pad.constantRunning != pad.vibrating) {
            pad.constantRunning = pad.vibrating;
            changed = true;
        }
        const int sineWanted = pad.vibrating == 1 && pad.power > kSinePowerThreshold ? 1 : 0;
        if (pad.hasSine && pad.sineRunning != sineWanted) {
            pad.sineRunning = sineWanted;
            changed = true;
        }
        if (changed) {
            IssueRumble(pad);
        }
    }
    return 0;
}

namespace {

void EndPadVibration(int index)
{
    JoypadRecord& pad = State().pads[static_cast<std::size_t>(index)];
    if (pad.handle >= 0 && pad.hasConstantForce && pad.vibrating != 0) {
        pad.vibrating = 0;
        pad.power = kFullPower;
        ApplyJoypadVibration();
    }
}

}  // namespace

int UpdateJoypadVibration()
{
    InputDeviceState& s = State();
    if (s.started != InputStart::WithPads) {
        return 0;
    }
    const std::uint32_t now = Now();
    for (int i = 0; i < kMaxPads; ++i) {
        JoypadRecord& pad = s.pads[static_cast<std::size_t>(i)];
        if (pad.handle < 0) {
            continue;
        }
        if (pad.vibrating != 0 && pad.duration >= 0 && pad.vibrationTime != now) {
            if (static_cast<std::int32_t>(now - pad.vibrationTime) < 0) {
                pad.vibrationTime = now;
            }
            pad.elapsed += static_cast<int>(now - pad.vibrationTime);
            pad.vibrationTime = now;
            if (pad.elapsed >= pad.duration) {
                // Ended here directly: the public stop waits while the window is inactive,
                // which pumps, which would come back here for the same pad.
                EndPadVibration(i);
            }
        }
        if ((pad.constantRunning != 0 || pad.sineRunning != 0) && now - pad.rumbleIssued >= kRumbleRenewal) {
            IssueRumble(pad);
        }
    }
    return ApplyJoypadVibration();
}

int StopJoypadVibration(int inputCode)
{
    WaitWhileInactive();
    InputDeviceState& s = State();
    if (StartLazily(s)) {
        return 0;
    }
    const int index = (inputCode & ~kInputWithKeyboard) - 1;
    if (index < 0 || index >= s.padCount) {
        return 0;
    }
    EndPadVibration(index);
    return 0;
}

void ForgetJoypadFallbackForTesting()
{
    State().noPadService = false;
}

int InputPadCount()
{
    return State().padCount;
}

const char* InputPadName(int index)
{
    if (index < 0 || index >= kMaxPads) {
        return "";
    }
    return State().pads[static_cast<std::size_t>(index)].name.c_str();
}

void SetJoypadVibrationForTesting(int index, int power, int duration)
{
    if (index < 0 || index >= kMaxPads) {
        return;
    }
    JoypadRecord& pad = State().pads[static_cast<std::size_t>(index)];
    pad.vibrating = 1;
    pad.power = power;
    pad.duration = duration;
    pad.elapsed = 0;
    pad.vibrationTime = Now();
}
