// The key configuration and the names of keys.
#include "engine/game/input/input_state.h"

#include <array>
#include <string_view>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"

namespace {

// Maps slot 0, 1, 2 to the decide, cancel and sub setting of the keyboard or the pad; any other
// slot gives null, which callers check for.
std::int32_t* KeySlot(InputState& input, int slot, bool keyboard)
{
    switch (slot) {
    case 0: return keyboard ? &input.keyDecide : &input.padDecide;
    case 1: return keyboard ? &input.keyCancel : &input.padCancel;
    case 2: return keyboard ? &input.keySub : &input.padSub;
    default: return nullptr;
    }
}

// A pad setting is a single bit 16<<i. Example: 64 is 16<<2, giving 303. A value with several bits
// set, or 0, gives 0.
int PadCode(std::int32_t bits)
{
    for (int i = 0; i < 8; ++i) {
        if (bits == (16 << i)) {
            return 301 + i;
        }
    }
    return 0;
}

struct NamedKey {
    int code;
    std::string_view utf8;
};

// Scan codes paired with UTF-8 display names; ScanCodeName converts each name on lookup. Codes 2
// to 10 are absent because they are computed as digits.
constexpr NamedKey kKeyNames[] = {
    {1, "ESC"}, {11, "0"}, {12, "-"}, {14, "BS"}, {15, "TAB"}, {16, "Q"}, {17, "W"}, {18, "E"},
    {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"}, {25, "P"}, {26, "["}, {27, "]"},
    {28, "Enter"}, {29, "左Ctrl"}, {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"},
    {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, "；"}, {42, "左Shift"}, {43, "\\"},
    {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, "，"},
    {52, "."}, {53, "/"}, {54, "右Shift"}, {56, "左Alt"}, {57, "SPACE"}, {58, "Caps"},
    {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"},
    {66, "F8"}, {67, "F9"}, {68, "F10"}, {70, "Scroll"}, {87, "F11"}, {88, "F12"}, {125, "\\"},
    {144, "^"}, {145, "@"}, {146, "："}, {157, "右Ctrl"}, {184, "右Alt"}, {197, "Pause"},
    {199, "HOME"}, {200, "↑"}, {201, "PageUp"}, {203, "←"}, {205, "→"}, {207, "END"},
    {208, "↓"}, {209, "PageDown"}, {211, "DEL"},
};

}  // namespace

int GetKeyConfig(const InputState& input, int slot, bool keyboard)
{
    // The cast only lets the const getter reuse KeySlot; nothing is written through it.
    std::int32_t* value = KeySlot(const_cast<InputState&>(input), slot, keyboard);
    if (value == nullptr) {
        return 0;
    }
    return keyboard ? *value : PadCode(*value);
}

// Checks the range before the slot, so a bad code shows its error box even for an invalid slot.
// Pad codes are stored as their bit.
void SetKeyConfig(InputState& input, int code, int slot, bool keyboard)
{
    std::int32_t value = code;
    if (keyboard) {
        if (code < 1 || code > 255) {
            ShowErrorBox(SJIS_TEXT("ERROR:キー設定(キーボード)で範囲外(1～255外)の値を与えました"),
                         std::string());
            return;
        }
    } else {
        if (code < 301 || code > 308) {
            ShowErrorBox(SJIS_TEXT("ERROR:キー設定(パッド)で範囲外(301～308外)の値を与えました"),
                         std::string());
            return;
        }
        // Example: 303 becomes 16<<2, which is 64.
        value = 16 << (code - 301);
    }
    std::int32_t* target = KeySlot(input, slot, keyboard);
    if (target == nullptr) {
        return;
    }
    // Swaps instead of duplicating: another slot with the new value takes the target's old one.
    // Example: decide 28 and cancel 1; setting cancel to 28 leaves decide 1 and cancel 28.
    for (int other = 0; other < 3; ++other) {
        std::int32_t* slotValue = KeySlot(input, other, keyboard);
        if (other != slot && *slotValue == value) {
            *slotValue = *target;
        }
    }
    *target = value;
}

std::string GetKeyConfigName(const InputState& input, int slot, bool keyboard)
{
    int code = GetKeyConfig(input, slot, keyboard);
    // An invalid slot gives an empty name, although GetKeyConfig has already returned 0 for it.
    if (KeySlot(const_cast<InputState&>(input), slot, keyboard) == nullptr) {
        return std::string();
    }
    if (keyboard) {
        return ScanCodeName(code);
    }
    if (code >= 301 && code <= 308) {
        // The button number is appended as one digit: 303 gives '3'.
        return SJIS_TEXT("ボタン") + static_cast<char>('1' + (code - 301));
    }
    return std::string();
}

std::string ScanCodeName(int code)
{
    if (code >= 2 && code <= 10) {
        // Example: scan code 2 gives "1", and 10 gives "9".
        return std::string(1, static_cast<char>('0' + code - 1));  // the digit keys 1 to 9
    }
    for (const NamedKey& key : kKeyNames) {
        if (key.code == code) {
            return system_services::SjisText(key.utf8);
        }
    }
    return std::string();
}

// Returns the lowest held code in 2..124 other than the skipped ones, checking Right Ctrl only
// afterwards. A key taken by a remembering call then reads 0 while it stays held.
int CaptureKeyboardKey(InputState& input, bool remember)
{
    if (remember) {
        input.rememberedKey = 0;
    }
    constexpr int kRightCtrl = 157;
    for (int code = 2; code <= 124; ++code) {
        // The keys that confirm or edit elsewhere on a configuration screen are never taken.
        if (code == 14 || code == 28 || code == 42 || code == 54 || code == 57) {
            continue;
        }
        if (input.keyState[code] == 0) {
            continue;
        }
        if (code == input.rememberedKey) {
            return 0;
        }
        // A non-remembering call clears the remembered key, so the same key then reads again on
        // every pass.
        input.rememberedKey = remember ? code : 0;
        return code;
    }
    // Right Ctrl lies above the scanned range; returning it leaves the remembered key unchanged.
    if (input.keyState[kRightCtrl] != 0) {
        return kRightCtrl;
    }
    // Nothing is held, so the remembered key is forgotten and may be taken again on its next
    // press.
    input.rememberedKey = 0;
    return 0;
}

// Same scheme as the keyboard capture over pad bits 16<<0 to 16<<7, which report as 301 to 308,
// the lowest button first.
int CapturePadButton(InputState& input, bool remember)
{
    if (remember) {
        input.rememberedPadButton = 0;
    }
    for (int i = 0; i < 8; ++i) {
        if ((input.padBits & (16 << i)) == 0) {
            continue;
        }
        const int code = 301 + i;
        if (code == input.rememberedPadButton) {
            return 0;
        }
        input.rememberedPadButton = remember ? code : 0;
        return code;
    }
    input.rememberedPadButton = 0;
    return 0;
}
