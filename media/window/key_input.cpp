// The key-input lines and their public functions.
#include "media/window/key_input.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "media/core/api_lock.h"
#include "media/core/log.h"
#include "media/window/char_code_buffer.h"
#include "media/window/ime.h"
#include "media/window/input_devices.h"
#include "media/window/window_api.h"
#include "media/window/window_services.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"
#include "platform/text/sjis_walk.h"

namespace {

// A handle is (check | 0x5000) << 16 | slot: the bits under kKindBits must read kKeyInputKind,
// bits 16 to 26 hold the line's check and the low 16 bits the slot. For slot 3 with check 5 that
// is 0x50050003, which stays positive because bit 31 is clear.
constexpr std::uint32_t kKindBits = 0x78000000u;
constexpr std::uint32_t kKeyInputKind = 0x50000000u;
// Checks run from 0 to 2047 and then wrap to 0, so they fit the 11 bits that FindKeyInputLine
// masks with 0x7FF.
constexpr int kCheckLimit = 2047;

// Shared by every function here and, through KeyInput(), by the drawing; InitCharCodeBuffer
// replaces it whole.
KeyInputState state;

bool IsLead(char byte)
{
    return platform::IsSjisLeadByte(static_cast<unsigned char>(byte));
}

// The start of the character that ends at `position`, found by walking from the start of the
// text: a step back by two bytes would take the second byte of a double-byte character for a
// lead byte.
int PreviousBoundary(const char* text, int position)
{
    int offset = 0;
    int previous = 0;
    while (offset < position) {
        previous = offset;
        // A lead byte in the last position counts alone. Example: "a" then a double-byte
        // character, position 3: offset goes 0, 1, 3, so 1 is returned.
        offset += IsLead(text[offset]) && offset + 1 < position ? 2 : 1;
    }
    return previous;
}

int CharLengthAt(const KeyInputRecord& line, int position)
{
    // A lead byte in the last position of the text counts as one byte, so a move or delete never
    // passes length.
    return IsLead(line.text[position]) && position + 1 < line.length ? 2 : 1;
}

void RemoveBytes(KeyInputRecord& line, int at, int count)
{
    // The +1 moves the terminator along with the tail, so the text stays zero-terminated.
    std::memmove(line.text.get() + at, line.text.get() + at + count,
                 static_cast<std::size_t>(line.length - at - count + 1));
    line.length -= count;
}

void InsertCharacter(KeyInputRecord& line, const std::uint8_t* bytes, int size)
{
    // A digits-only line takes single-byte digits anywhere and a minus sign only at the very
    // start.
    if (line.digitsOnly) {
        const bool digit = size == 1 && bytes[0] >= '0' && bytes[0] <= '9';
        const bool leadingMinus = size == 1 && bytes[0] == '-' && line.cursor == 0;
        if (!digit && !leadingMinus) {
            return;
        }
    }
    // A character that could never fit is dropped rather than emptying the line to make room for
    // it.
    if ((line.singleByteOnly && size == 2) || size > line.maxLength) {
        return;
    }
    // A full line makes room by dropping whole characters from its end, not at the cursor. With
    // maxLength 4, "abcd" and the cursor at 2, typing x drops d and gives "abxc"; a cursor at the
    // end, or now past it, follows the shortened end.
    while (line.length + size > line.maxLength) {
        const int last = PreviousBoundary(line.text.get(), line.length);
        const int lastSize = line.length - last;
        const bool cursorAtEnd = line.cursor == line.length;
        RemoveBytes(line, last, lastSize);
        if (cursorAtEnd || line.cursor > line.length) {
            line.cursor = line.length;
        }
    }
    // Shifts the tail and its terminator right by size bytes to open a gap at the cursor; the loop
    // above keeps length + size within maxLength, so the maxLength + 1 byte buffer holds the
    // result.
    std::memmove(line.text.get() + line.cursor + size, line.text.get() + line.cursor,
                 static_cast<std::size_t>(line.length - line.cursor + 1));
    std::memcpy(line.text.get() + line.cursor, bytes, static_cast<std::size_t>(size));
    line.cursor += size;
    line.length += size;
}

void Edit(KeyInputRecord& line, const std::uint8_t* bytes, int size)
{
    // Backspace (8) removes the whole character before the cursor, Enter (13) finishes the line
    // and Escape (27) cancels it only when the line allows cancelling; tab, up and down are
    // swallowed, and everything else is inserted.
    switch (bytes[0]) {
    case 8:
        if (line.cursor > 0) {
            const int start = PreviousBoundary(line.text.get(), line.cursor);
            RemoveBytes(line, start, line.cursor - start);
            line.cursor = start;
        }
        break;
    case 9:
    case kCharUp:
    case kCharDown:
        break;
    case 13:
        line.finished = true;
        break;
    case kCharDelete:
        if (line.cursor < line.length) {
            RemoveBytes(line, line.cursor, CharLengthAt(line, line.cursor));
        }
        break;
    case 27:
        if (line.cancelAllowed) {
            line.cancelled = true;
            line.finished = true;
        }
        break;
    case kCharRight:
        if (line.cursor < line.length) {
            line.cursor += CharLengthAt(line, line.cursor);
        }
        break;
    case kCharLeft:
        if (line.cursor >= 1) {
            line.cursor = PreviousBoundary(line.text.get(), line.cursor);
        }
        break;
    default:
        InsertCharacter(line, bytes, size);
        break;
    }
}

void SetDefaultColours()
{
    using window_services::NearestColour;
    // Index 10 starts as a copy of index 2, and SetKeyInputColorsImpl keeps that link when only
    // colour 2 is given.
    std::uint32_t* c = state.colours;
    c[0] = NearestColour(255, 255, 255);
    c[1] = NearestColour(255, 255, 255);
    c[2] = NearestColour(255, 255, 0);
    c[3] = NearestColour(0, 255, 255);
    c[4] = NearestColour(255, 255, 255);
    c[5] = NearestColour(255, 0, 0);
    c[6] = NearestColour(255, 255, 20);
    c[7] = NearestColour(0, 0, 0);
    c[8] = NearestColour(0, 0, 0);
    c[9] = NearestColour(0, 0, 0);
    c[10] = c[2];
    c[11] = NearestColour(0, 0, 0);
}

}  // namespace

