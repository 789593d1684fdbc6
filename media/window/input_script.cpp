// The input script's parser and its feed into the headless window.
#include "media/window/input_script.h"

#include <array>
#include <utility>

namespace {

using Kind = HeadlessInputEvent::Kind;

// Pairs a script word with the key code it stands for.
struct KeyName {
    std::string_view name;
    int code;
};

// The key codes of the key configuration (physical key positions).
constexpr std::array<KeyName, 29> kKeyNames{{
    {"escape", 1},  {"return", 28}, {"ctrl", 29},   {"a", 30},      {"s", 31},      {"shift", 42},
    {"z", 44},      {"x", 45},      {"c", 46},      {"space", 57},  {"f1", 59},     {"f2", 60},
    {"f3", 61},     {"f4", 62},     {"f5", 63},     {"f6", 64},     {"f7", 65},     {"f8", 66},
    {"f9", 67},     {"f10", 68},    {"f11", 87},    {"f12", 88},    {"up", 200},    {"left", 203},
    {"right", 205}, {"down", 208},  {"enter", 28},  {"esc", 1},     {"control", 29},
}};

// The words of one line, split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line)
{
    // Words are split only at spaces and tabs: "  key  down z" gives three words.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        // Skips the empty word a line ending in spaces would otherwise yield.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// A whole number within [low, high]: decimal with an optional sign, or hexadecimal after 0x.
bool ParseNumber(std::string_view word, std::int64_t low, std::int64_t high, std::int64_t* out)
{
    bool negative = false;
    // The sign comes before any 0x prefix: "-0x10" gives -16.
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    int base = 10;
    // The size test keeps "0x" alone in base 10, where it then fails on the 'x'.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    // Twelve characters bound the value: 999999999999 in decimal or 0xFFFFFFFFFFFF in hexadecimal,
    // both far inside 64 bits.
    if (word.empty() || word.size() > 12) {
        return false;
    }
    std::int64_t value = 0;
    for (char c : word) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        value = value * base + digit;  // at most 12 hexadecimal digits: no overflow
    }
    value = negative ? -value : value;
    // The range is checked after the sign is applied, so "-5" fails a range starting at 0.
    if (value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

bool ParseKey(std::string_view word, int* code)
{
    // Every name is shorter than 16 characters, so a longer word matches no name and is tried only
    // as a number.
    std::string lowered(word.substr(0, 16));
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const KeyName& key : kKeyNames) {
        // Several names share a code: "enter" and "return" both give 28, "esc" and "escape" both
        // give 1.
        if (lowered == key.name) {
            *code = key.code;
            return true;
        }
    }
    std::int64_t value = 0;
    // The number is read from the whole word, so "28" and "0x1C" both give the code of return.
    if (ParseNumber(word, 0, 255, &value)) {
        *code = static_cast<int>(value);
        return true;
    }
    return false;
}

// A short, printable copy of a word from the file for a message.
std::string Quoted(std::string_view word)
{
    // Unprintable characters show as '?': a word a, tab, b gives 'a?b'; words over 24 characters
    // are cut and end in "...".
    std::string text = "'";
    for (char c : word.substr(0, 24)) {
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text + (word.size() > 24 ? "...'" : "'");
}

// The bytes a `text` word types; false for a character it cannot stand for.
bool ParseTyped(std::string_view word, std::string* typed)
{
    typed->clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // Any byte outside printable ASCII rejects the word, whether char is signed or not.
        if (c < 0x21 || c > 0x7E) {
            return false;
        }
        if (c != '\\') {
            typed->push_back(c);
            continue;
        }
        // A backslash ending the word has no escape letter after it and rejects the word.
        if (++i == word.size()) {
            return false;
        }
        switch (word[i]) {
        // \n types a carriage return, as Enter does; \s is the only way to type a space, since
        // words split at spaces.
        case 'n': typed->push_back('\r'); break;
        case 'b': typed->push_back('\b'); break;
        case 'e': typed->push_back('\x1B'); break;
        case 's': typed->push_back(' '); break;
        case '\\': typed->push_back('\\'); break;
        default: return false;
        }
    }
    return !typed->empty();
}

// The event of one line's words after the moment; an empty string when it parsed. A `text`
// line gives its characters in `typed` (one event each) and a Character event.
std::string ParseEvent(const std::vector<std::string_view>& w, std::size_t i, HeadlessInputEvent* event,
                       std::string* typed)
{
    // ParseLine always passes i = 2 after checking for at least two words, so this cannot wrap
    // around.
    const std::size_t left = w.size() - i;
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (left == 0) {
        return "an event must follow the moment";
    }
    if (w[i] == "key") {
        // Exactly three words: "key down z" or "key up 0x2C".
        if (left != 3 || (w[i + 1] != "down" && w[i + 1] != "up")) {
            return "expected 'key down <key>' or 'key up <key>'";
        }
        event->kind = w[i + 1] == "down" ? Kind::KeyDown : Kind::KeyUp;
        return ParseKey(w[i + 2], &event->code) ? "" : "unknown key " + Quoted(w[i + 2]);
    }
    if (w[i] == "pad") {
        // Pads are numbered 1 to 8; the bits stop at the largest int so the cast keeps them.
        if (left != 3 || !ParseNumber(w[i + 1], 1, 8, &a) || !ParseNumber(w[i + 2], 0, 0x7FFFFFFF, &b)) {
            return "expected 'pad <1-8> <bits>'";
        }
        *event = HeadlessInputEvent{Kind::PadBits, static_cast<int>(a), 0, 0, static_cast<int>(b)};
        return "";
    }
    // "mouse" with nothing after it falls through to the final error as an unknown event.
    if (w[i] == "mouse" && left >= 2) {
        if (w[i + 1] == "move" && left == 4 && ParseNumber(w[i + 2], -100000, 100000, &a) &&
            ParseNumber(w[i + 3], -100000, 100000, &b)) {
            *event = HeadlessInputEvent{Kind::MouseMove, 0, static_cast<int>(a), static_cast<int>(b), 0};
            return "";
        }
        if (w[i + 1] == "buttons" && left == 3 && ParseNumber(w[i + 2], 0, 255, &a)) {
            *event = HeadlessInputEvent{Kind::MouseButtons, 0, 0, 0, static_cast<int>(a)};
            return "";
        }
        if (w[i + 1] == "wheel" && left == 3 && ParseNumber(w[i + 2], -1000, 1000, &a)) {
            *event = HeadlessInputEvent{Kind::MouseWheel, static_cast<int>(a), 0, 0, 0};
            return "";
        }
        return "expected 'mouse move <x> <y>', 'mouse buttons <bits>' or 'mouse wheel <notches>'";
    }
    if (w[i] == "text") {
        if (left != 2 || !ParseTyped(w[i + 1], typed)) {
            return "expected 'text <characters>' (printable ASCII, escapes \\n \\b \\e \\s \\\\)";
        }
        *event = HeadlessInputEvent{Kind::Character};
        return "";
    }
    // "close" takes no further words.
    if (w[i] == "close" && left == 1) {
        *event = HeadlessInputEvent{Kind::CloseRequest};
        return "";
    }
    return "unknown event " + Quoted(w[i]);
}

// One line's moment and event; an empty string when it parsed.
std::string ParseLine(const std::vector<std::string_view>& w, ScriptedInput* input, std::string* typed)
{
    std::int64_t at = 0;
    constexpr std::int64_t kLatest = 1000000000;  // about eleven days either way
    // Frames count from 1, so "frame 0" is rejected, while "0 ms" is allowed.
    if (w.size() >= 2 && w[0] == "frame" && ParseNumber(w[1], 1, kLatest, &at)) {
        input->atFrame = true;
    } else if (w.size() >= 2 && w[1] == "ms" && ParseNumber(w[0], 0, kLatest, &at)) {
        input->atFrame = false;
    } else {
        return "expected a moment: 'frame N' (N from 1) or 'N ms'";
    }
    input->at = at;
    // The event starts at the third word in both forms of the moment.
    return ParseEvent(w, 2, &input->event, typed);
}

}  // namespace

InputScriptResult ParseInputScript(std::string_view text)
{
    InputScriptResult result;
    // The whole script is size-checked before any line is parsed.
    if (text.size() > kInputScriptMaxBytes) {
        result.error = "the script is longer than 1 MiB";
        return result;
    }
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still parsed; a final newline ends the loop without an
        // extra empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines are counted too, so line numbers match the file.
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // Files with CRLF line ends parse the same as LF ones.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The length is checked before the comment is stripped, so an overlong comment line also
        // fails.
        if (line.size() > kInputScriptMaxLine) {
            result.error = where + "longer than " + std::to_string(kInputScriptMaxLine) + " characters";
            return result;
        }
        // A '#' starts a comment anywhere, even inside a word: "text a#b" types only "a".
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        // The limit is checked before parsing, so the line that would exceed it is reported.
        if (result.script.events.size() >= kInputScriptMaxEvents) {
            result.error = where + "more than " + std::to_string(kInputScriptMaxEvents) + " events";
            return result;
        }
        ScriptedInput input;
        std::string typed;
        const std::string error = ParseLine(words, &input, &typed);
        if (!error.empty()) {
            result.error = where + error;
            return result;
        }
        // Any line but a text line gives one event.
        if (typed.empty()) {
            result.script.events.push_back(input);
            continue;
        }
        // A text line must fit as a whole: with 10 events left under the limit, 11 characters fail
        // the whole line.
        if (result.script.events.size() + typed.size() > kInputScriptMaxEvents) {
            result.error = where + "more than " + std::to_string(kInputScriptMaxEvents) + " events";
            return result;
        }
        // Each character becomes its own Character event at the same moment, in typed order.
        for (char c : typed) {
            input.event.code = static_cast<unsigned char>(c);
            result.script.events.push_back(input);
        }
    }
    // ok is set only after every line has parsed; on an error it stays false, whatever events were
    // already collected.
    result.ok = true;
    return result;
}

void InputScriptFeed::QueueDue(std::int64_t frame, std::int64_t milliseconds)
{
    // Events are queued in script order, stopping at the first one not yet due, so a line with an
    // earlier moment waits behind any due later before it.
    while (next_ < script_.events.size()) {
        const ScriptedInput& input = script_.events[next_];
        // A frame moment is compared with the frame count and a millisecond moment with the time:
        // "frame 5" is due once frame reaches 5.
        if (input.at > (input.atFrame ? frame : milliseconds)) {
            return;
        }
        QueueHeadlessInput(input.event);
        // Advancing past each queued event means it is queued only once across calls.
        ++next_;
    }
}
