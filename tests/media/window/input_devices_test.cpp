// Keyboard, mouse buttons and pads of the real window driver on SDL's dummy video: keys and
// buttons are pushed as the window system sends them and pumped; pads are SDL virtual pads;
// time is a virtual clock.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media/core/api_lock.h"
#include "media/core/log.h"
#include "media/core/start_directory.h"
#include "media/window/input_devices.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/sdl_input_devices.h"
#include "media/window/sdl_window.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"
#include "platform/clock/clock.h"
#include "platform/input/joypads.h"
#include "platform/input/key_codes.h"
#include "platform/paths/windows_paths.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"
#include "tests/support/temp_folder.h"

namespace {

// Every (low, high) pair the virtual pads' rumble callback received, in order; the fixture clears
// it for each test.
std::vector<std::pair<int, int>>& RumbleCalls()
{
    static std::vector<std::pair<int, int>> calls;
    return calls;
}

// Installed as each virtual pad's Rumble callback; returning 0 tells SDL the call succeeded.
int SDLCALL RecordRumble(void* /*userdata*/, Uint16 low, Uint16 high)
{
    RumbleCalls().emplace_back(low, high);
    return 0;
}

class InputDevicesTest : public ::testing::Test {
protected:
    // installed_ is built from clock_, which is declared ahead of it, so the virtual clock exists
    // first and stays installed for the whole test, while lock_ is held throughout.
    InputDevicesTest() : installed_(clock_)
    {
        // The test's own hold on the joystick service keeps its virtual pads across TermInput.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        InstallWindowDriver(&SdlWindowDriver());
        ResetMainWindowSettings();
        // The process id gives each test process's window its own caption.
        SetWindowCaptionImpl(("kelvarin input test " + std::to_string(::getpid())).c_str());
        RumbleCalls().clear();
    }
    ~InputDevicesTest() override
    {
        // Input ends first, before the test closes its joystick handles and detaches its pads.
        TermInput();
        for (SDL_Joystick* joystick : opened_) {
            SDL_JoystickClose(joystick);
        }
        // Always detaches the last index, since the indices shift down as pads go.
        while (SDL_NumJoysticks() > 0) {
            SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
        }
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        ActiveWindowDriver().end();
        InstallWindowDriver(nullptr);
        ResetMainWindowSettings();
        // Releases the hook key so a test that left it held does not change the next test.
        SetHookKeyHeld(0);
    }

    void Start()
    {
        // The main window has to exist before the input devices start.
        ASSERT_EQ(CreateMainWindow(), 0);
        ASSERT_EQ(StartInputDevices(), 0);
    }

    // A pad of 6 axes, 32 buttons and 4 hats with rumble motors: the test's handle to it.
    SDL_Joystick* AttachPad(const char* name = "virtual pad")
    {
        // The descriptor is zero-initialised; SDL requires the version field.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 32;
        desc.nhats = 4;
        desc.name = name;
        desc.Rumble = RecordRumble;
        // A negative index means the attach failed; the function then returns nullptr and the
        // caller's ASSERT stops the test.
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (joystick != nullptr) {
            // Handles are kept in attach order, so opened_[i] is the i-th pad attached; the
            // destructor closes them all.
            opened_.push_back(joystick);
        }
        return joystick;
    }

    static void PushKey(SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Events carry the native window's id so the driver takes them as its own window's.
        event.key.windowID = platform::NativeWindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }

    static void PushButton(Uint8 button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = platform::NativeWindowId();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }

    static void PushFocus(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = platform::NativeWindowId();
        event.window.event = id;
        SDL_PushEvent(&event);
    }

    // One pass of the game's loop (its pump), then the next millisecond, so each read sees the
    // devices anew.
    void Pump()
    {
        // ProcessMessage is the pump that hands the queued events over to the driver.
        ProcessMessage();
        clock_.AdvanceMilliseconds(1);
    }

    std::array<std::uint8_t, 256> Keys()
    {
        std::array<std::uint8_t, 256> keys{};
        // Fills 256 entries indexed by the engine's key code, 1 for a key that is down.
        GetKeyboardStateAllImpl(keys.data());
        return keys;
    }

