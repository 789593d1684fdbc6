// Scripted input for the headless window (the KELVARIN_INPUT_SCRIPT test switch): a small text
// file of timed key, pad and mouse events, parsed as untrusted input, and the feed that hands
// each event to the headless window's queue when its moment comes.
//
// One event a line; `#` starts a comment; blank lines are skipped. A line is a moment and an
// event:
//   <moment>  frame N (main-loop passes counted from 1) or N ms (the program's clock since
//             the window opened); an event waits for its moment and for every line before it
//   key down|up <key>      a key code 0-255 or a name: up down left right return escape space
//                          z x c a s shift ctrl f1-f12
//   pad <1-8> <bits>       the pad's buttons now held (decimal, or hexadecimal after 0x)
//   mouse move <x> <y>     the pointer, in window pixels (-100000 to 100000)
//   mouse buttons <bits>   the mouse buttons now held (0-255)
//   mouse wheel <notches>  forward (+) or back (-), -1000 to 1000
//   close                  the player closes the window
//   text <characters>      types the characters, one event each (printable ASCII; \n is
//                          Enter, \b Backspace, \e Escape, \s a space, \\ a backslash)
// For example: "frame 30 key down right", then "frame 60 key up right".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "media/window/headless_window.h"

struct ScriptedInput {
    bool atFrame = true;     // true: `at` is a main-loop pass; false: milliseconds
    std::int64_t at = 0;
    HeadlessInputEvent event{HeadlessInputEvent::Kind::KeyDown};
};

struct InputScript {
    std::vector<ScriptedInput> events;  // in the file's order
};

struct InputScriptResult {
    bool ok = false;
    InputScript script;
    std::string error;  // "line N: ..." when not ok
};

// The limits a script is held to: a longer file or line, or more events, is refused.
constexpr std::size_t kInputScriptMaxBytes = 1 << 20;
constexpr std::size_t kInputScriptMaxLine = 200;
constexpr std::size_t kInputScriptMaxEvents = 50000;

InputScriptResult ParseInputScript(std::string_view text);

// Hands the script's events to the headless window's queue as their moments come.
class InputScriptFeed {
public:
    explicit InputScriptFeed(InputScript script) : script_(std::move(script)) {}
    // Queues every event due at main-loop pass `frame` and `milliseconds` since the window
    // opened, in order, stopping at the first that is not due yet.
    void QueueDue(std::int64_t frame, std::int64_t milliseconds);
    bool Done() const { return next_ >= script_.events.size(); }

private:
    InputScript script_;
    std::size_t next_ = 0;
};
