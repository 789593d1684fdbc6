// The input method: composition and candidates drawn by the library at the cursor of the
// active key-input line, finished text put into the character ring. The machine's input
// method is reached through an input-context table (SDL's text editing on the real window, a
// scripted one in tests). Callers hold the API lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
constexpr std::uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
constexpr std::uint32_t WM_IME_COMPOSITION = 0x010F;
constexpr std::uint32_t WM_IME_SETCONTEXT = 0x0281;
constexpr std::uint32_t WM_IME_NOTIFY = 0x0282;
// lParam bits of WM_IME_COMPOSITION.
constexpr std::int64_t kImeCompositionString = 0x8;
constexpr std::int64_t kImeClauses = 0x20;
constexpr std::int64_t kImeCursor = 0x80;
constexpr std::int64_t kImeResultString = 0x800;
// wParam values of WM_IME_NOTIFY.
constexpr std::uint64_t kImeChangeCandidate = 3;
constexpr std::uint64_t kImeCloseCandidate = 4;
constexpr std::uint64_t kImeOpenCandidate = 5;
constexpr std::uint64_t kImeSetOpenStatus = 8;
constexpr std::uint64_t kImeSetCandidatePosition = 9;

constexpr int kImeTextBytes = 1024;
constexpr int kImeClauseLimit = 256;

struct ImeCandidateList {
    int selection = 0;
    int pageStart = 0;
    int pageSize = 0;
    std::vector<std::string> texts;  // Shift-JIS
};

// The machine's input method for the main window. Unset entries do nothing and read empty.
struct ImeInputContext {
    // Copies at most `capacity` bytes of the composition (or finished) string, Shift-JIS,
    // without a terminator: the number of bytes.
    int (*readComposition)(char* out, int capacity) = nullptr;
    int (*readResult)(char* out, int capacity) = nullptr;
    // The composition cursor in bytes.
    int (*cursorPosition)() = nullptr;
    // Clause offsets (bytes into the composition, the first 0, the last its end): bytes written.
    int (*readClauses)(std::uint32_t* out, int capacityBytes) = nullptr;
    // The size of the candidate list (0 when there is none) and its contents.
    int (*candidateListSize)() = nullptr;
    bool (*readCandidates)(ImeCandidateList* list) = nullptr;
    int (*openStatus)() = nullptr;
    void (*setOpenStatus)(int open) = nullptr;
    void (*cancelComposition)() = nullptr;
    void (*setComposition)(const char* text) = nullptr;
    // Switches the input method for the window on or off.
    void (*enable)(int on) = nullptr;
    // The candidate page the library shows (size and start).
    void (*setCandidatePage)(int pageSize, int pageStart) = nullptr;
    // Where the composition is drawn, so the machine's own candidate window can sit beside it.
    void (*setCursorRect)(int x, int y, int width, int height) = nullptr;
    // Whether the calling thread may reach the input method (the window thread only); unset:
    // any thread.
    bool (*callableHere)() = nullptr;
};

void InstallImeInputContext(const ImeInputContext& context);

struct ImeState {
    bool enabled = false;
    bool open = false;
    bool composing = false;
    char composition[kImeTextBytes] = {};
    int cursor = 0;  // in characters
    std::uint32_t clauses[kImeClauseLimit] = {};
    int clauseCount = 0;
    bool hasCandidates = false;
    ImeCandidateList candidates;
    char saved[kImeTextBytes] = {};
    int reopenStep = 0;
    bool openStatusGuard = false;
};

ImeState& Ime();
void ResetImeState();

// The window procedure's result for the input-method messages.
std::int64_t HandleImeMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
// Switches the input method for the window on or off (nothing when unchanged). 0.
int EnableKeyInputIme(int on);
// Draws the composition and the candidate list at (x, y), `perPage` candidates per page: 0, or
// -1 when the input method is not enabled or not open.
int DrawImeComposition(int x, int y, int perPage);
// The close-and-reopen sequence after the window became active again (from its step to the end).
void RunImeReopenSequence();

// The page shown and the cursor rectangle, told to the installed input context.
void ImeInputContextNotifyPage(int pageSize, int pageStart);
void ImeInputContextSetCursorRect(int x, int y, int width, int height);

// The input context over SDL's text editing: the window thread hands it each composition.
const ImeInputContext& SdlImeInputContext();
void SetSdlComposition(const std::string& sjis, int cursorBytes);