    ApiLockGuard lock_;
    // The virtual clock starts at 1000000 and moves only when the test advances it.
    platform::VirtualClock clock_{1000000};
    platform::ScopedClock installed_;
    std::vector<SDL_Joystick*> opened_;
};

TEST_F(InputDevicesTest, TheEnginesKeysReadAsTheirCodesFromTheirKeyPositions)
{
    Start();
    // Each SDL key position and the engine code it must read as; the right Ctrl and arrow keys
    // take codes above 127.
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_W, 17},
        {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},     {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_S, 31},         {SDL_SCANCODE_D, 32},         {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_X, 45},         {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_F4, 62},        {SDL_SCANCODE_F5, 63},
        {SDL_SCANCODE_F8, 66},        {SDL_SCANCODE_F9, 67},        {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_4, 75},      {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_KP_2, 80},
        {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_DOWN, 208},     {SDL_SCANCODE_INSERT, 210},
    };
    for (const auto& [scancode, code] : cases) {
        PushKey(scancode, true);
        Pump();
        std::array<std::uint8_t, 256> expected{};
        // Exactly one entry is 1, the pressed key's own code; every other entry stays 0.
        expected[static_cast<std::size_t>(code)] = 1;
        EXPECT_EQ(Keys(), expected) << SDL_GetScancodeName(scancode);
        PushKey(scancode, false);
        Pump();
        // After the release, the whole array reads 0 again.
        EXPECT_EQ(Keys(), (std::array<std::uint8_t, 256>{})) << SDL_GetScancodeName(scancode);
    }
}

TEST_F(InputDevicesTest, KeysOutsideTheTableAreDropped)
{
    // F13, Mute, a negative scancode and one far out of range all map to 0.
    for (const int scancode : {int{SDL_SCANCODE_F13}, int{SDL_SCANCODE_MUTE}, -1, 100000}) {
        EXPECT_EQ(platform::ScancodeToKeyCode(scancode), 0) << scancode;
    }
    EXPECT_EQ(platform::ScancodeToKeyCode(SDL_SCANCODE_INTERNATIONAL3), 0x7D) << "Yen";
    EXPECT_EQ(platform::ScancodeToKeyCode(SDL_SCANCODE_LANG5), 0x94) << "Hankaku/Zenkaku";
}

TEST_F(InputDevicesTest, PadAxesAndButtonsGiveTheirBits)
{
    SDL_Joystick* pad = AttachPad();
    ASSERT_NE(pad, nullptr);
    Start();
    ASSERT_EQ(InputPadCount(), 1);
    EXPECT_STREQ(InputPadName(0), "virtual pad");

    // Axis 0 fully right and buttons 0 and 23 give 0x4 (right) | 0x10 (button 0) | 0x8000000
    // (button 23, 0x10 << 23) = 0x8000014.
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    SDL_JoystickSetVirtualButton(pad, 0, 1);
    SDL_JoystickSetVirtualButton(pad, 23, 1);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(1), 0x8000014);

    SDL_JoystickSetVirtualAxis(pad, 0, 0);
    SDL_JoystickSetVirtualButton(pad, 0, 0);
    SDL_JoystickSetVirtualButton(pad, 23, 0);
    // Y at -8000 still lies in the central band and reads 0; -10000 reads as up (0x8) and 10000 as
    // down (0x1).
    const std::pair<int, int> sticks[] = {{-8000, 0}, {-10000, 0x8}, {10000, 0x1}, {0, 0}};
    for (const auto& [y, bits] : sticks) {
        SDL_JoystickSetVirtualAxis(pad, 1, static_cast<Sint16>(y));
        Pump();
        EXPECT_EQ(GetJoypadInputBitsImpl(1), bits) << "Y " << y;
    }
    SDL_JoystickSetVirtualButton(pad, 24, 1);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_UP);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(1), 0) << "button 24 and the hats are not reported";
    EXPECT_EQ(GetJoypadInputBitsImpl(2), 0) << "a pad number past the pads present";
    EXPECT_EQ(GetJoypadInputBitsImpl(9), 0);
    // Code 0 names no pad, so it reads 0.
    EXPECT_EQ(GetJoypadInputBitsImpl(0), 0);
}

