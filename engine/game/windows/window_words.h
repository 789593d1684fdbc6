// What the message and choice commands and the two windows share: the texts waiting to be
// shown, the choice's count and cancel rules, the flags by which an attached choice and its
// message close together, and the interpreters that wait on each window. One plain record the
// game keeps (a base of its game-system state); the windows are handed it by reference, the
// commands reach it through the game system. Made anew each game cycle, never saved.
#pragma once

#include <cstdint>
#include <string>

class EventInterpreter;

struct WindowWords {
    std::string pendingMessage;  // the expanded message text; "" when none waits
    std::string choiceText;      // the pending choices, one line each; "" when none wait
    // A message command ran whose text expanded to nothing: the window still opens on it, so
    // its interpreter and an attached choice are not kept waiting for ever. Set until the window
    // closes, so that other scripts' messages wait behind it.
    std::uint8_t messagePending = 0;
    std::int32_t choiceCount = 0;        // the lines that can be chosen (0 to 15)
    std::int32_t choiceCancelFlags = 0;  // bit 0 cancel gives 98, bit 1 sub gives 99, bit 2 end-choice gives 100
    std::int32_t rightClickChoice = -1;  // what a right click answers; -1 none
    std::int32_t exportedCursor = -1;    // system variable 20: the choice's cursor, -1 without a choice
    std::int32_t messageWindowOpen = 0;  // system variable 12
    std::uint8_t messageComplete = 0;    // the open message is fully shown
    std::uint8_t messageHasChoice = 0;   // the message has its choice attached
    std::uint8_t choiceClosed = 0;       // the attached choice was answered: the message closes too
    std::uint8_t choiceInputLock = 0;    // the end-choice command: the choice closes at its next update

    // Who waits: the message window clears the waiter's wait (mode 1); the choice window writes
    // its answer into the waiter's branch result at choiceWaitIndex. -1 and null when nobody.
    std::int32_t messageWaitMode = -1;
    EventInterpreter* messageWaiter = nullptr;
    std::int32_t choiceWaitIndex = -1;
    EventInterpreter* choiceWaiter = nullptr;
};

// Forgets `interpreter` as a waiter of either window (it was reset, emptied or destroyed).
inline void ForgetWindowWaiter(WindowWords& words, const EventInterpreter* interpreter)
{
    if (words.messageWaiter == interpreter) {
        words.messageWaiter = nullptr;
    }
    if (words.choiceWaiter == interpreter) {
        words.choiceWaiter = nullptr;
    }
}
