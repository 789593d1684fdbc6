// The input method's messages, its switch and its re-open sequence.
#include "media/window/ime.h"

#include <algorithm>
#include <cstring>

#include "media/core/log.h"
#include "media/window/char_code_buffer.h"
#include "media/window/key_input.h"
#include "media/window/message_pump.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"

namespace {

ImeState ime;
ImeInputContext context;

void ReadCompositionString()
{
    // Clearing first means a missing reader or a short read leaves no tail of the previous
    // composition behind the new terminator.
    std::memset(ime.composition, 0, sizeof ime.composition);
    if (context.readComposition != nullptr) {
        // One byte short of the buffer, so the terminator always fits.
        const int read = context.readComposition(ime.composition, kImeTextBytes - 1);
        // The clamp keeps a negative or oversized count inside the buffer: a reader returning -1
        // puts the terminator at 0 and leaves an empty string.
        ime.composition[std::clamp(read, 0, kImeTextBytes - 1)] = '\0';
    }
}

void ReadClauses()
{
    std::memset(ime.clauses, 0, sizeof ime.clauses);
    ime.clauseCount = 0;
    if (context.readClauses == nullptr) {
        return;
    }
    const int bytes = context.readClauses(ime.clauses, static_cast<int>(sizeof ime.clauses));
    // Each offset takes four bytes, so a reply of 12 bytes gives three clauses; a count larger
    // than the array is cut to its size first.
    ime.clauseCount = std::clamp(bytes, 0, static_cast<int>(sizeof ime.clauses)) / 4;
    // Offsets index the composition: keep them inside it and in order.
    const auto length = static_cast<std::uint32_t>(std::strlen(ime.composition));
    std::uint32_t previous = 0;
    for (int i = 0; i < ime.clauseCount; ++i) {
        // Each offset is pulled up to the one before it and down to the composition's end: offsets
        // 0, 50, 10 against a 40-byte composition become 0, 40, 40.
        ime.clauses[i] = std::clamp(ime.clauses[i], previous, length);
        previous = ime.clauses[i];
    }
}

void DropCandidates()
{
    // The list is emptied along with the flag, so neither drawing nor the page notice can use the
    // contents of a closed list.
    ime.hasCandidates = false;
    ime.candidates = ImeCandidateList{};
}

void ReadCandidates()
{
    // A missing size entry counts the same as an empty list.
    const int size = context.candidateListSize != nullptr ? context.candidateListSize() : 0;
    // On a size of zero the list already held stays as it was; the case is only logged.
    if (size <= 0) {
        AddLogFormat(SJIS_TEXT("漢字変換候補のデータサイズが０でした  DefHWND:%x IMC:%x").c_str(), 0u, 0u);
        return;
    }
    // Dropping before the read means a failed read leaves no candidates rather than the previous
    // list.
    DropCandidates();
    ImeCandidateList list;
    if (context.readCandidates == nullptr || !context.readCandidates(&list)) {
        AddLogFormat(SJIS_TEXT("漢字変換候補の取得に失敗しました  BufSize:%d").c_str(), size);
        return;
    }
    // Contents move in only after a successful read, so hasCandidates is never true over an
    // unfilled list.
    ime.candidates = std::move(list);
    ime.hasCandidates = true;
}

// Calls an optional table entry with the given arguments, doing nothing when it is unset; both the
// entry and the arguments deduce the same parameter types, so they must match exactly.
template <typename... Arguments>
void CallContext(void (*entry)(Arguments...), Arguments... arguments)
{
    if (entry != nullptr) {
        entry(arguments...);
    }
}

int OpenStatus()
{
    // An unset entry reports the input method as closed.
    return context.openStatus != nullptr ? context.openStatus() : 0;
}

}  // namespace

void InstallImeInputContext(const ImeInputContext& installed)
{
    context = installed;
}

ImeState& Ime()
{
    return ime;
}

void ResetImeState()
{
    ime = ImeState{};
}