TEST_F(InputDevicesTest, TheKeyboardAddsItsBitsWithTheKeyboardFlag)
{
    SDL_Joystick* pad = AttachPad();
    ASSERT_NE(pad, nullptr);
    Start();
    // Pad button 1 is 0x20; the key Z gives 0x10 and keypad 2 gives down (0x1), so the keyboard
    // alone reads 0x11.
    SDL_JoystickSetVirtualButton(pad, 1, 1);
    PushKey(SDL_SCANCODE_Z, true);
    PushKey(SDL_SCANCODE_KP_2, true);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(0x1000), 0x11) << "the keyboard alone";
    EXPECT_EQ(GetJoypadInputBitsImpl(0x1001), 0x31) << "pad 1 and the keyboard";
    EXPECT_EQ(GetJoypadInputBitsImpl(0x1005), 0x11) << "a pad not present adds nothing";
    // Without the 0x1000 flag, only pad 1 is read.
    EXPECT_EQ(GetJoypadInputBitsImpl(1), 0x20);
}

TEST_F(InputDevicesTest, StickAxesKeepACentralBandAndReachBothEnds)
{
    // Raw values are the shifted ones minus 32768: the ends give -1000 and 1000, and the band from
    // 24575 to 40960 (raw -8193 to 8192) reads 0.
    const std::pair<int, int> cases[] = {
        {0, -1000}, {1, -999}, {24575, 0}, {24576, 0}, {32767, 0}, {40960, 0}, {65534, 999}, {65535, 1000},
    };
    for (const auto& [shifted, value] : cases) {
        EXPECT_EQ(JoypadAxisValue(shifted - 32768), value) << shifted;
    }
}

TEST_F(InputDevicesTest, AnyInputPassesOverLockKeysAndSeesTheHookPadsAndMouse)
{
    SDL_Joystick* pad = AttachPad();
    ASSERT_NE(pad, nullptr);
    Start();
    // Caps Lock and these two language keys are held down, but CheckAnyInput does not count them.
    PushKey(SDL_SCANCODE_CAPSLOCK, true);
    PushKey(SDL_SCANCODE_INTERNATIONAL2, true);
    PushKey(SDL_SCANCODE_LANG5, true);
    Pump();
    EXPECT_EQ(CheckAnyInputImpl(7), 0) << "lock keys alone";
    PushKey(SDL_SCANCODE_A, true);
    Pump();
    // A pressed key is reported by its engine code, here 0x1E (30) for A.
    EXPECT_EQ(CheckAnyInputImpl(7), 0x1E);
    PushKey(SDL_SCANCODE_A, false);
    Pump();
    SetHookKeyHeld(1);
    // The hook key is read directly, with no pump between, as 0x44.
    EXPECT_EQ(CheckAnyInputImpl(7), 0x44);
    SetHookKeyHeld(0);
    EXPECT_EQ(CheckAnyInputImpl(7), 0);
    SDL_JoystickSetVirtualButton(pad, 5, 1);
    Pump();
    // Pad buttons and mouse buttons give -1 instead of a key code.
    EXPECT_EQ(CheckAnyInputImpl(7), -1) << "a pad button";
    SDL_JoystickSetVirtualButton(pad, 5, 0);
    Pump();
    EXPECT_EQ(CheckAnyInputImpl(7), 0);
    PushButton(SDL_BUTTON_RIGHT, true);
    Pump();
    EXPECT_EQ(CheckAnyInputImpl(7), -1) << "a mouse button";
}

TEST_F(InputDevicesTest, MouseButtonsMapToTheLibrarysBits)
{
    Start();
    // Left, right and middle give 0x1, 0x2 and 0x4, X1 and X2 give 0x8 and 0x10, and buttons 6 and
    // 8 give 0x20 and 0x80.
    const std::pair<Uint8, int> cases[] = {
        {SDL_BUTTON_LEFT, 0x1}, {SDL_BUTTON_MIDDLE, 0x4}, {SDL_BUTTON_RIGHT, 0x2},
        {SDL_BUTTON_X1, 0x8},   {SDL_BUTTON_X2, 0x10},    {6, 0x20}, {8, 0x80},
    };
    for (const auto& [button, bit] : cases) {
        PushButton(button, true);
        Pump();
        EXPECT_EQ(GetMouseButtonsImpl(), bit) << int{button};
        PushButton(button, false);
        Pump();
        EXPECT_EQ(GetMouseButtonsImpl(), 0) << int{button};
    }
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_RIGHT, true);
    Pump();
    // Two buttons pressed within one pump add their bits together.
    EXPECT_EQ(GetMouseButtonsImpl(), 0x3);
}