KeyInputState& KeyInput()
{
    return state;
}

KeyInputRecord* FindKeyInputLine(KeyInputHandle handle)
{
    // A handle is refused when it is negative, of another kind, for a slot past the table, for an
    // unused slot, or with a check that differs from the slot's current one. A handle kept after
    // its line was deleted and its slot reused is therefore rejected, until the checks wrap after
    // 2048 creations.
    if (handle < 0 || (static_cast<std::uint32_t>(handle) & kKindBits) != kKeyInputKind) {
        return nullptr;
    }
    const int slot = handle & 0xFFFF;
    if (slot >= kKeyInputLineCount) {
        return nullptr;
    }
    KeyInputRecord& line = state.lines[slot];
    if (!line.used || line.check != ((handle >> 16) & 0x7FF)) {
        return nullptr;
    }
    return &line;
}

int InitCharCodeBuffer()
{
    OutputLogText(SJIS_TEXT("文字コードバッファの初期化を行います... "));
    ClearCharCodeRing();
    ResetImeState();
    // Replacing the whole state frees every line's buffer and zeroes the colours, which is why the
    // defaults are set after it.
    state = KeyInputState{};
    SetDefaultColours();
    state.font = -1;
    state.active = -1;
    state.blinkEnabled = false;
    state.blinkTime = 0;
    state.blinkPeriod = 500;
    state.cursorShown = true;
    OutputLogText(SJIS_TEXT("完了しました\n"));
    return 0;
}

int ResetCursorBlink()
{
    state.blinkTime = platform::NowMilliseconds();
    state.cursorShown = true;
    return 0;
}

int SetKeyInputColorsImpl(const std::int64_t colours[kKeyInputColourCount])
{
    for (int i = 0; i < kKeyInputColourCount; ++i) {
        // -1 leaves a colour as it is.
        if (colours[i] != -1) {
            state.colours[i] = static_cast<std::uint32_t>(colours[i]);
        }
    }
    // Colour 10 follows colour 2 when only 2 is given; colour 11 goes back to black whenever it is
    // not given, even if an earlier call set it.
    if (colours[10] == -1 && colours[2] != -1) {
        state.colours[10] = state.colours[2];
    }
    if (colours[11] == -1) {
        state.colours[11] = window_services::NearestColour(0, 0, 0);
    }
    return 0;
}

