// The real window driver: the main window, its pump and its accessors behind the driver table.
#include "media/window/sdl_window.h"

#include "media/window/ime.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/sdl_input_devices.h"
#include "platform/window/native_window.h"

namespace {

int Create()
{
    InstallImeInputContext(SdlImeInputContext());
    return CreateMainWindow();
}

void End()
{
    TermMainWindow();
    InstallImeInputContext({});
    if (platform::IsWindowThread()) {
        platform::EndVideo();
    }
}

bool IsDestroyed()
{
    return IsMainWindowDestroyed() != 0;
}

bool IsActive()
{
    return IsMainWindowActiveImpl() != 0 && IsMainWindowDestroyed() == 0;
}

// Asked before the window exists (the start refuses a 24-bit desktop), so read it directly.
int DesktopColourBits()
{
    if (!platform::StartVideo()) {
        return 32;
    }
    return platform::ReadDesktop().bits;
}

void SetCaption(const char* text)
{
    SetWindowCaptionImpl(text);
}

void ForceForeground()
{
    ForceWindowForeground(QueryMainWindowHandleImpl(), 1);
}

int StartInput()
{
    return StartInputDevices();
}

void EndInput()
{
    TermInput();
}

void ReadKeyboard(std::uint8_t state[256])
{
    ReadInputKeyboard(state);
}

void ReadMousePosition(int* x, int* y)
{
    ReadMousePositionImpl(x, y);
}

int MouseButtons()
{
    return ReadInputMouseButtons();
}

int TakeWheelCount()
{
    return TakeMouseWheelCountImpl();
}

int PadBits(int inputCode)
{
    return ReadInputPadBits(inputCode);
}

// The window belongs to the thread that made it; a call from elsewhere, or before the window
// exists, confines nothing.
void ConfinePointer(int confine, int width, int height)
{
    if (platform::NativeWindowId() != 0 && platform::IsWindowThread()) {
        platform::ConfineNativePointer(confine != 0, width, height);
    }
}

}  // namespace

const WindowDriver& SdlWindowDriver()
{
    static const WindowDriver driver = {
        "sdl",        Create,       End,        PumpMainWindow,    IsDestroyed, IsActive,     IsWindowedMode,
        DesktopColourBits, SetCaption, ForceForeground, StartInput, EndInput, ReadKeyboard,
        ReadMousePosition, MouseButtons, TakeWheelCount, PadBits, ConfinePointer, StartInputIfStopped,
    };
    return driver;
}