TEST_F(InputDevicesTest, LosingTheFocusLetsGoOfKeysAndButtons)
{
    Start();
    PushKey(SDL_SCANCODE_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, true);
    Pump();
    // 0xCB is 203, the Left arrow's code.
    EXPECT_EQ(Keys()[0xCB], 1);
    // Focus is lost and regained within one pump, yet the held key and button are still released.
    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_EQ(Keys(), (std::array<std::uint8_t, 256>{}));
    EXPECT_EQ(GetMouseButtonsImpl(), 0);
}

// The game's passes on a busy machine: 80 ms apart, with 60 ms between the keyboard's read and
// the pad's read of one pass, and the window's events handed over in bursts. Each press of Down
// reads as down through one pass at least, in both reads, and as up through one pass at least
// before the next press of it, so the game takes every press once, however slowly the passes
// run; a click's button the same.
TEST_F(InputDevicesTest, EveryPressReadsAsDownForAWholePassHoweverSlowThePasses)
{
    Start();
    // The passes, split by '|': the key's events (+ down, - up) pushed before the pass's pump,
    // and after a ':' those pushed between its keyboard read and its pad read.
    struct Case {
        const char* what;
        const char* passes;
        // The string has one character per pass, so its length is the number of passes.
        const char* seen;  // per pass, what both reads gave: 1 down, 0 up
    };
    const Case cases[] = {
        {"down and up in one burst", "+-||", "100"},
        {"up between the keyboard's and the pad's read", "+:-||", "100"},
        {"down and up between the reads", ":+-||", "010"},
        {"two presses in one burst", "+-+-|||", "1010"},
        {"a second press before the first one's release was read", "+-|+-||", "1010"},
        {"up and down again between two passes of a hold", "+|-+|-|", "1010"},
        {"held through three passes", "+|||-|", "11100"},
        {"the key repeat of a held key", "+|+|+|-|", "11100"},
    };
    // 208 is the Down arrow's engine code, and 0x1 is the down bit it adds to the keyboard's pad
    // bits.
    constexpr int kDownKey = 208;
    constexpr int kPadDown = 0x1;
    const auto push = [](std::string_view events) {
        for (const char event : events) {
            PushKey(SDL_SCANCODE_DOWN, event == '+');
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string seen;
        std::string_view rest = c.passes;
        // "+-||" splits into "+-", "" and "", three passes, which is why its seen string has three
        // characters; the text after the final bar is the last pass.
        for (bool last = false; !last;) {
            const std::size_t bar = rest.find('|');
            last = bar == std::string_view::npos;
            const std::string_view pass = rest.substr(0, bar);
            rest.remove_prefix(last ? rest.size() : bar + 1);
            const std::size_t colon = pass.find(':');
            // With no colon, substr(0, npos) takes the whole pass as events pushed before the
            // pump.
            push(pass.substr(0, colon));
            ProcessMessage();
            const bool keyboard = Keys()[kDownKey] == 1;
            // 60 ms between the keyboard's read and the pad's read, then 20 ms more, so the passes
            // run 80 ms apart.
            clock_.AdvanceMilliseconds(60);
            push(colon == std::string_view::npos ? std::string_view() : pass.substr(colon + 1));
            // The 0x1000 flag reads the keyboard's bits, and since no pad is attached, nothing
            // else is added.
            const bool pad = (GetJoypadInputBitsImpl(0x1000) & kPadDown) != 0;
            clock_.AdvanceMilliseconds(20);
            EXPECT_EQ(keyboard, pad) << "pass " << seen.size() << ": the keyboard's read and the pad's differ";
            seen += pad ? '1' : '0';
        }
        EXPECT_EQ(seen, c.seen);
    }
    // Two clicks whose downs and ups came in one burst.
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    std::string clicks;
    for (int pass = 0; pass < 4; ++pass) {
        ProcessMessage();
        clicks += GetMouseButtonsImpl() == 0x1 ? '1' : '0';
        clock_.AdvanceMilliseconds(80);
    }
    EXPECT_EQ(clicks, "1010");
}

TEST_F(InputDevicesTest, LosingTheFocusLetsGoOfAPressKeptAfterItsRelease)
{
    Start();
    // The press and release come in one burst, which would otherwise keep Up down for a pass; the
    // focus loss in the same burst clears that.
    PushKey(SDL_SCANCODE_UP, true);
    PushKey(SDL_SCANCODE_UP, false);
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_EQ(Keys(), (std::array<std::uint8_t, 256>{}));
    EXPECT_EQ(GetMouseButtonsImpl(), 0);
}

TEST_F(InputDevicesTest, TheFirstQueryAfterTheEndStartsInputAndReadsNothing)
{
    Start();
    PushKey(SDL_SCANCODE_A, true);
    Pump();
    // After the end, the next query is the one that starts input again.
    TermInput();
    std::array<std::uint8_t, 256> keys;
    keys.fill(0xAA);
    // The query that does the restart returns 0 and writes nothing into the caller's array.
    EXPECT_EQ(GetKeyboardStateAllImpl(keys.data()), 0);
    std::array<std::uint8_t, 256> untouched;
    untouched.fill(0xAA);
    EXPECT_EQ(keys, untouched) << "the caller's array is left alone";
    EXPECT_EQ(GetJoypadInputBitsImpl(0x1000), 0) << "input runs again, the start cleared the keys";
    PushKey(SDL_SCANCODE_Z, true);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(0x1000), 0x10);
}