KeyInputHandle CreateKeyInputHandleImpl(int maxLength, int cancelAllowed, int singleByteOnly, int digitsOnly)
{
    // A negative maximum would size the buffer below its terminator.
    if (maxLength < 0) {
        return -1;
    }
    int slot = 0;
    // Takes the first free slot of the 20.
    while (slot < kKeyInputLineCount && state.lines[slot].used) {
        ++slot;
    }
    if (slot == kKeyInputLineCount) {
        return -1;
    }
    KeyInputRecord& line = state.lines[slot];
    line = KeyInputRecord{};
    // The size is computed in 64 bits so that a maxLength of INT_MAX still gets its +1 without
    // overflowing int; the () zero-fills the buffer, so a new line starts as an empty string.
    const std::size_t bytes = static_cast<std::size_t>(static_cast<std::int64_t>(maxLength) + 1);
    line.text.reset(new (std::nothrow) char[bytes]());
    // On a failed allocation the slot stays unused, because the record was just reset.
    if (line.text == nullptr) {
        return -1;
    }
    line.cancelAllowed = cancelAllowed != 0;
    line.singleByteOnly = singleByteOnly != 0;
    line.digitsOnly = digitsOnly != 0;
    line.maxLength = maxLength;
    line.used = true;
    line.check = state.nextCheck;
    state.nextCheck = state.nextCheck >= kCheckLimit ? 0 : state.nextCheck + 1;
    EnableKeyInputIme(1);
    FlushCharCodeBuffer();
    return static_cast<KeyInputHandle>((static_cast<std::uint32_t>(line.check | 0x5000) << 16) |
                                       static_cast<std::uint32_t>(slot));
}

int DeleteKeyInputHandleImpl(KeyInputHandle handle)
{
    KeyInputRecord* line = FindKeyInputLine(handle);
    if (line == nullptr) {
        return -1;
    }
    *line = KeyInputRecord{};
    // Deleting the active line leaves no line active, and the IME is turned off once no line is in
    // use.
    if (state.active == handle) {
        state.active = -1;
    }
    if (std::none_of(std::begin(state.lines), std::end(state.lines), [](const KeyInputRecord& r) { return r.used; })) {
        EnableKeyInputIme(0);
    }
    return 0;
}

int DeleteAllKeyInputHandles()
{
    // Unlike DeleteKeyInputHandleImpl, this leaves the IME alone; TermMainWindow turns it off
    // right after calling it.
    for (KeyInputRecord& line : state.lines) {
        line = KeyInputRecord{};
    }
    state.active = -1;
    return 0;
}

int ActivateKeyInputHandleImpl(KeyInputHandle handle)
{
    KeyInputRecord* line = FindKeyInputLine(handle);
    if (line == nullptr) {
        return -1;
    }
    // Any earlier active line simply stops being fed. Clearing finished and cancelled lets a line
    // ended by Enter or Escape be edited again.
    state.active = handle;
    line->finished = false;
    line->cancelled = false;
    ResetCursorBlink();
    return 0;
}

int GetKeyInputHandleStateImpl(KeyInputHandle handle)
{
    const KeyInputRecord* line = FindKeyInputLine(handle);
    if (line == nullptr) {
        return -1;
    }
    // 2 means cancelled, 1 finished by Enter, 0 still editing; a cancel always sets finished too,
    // so cancelled is tested first.
    return line->cancelled ? 2 : line->finished ? 1 : 0;
}

std::size_t SjisPrefixFitting(const char* text, std::size_t length, std::size_t limit)
{
    std::size_t offset = 0;
    while (offset < length) {
        // Example: "ab" then a double-byte character, length 4, limit 3: offset goes 0, 1, 2, then
        // the character would end at 4, past 3, so 2 is returned and the character is never split.
        const std::size_t size = IsLead(text[offset]) && offset + 1 < length ? 2 : 1;
        if (offset + size > limit) {
            break;
        }
        offset += size;
    }
    return offset;
}