std::int64_t HandleImeMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    ResetCursorBlink();
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        ime.composing = true;
        // The cursor counts characters, so a new composition starts it at the first one.
        ime.cursor = 0;
        return 0;
    case WM_IME_ENDCOMPOSITION:
        std::memset(ime.composition, 0, sizeof ime.composition);
        ime.composing = false;
        return 0;
    case WM_IME_COMPOSITION:
        // One message may carry several bits; they are handled in this order so the finished text
        // is sent before the composition is re-read, and clauses are clamped against the
        // composition just read.
        if ((lParam & kImeCompositionString) != 0) {
            ReadCompositionString();
        }
        if ((lParam & kImeResultString) != 0) {
            char result[kImeTextBytes] = {};
            // The finished bytes go into the character ring one at a time, so a double-byte
            // Shift-JIS character arrives as two codes.
            const int read = context.readResult != nullptr ? context.readResult(result, kImeTextBytes - 1) : 0;
            for (int i = 0; i < std::clamp(read, 0, kImeTextBytes - 1); ++i) {
                PutCharCode(static_cast<std::uint8_t>(result[i]));
            }
            // Once the result is taken the remaining composition may be shorter or empty, so it is
            // read again.
            ReadCompositionString();
        }
        if ((lParam & kImeCursor) != 0) {
            const int position = context.cursorPosition != nullptr ? context.cursorPosition() : 0;
            // The position comes in bytes and is stored in characters; a negative position counts
            // as 0.
            ime.cursor = CountCharsInBytes(ime.composition, std::max(position, 0));
        }
        if ((lParam & kImeClauses) != 0) {
            ReadClauses();
        }
        return 0;
    case WM_IME_SETCONTEXT:
        return 0;  // the machine's own composition windows stay hidden
    case WM_IME_NOTIFY:
        switch (wParam) {
        case kImeOpenCandidate:
        case kImeChangeCandidate:
        case kImeSetCandidatePosition:
            ReadCandidates();
            return 0;
        case kImeCloseCandidate:
            DropCandidates();
            return 0;
        case kImeSetOpenStatus:
            // The pump below can deliver another open-status notice to this handler; the guard
            // makes that nested call return at once instead of pumping again.
            if (!ime.openStatusGuard) {
                ime.openStatusGuard = true;
                const std::uint64_t start = platform::NowMicroseconds();
                // Pumps for at most 2000 microseconds, stopping early when ProcessMessageImpl
                // returns nonzero, so pending notices arrive before the open status is read.
                while (ProcessMessageImpl() == 0 && platform::NowMicroseconds() - start < 2000) {
                }
                ime.openStatusGuard = false;
                ime.open = OpenStatus() != 0;
            }
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

int EnableKeyInputIme(int on)
{
    const bool enable = on != 0;
    // Repeating the current setting makes no call to the machine's input method.
    if (enable == ime.enabled) {
        return 0;
    }
    CallContext(context.enable, enable ? 1 : 0);
    ime.enabled = enable;
    if (enable) {
        // The open status is read afresh because it may have changed while the input method was
        // off.
        ime.open = OpenStatus() != 0;
    } else {
        // Turning off discards the composition and candidates, so nothing stale is drawn when it
        // is turned on again.
        DropCandidates();
        std::memset(ime.composition, 0, sizeof ime.composition);
        ime.composing = false;
    }
    return 0;
}

void RunImeReopenSequence()
{
    // The pump thread's passes leave the sequence to the window thread's next pass.
    if (ime.reopenStep == 0 || (context.callableHere != nullptr && !context.callableHere())) {
        // A step of 0 means no sequence is pending.
        return;
    }
    // The stages fall through from the stored step to the end: step 1 saves, cancels, closes and
    // opens; step 3 only opens before the final restore.
    if (ime.reopenStep <= 1) {
        std::memset(ime.composition, 0, sizeof ime.composition);
        std::memset(ime.saved, 0, sizeof ime.saved);
        if (context.readComposition != nullptr) {
            // The composition is saved before the cancel clears it, so it can be put back after
            // reopening.
            const int read = context.readComposition(ime.saved, kImeTextBytes - 1);
            ime.saved[std::clamp(read, 0, kImeTextBytes - 1)] = '\0';
        }
        CallContext(context.cancelComposition);
    }
    if (ime.reopenStep <= 2) {
        CallContext(context.setOpenStatus, 0);
    }
    if (ime.reopenStep <= 3) {
        CallContext(context.setOpenStatus, 1);
    }
    CallContext(context.setOpenStatus, 1);
    // The explicit argument is needed because ime.saved is a char array while the entry takes
    // const char*, and deduction alone would conflict.
    CallContext<const char*>(context.setComposition, ime.saved);
    // Resetting the step marks the sequence finished, so later passes return at once.
    ime.reopenStep = 0;
}

void ImeInputContextNotifyPage(int pageSize, int pageStart)
{
    // Passes on the page that DrawImeComposition computed, so the machine's candidate paging
    // follows the drawn list.
    CallContext(context.setCandidatePage, pageSize, pageStart);
}

void ImeInputContextSetCursorRect(int x, int y, int width, int height)
{
    CallContext(context.setCursorRect, x, y, width, height);
}