TEST_F(InputDevicesTest, OnceTheCloseIsPostedInputIsNotStartedAgain)
{
    SDL_Joystick* pad = AttachPad();
    ASSERT_NE(pad, nullptr);
    Start();
    TermInput();
    // With the close posted, queries do not start input; the keys still read (X is 0x20), but pad
    // 1's button 0 adds nothing.
    MainWindowState().closePosted = true;
    SDL_JoystickSetVirtualButton(pad, 0, 1);
    PushKey(SDL_SCANCODE_X, true);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(0x1001), 0x20) << "the keys read, no pad, no start";
    EXPECT_EQ(InputPadCount(), 0);
}

TEST_F(InputDevicesTest, AtMostEightPadsTakeARecord)
{
    // Nine pads are attached before the start; only eight take a record.
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(AttachPad(("pad " + std::to_string(i)).c_str()), nullptr);
    }
    Start();
    EXPECT_EQ(InputPadCount(), 8);
    EXPECT_STREQ(InputPadName(7), "pad 7");
    // The ninth pad, opened_[8], is not read, while the eighth pad's button 0 shows as 0x10 on
    // code 8.
    SDL_JoystickSetVirtualButton(opened_[8], 0, 1);
    SDL_JoystickSetVirtualButton(opened_[7], 0, 1);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(8), 0x10);
    EXPECT_EQ(GetJoypadInputBitsImpl(9), 0);
}

TEST_F(InputDevicesTest, APadPluggedInLaterTakesTheNextRecord)
{
    ASSERT_NE(AttachPad("first"), nullptr);
    Start();
    // A pad attached after the start is picked up by the next pump; its button 2 reads as 0x40.
    SDL_Joystick* later = AttachPad("later");
    ASSERT_NE(later, nullptr);
    SDL_JoystickSetVirtualButton(later, 2, 1);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(2), 0x40);
    EXPECT_EQ(InputPadCount(), 2);
    EXPECT_STREQ(InputPadName(1), "later");
}

TEST_F(InputDevicesTest, APadPulledOutWhileHeldReadsReleased)
{
    SDL_Joystick* pad = AttachPad();
    ASSERT_NE(pad, nullptr);
    Start();
    // Axis 0 fully left (0x2) and button 3 (0x80) read 0x82 together.
    SDL_JoystickSetVirtualAxis(pad, 0, -32768);
    SDL_JoystickSetVirtualButton(pad, 3, 1);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(1), 0x82);
    // Index 0 is the only pad; once it is detached it reads as released, and CheckAnyInput finds
    // no input.
    SDL_JoystickDetachVirtual(0);
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(1), 0);
    EXPECT_EQ(CheckAnyInputImpl(7), 0);
}