int CopyKeyInputHandleTextImpl(char* destination, std::size_t destinationSize, KeyInputHandle handle)
{
    const KeyInputRecord* line = FindKeyInputLine(handle);
    // With no room to write, only the handle's validity is reported.
    if (destination == nullptr || destinationSize == 0) {
        return line != nullptr ? 0 : -1;
    }
    if (line == nullptr) {
        destination[0] = '\0';
        return -1;
    }
    const std::size_t size =
        SjisPrefixFitting(line->text.get(), static_cast<std::size_t>(line->length), destinationSize - 1);
    std::memcpy(destination, line->text.get(), size);
    destination[size] = '\0';
    return 0;
}

int ProcessKeyInput()
{
    // Runs on every pass, even when no line is active.
    RunImeReopenSequence();
    if (state.active == -1) {
        return 0;
    }
    KeyInputRecord* line = FindKeyInputLine(state.active);
    if (line == nullptr) {
        return -1;
    }
    // Characters are taken one at a time until the ring is empty or Enter or Escape ends the line;
    // whatever is left in the ring stays there.
    while (!line->finished) {
        std::uint8_t bytes[2];
        const int size = GetCharCode(bytes, 1);
        if (size == 0) {
            break;
        }
        ResetCursorBlink();
        Edit(*line, bytes, size);
    }
    return 0;
}

int GetByteOffsetOfChars(const char* text, int n)
{
    int offset = 0;
    for (int i = 0; i < n && text[offset] != '\0'; ++i) {
        // Stops at the terminator, and a lead byte just before it counts as one byte. For "a" then
        // a double-byte character, n of 2 gives 3.
        offset += IsLead(text[offset]) && text[offset + 1] != '\0' ? 2 : 1;
    }
    return offset;
}

int CountCharsInBytes(const char* text, int n)
{
    int offset = 0;
    int count = 0;
    // A character that starts within the first n bytes counts even when its second byte lies past
    // n: for "a" then a double-byte character, n of 2 counts both.
    while (offset < n && text[offset] != '\0') {
        offset += IsLead(text[offset]) && text[offset + 1] != '\0' ? 2 : 1;
        ++count;
    }
    return count;
}

// ---- Public functions ------------------------------------------------------------------

int SetKeyInputColors(std::int64_t text, std::int64_t cursor, std::int64_t imeText, std::int64_t imeCursor,
                      std::int64_t clauseMark, std::int64_t selected, std::int64_t reserved7, std::int64_t edge,
                      std::int64_t selectedEdge, std::int64_t reserved10, std::int64_t candidateFrame,
                      std::int64_t candidateBack)
{
    // The arguments are laid out by colour index: 0 is the text, 1 the cursor and 7 the text's
    // edge, as the drawing reads them.
    const std::int64_t colours[kKeyInputColourCount] = {text,      cursor, imeText,      imeCursor,
                                                        clauseMark, selected, reserved7, edge,
                                                        selectedEdge, reserved10, candidateFrame, candidateBack};
    ApiLockGuard guard;
    return SetKeyInputColorsImpl(colours);
}

KeyInputHandle CreateKeyInputHandle(int maxLength, int cancelAllowed, int singleByteOnly, int digitsOnly)
{
    // Each public function runs its Impl under the API lock.
    return CallLocked(CreateKeyInputHandleImpl, maxLength, cancelAllowed, singleByteOnly, digitsOnly);
}

int DeleteKeyInputHandle(KeyInputHandle handle)
{
    return CallLocked(DeleteKeyInputHandleImpl, handle);
}

int ActivateKeyInputHandle(KeyInputHandle handle)
{
    return CallLocked(ActivateKeyInputHandleImpl, handle);
}

int GetKeyInputHandleState(KeyInputHandle handle)
{
    return CallLocked(GetKeyInputHandleStateImpl, handle);
}

int DrawKeyInputHandleText(int x, int y, KeyInputHandle handle)
{
    return CallLocked(DrawKeyInputHandleTextImpl, x, y, handle);
}

int CopyKeyInputHandleText(char* destination, std::size_t destinationSize, KeyInputHandle handle)
{
    return CallLocked(CopyKeyInputHandleTextImpl, destination, destinationSize, handle);
}
