// The input method as SDL gives it: a composition string with its cursor, one clause, and no
// candidate list (the machine's own window shows the candidates).
#include <algorithm>
#include <cstring>

#include "media/window/ime.h"
#include "platform/window/native_window.h"

namespace {

std::string composition;
int cursor = 0;

int ReadComposition(char* out, int capacity)
{
    // Copies at most `capacity` bytes, with a negative capacity read as zero, and writes no
    // terminator; for example, a 10-byte composition and a capacity of 4 copy and return 4.
    const int size = std::min(static_cast<int>(composition.size()), std::max(capacity, 0));
    std::memcpy(out, composition.data(), static_cast<std::size_t>(size));
    return size;
}

int CursorPosition()
{
    return cursor;
}

// Reports the whole composition as one clause, written as two 32-bit byte offsets (0 and the
// size), and returns the 8 bytes written; it returns 0 when fewer than 8 bytes fit or nothing is
// being composed.
int ReadClauses(std::uint32_t* out, int capacityBytes)
{
    if (capacityBytes < 8 || composition.empty()) {
        return 0;
    }
    out[0] = 0;
    out[1] = static_cast<std::uint32_t>(composition.size());
    return 8;
}

int OpenStatus()
{
    return platform::IsNativeTextInputActive() ? 1 : 0;
}

void SetOpenStatus(int open)
{
    if (open != 0) {
        platform::StartNativeTextInput();
    } else {
        platform::StopNativeTextInput();
    }
}

void CancelComposition()
{
    composition.clear();
    cursor = 0;
}

void Enable(int on)
{
    SetOpenStatus(on);
    // Closing drops the pending composition, while opening keeps it.
    if (on == 0) {
        CancelComposition();
    }
}

void SetCursorRect(int x, int y, int width, int height)
{
    platform::SetNativeTextInputRect(x, y, width, height);
}

}  // namespace

const ImeInputContext& SdlImeInputContext()
{
    // Built once, on the first call, and shared by every later call.
    static const ImeInputContext context = [] {
        ImeInputContext c;
        c.readComposition = ReadComposition;
        c.cursorPosition = CursorPosition;
        c.readClauses = ReadClauses;
        c.openStatus = OpenStatus;
        c.setOpenStatus = SetOpenStatus;
        c.cancelComposition = CancelComposition;
        c.enable = Enable;
        c.setCursorRect = SetCursorRect;
        c.callableHere = platform::IsWindowThread;
        return c;
    }();
    return context;
}

void SetSdlComposition(const std::string& sjis, int cursorBytes)
{
    composition = sjis;
    // Keeps the cursor within the string: with a 10-byte string, 12 becomes 10 and -3 becomes 0.
    cursor = std::clamp(cursorBytes, 0, static_cast<int>(sjis.size()));
}