TEST_F(InputDevicesTest, VibrationEndsAfterItsDurationAndStopsWhileInactive)
{
    ASSERT_NE(AttachPad(), nullptr);
    Start();
    // Power 8000 of 10000 for 100 ms sets the low motor to 65535 and the high motor to 8000 *
    // 65535 / 10000.
    SetJoypadVibrationForTesting(0, 8000, 100);
    Pump();
    ASSERT_EQ(RumbleCalls().size(), 1u);
    EXPECT_EQ(RumbleCalls()[0], (std::pair<int, int>{65535, 8000 * 65535 / 10000}));
    // The next pump runs at 51 ms, within the 100 ms; the pump after the following 60 ms runs at
    // 112 ms, past the duration, and sends (0, 0).
    clock_.AdvanceMilliseconds(50);
    Pump();
    EXPECT_EQ(RumbleCalls().size(), 1u) << "still within its duration";
    clock_.AdvanceMilliseconds(60);
    Pump();
    ASSERT_EQ(RumbleCalls().size(), 2u);
    EXPECT_EQ(RumbleCalls()[1], (std::pair<int, int>{0, 0}));

    RumbleCalls().clear();
    SetJoypadVibrationForTesting(0, 4000, -1);
    Pump();
    ASSERT_EQ(RumbleCalls().size(), 1u);
    EXPECT_EQ(RumbleCalls()[0], (std::pair<int, int>{65535, 0})) << "low power: the constant force alone";
    // The focus loss sends (0, 0), and regaining the focus sends (65535, 0) again.
    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    ASSERT_GE(RumbleCalls().size(), 2u);
    EXPECT_EQ(RumbleCalls()[1], (std::pair<int, int>{0, 0})) << "deactivation stops it";
    EXPECT_EQ(RumbleCalls().back(), (std::pair<int, int>{65535, 0})) << "and activation resumes it";
}

// The same devices with the library's log written into a fresh start directory; a case may
// have the joystick service refuse to start.
class InputDevicesLogTest : public InputDevicesTest {
protected:
    InputDevicesLogTest()
    {
        // The temp folder's path is turned into a Windows path for the start directory, and the
        // log file is switched on.
        SetStartDirectory(*platform::NativePathToWindows(folder_.Native()));
        SetLogFileDisabled(false);
    }
    ~InputDevicesLogTest() override
    {
        TermInput();
        // Clears the refusal and the remembered fallback so later tests can start the joystick
        // service.
        platform::RefuseJoypadServiceForTesting(false);
        ForgetJoypadFallbackForTesting();
        SetStartDirectory("");
    }

    // Starts input with the log emptied just before, so the log holds input's lines alone.
    void StartLogged()
    {
        ASSERT_EQ(CreateMainWindow(), 0);
        // The log is emptied after the window is created, so only input's lines remain in it.
        InitLogFile();
        ASSERT_EQ(StartInputDevices(), 0);
    }

    // The log as the lines are written: each stamped at 0 ms (the clock stands still) and
    // indented by tabs.
    static std::string Lines(std::initializer_list<std::pair<int, const char*>> lines)
    {
        std::string text;
        for (const auto& [indent, line] : lines) {
            // Each line is "0:", then the tabs, then the line in Shift-JIS, ending in CR LF.
            text += "0:" + std::string(static_cast<std::size_t>(indent), '\t') + platform::SjisLiteral(line) + "\r\n";
        }
        return text;
    }

    // The library writes its log as Log.txt in the start directory.
    std::string LogBytes() const { return folder_.Read("Log.txt"); }

    testing_support::TempFolder folder_;
};

TEST_F(InputDevicesLogTest, TheStartAndEndLogTheDeviceSteps)
{
    ASSERT_NE(AttachPad("virtual pad"), nullptr);
    StartLogged();
    TermInput();
    // A start with one pad, then the end: each device's steps, the pad's two names, and the
    // closing line.
    EXPECT_EQ(LogBytes(), Lines({
                              {0, "DirectInput関係初期化処理"},
                              {1, "DirectInput7 の取得中... 成功"},
                              {2, "引き続き初期化処理... 初期化成功"},
                              {1, "ジョイパッドの初期化... "},
                              {1, "入力装置を見つけました"},
                              {2, "デバイスの登録名:virtual pad"},
                              {2, "デバイスの製品登録名:virtual pad"},
                              {1, "ジョイパッドの追加は正常に終了しました"},
                              {1, "ジョイパッドの初期化は正常に終了しました"},
                              {1, "マウスデバイスの初期化... 初期化成功"},
                              {1, "キーボードデバイスの初期化... 初期化成功"},
                              {0, "DirectInput 関連の初期化は正常に終了しました"},
                              {0, "DirectInput 関連の終了処理... 完了"},
                          }));
}

TEST_F(InputDevicesLogTest, WithoutAJoystickServiceEightPadsReadZeroAndTheProcessStaysSo)
{
    SDL_Joystick* pad = AttachPad();
    ASSERT_NE(pad, nullptr);
    // The refusal is set before the start, so the start takes the fallback path.
    platform::RefuseJoypadServiceForTesting(true);
    StartLogged();
    EXPECT_EQ(LogBytes(), Lines({
                              {0, "DirectInput関係初期化処理"},
                              {1, "DirectInput7 の取得中... 取得に失敗。"},
                              {1, "DirectInput8 の取得を試みます...取得に失敗。DirectInput を使用しません。"},
                              {1, "パッドの数は 0 個です"},
                              {0, "入力関連の初期化をしました"},
                          }));
    // The fallback reports eight pads although only one is attached.
    EXPECT_EQ(InputPadCount(), 8) << "every pad is read";
    SDL_JoystickSetVirtualButton(pad, 0, 1);
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    PushKey(SDL_SCANCODE_Z, true);
    Pump();
    for (int code = 1; code <= 8; ++code) {
        EXPECT_EQ(GetJoypadInputBitsImpl(code), 0) << "pad " << code;
    }
    // Z still gives 0x10 through the keyboard flag, and pad 1 adds nothing.
    EXPECT_EQ(GetJoypadInputBitsImpl(0x1001), 0x10) << "the keyboard still reads";
    SetJoypadVibrationForTesting(0, 8000, -1);
    Pump();
    EXPECT_TRUE(RumbleCalls().empty()) << "no vibration without the service";

    // The log is emptied first, so it holds only the end's single line.
    InitLogFile();
    TermInput();
    EXPECT_EQ(LogBytes(), Lines({{0, "入力関連の終了処理... 完了"}}));

    // The service would start now, but a process that fell back once stays on the fallback.
    platform::RefuseJoypadServiceForTesting(false);
    InitLogFile();
    ASSERT_EQ(StartInputDevices(), 0);
    // The restart logs only the fallback's pad count and its closing line.
    EXPECT_EQ(LogBytes(), Lines({{1, "パッドの数は 0 個です"}, {0, "入力関連の初期化をしました"}}));
    Pump();
    EXPECT_EQ(GetJoypadInputBitsImpl(1), 0);
}

TEST_F(InputDevicesTest, TheAnyInputQueryThatStartsInputReadsNothingElse)
{
    SDL_Joystick* pad = AttachPad();
    ASSERT_NE(pad, nullptr);
    Start();
    // Runs the same sequence with flags 7 and 2; both see the pad button.
    for (const int flags : {7, 2}) {
        SDL_JoystickSetVirtualButton(pad, 5, 1);
        Pump();
        EXPECT_EQ(CheckAnyInputImpl(flags), -1) << flags;
        TermInput();
        Pump();
        // The query after the end returns 0 even with button 5 held; the pad count then shows that
        // the start took place.
        EXPECT_EQ(CheckAnyInputImpl(flags), 0) << flags << ": the start, and no pad read in the same call";
        EXPECT_EQ(InputPadCount(), 1) << flags << ": input runs again";
        Pump();
        EXPECT_EQ(CheckAnyInputImpl(flags), -1) << flags;
        SDL_JoystickSetVirtualButton(pad, 5, 0);
    }
}

}  // namespace
