// Counts what a program draws into its window on the X server, through the X server's DAMAGE
// extension, so a test waits for the program to have shown frames (a state) rather than for a
// fixed time that a loaded machine can outrun.
#pragma once

#include <X11/Xlib.h>

#include <chrono>

#include "tests/support/child_process.h"

namespace testing_support {

class WindowDrawings {
public:
    // Starts counting the drawings into `window`: each request of a program that changes the
    // window's pixels counts once. Counting() is false where the server has no DAMAGE extension.
    WindowDrawings(::Display* x, ::Window window);
    ~WindowDrawings();
    WindowDrawings(const WindowDrawings&) = delete;
    WindowDrawings& operator=(const WindowDrawings&) = delete;

    bool Counting() const { return counting_; }

    // The drawings seen so far.
    long Seen();

    // Waits until Seen() reaches `count`, `program` ends or `limit` passes; true when it reached
    // the count.
    bool WaitUntilSeen(long count, ChildProcess& program, std::chrono::milliseconds limit);
    // The same for `count` drawings more than seen now: the program has drawn (and so read its
    // input) at least that many frames since.
    bool WaitForMore(long count, ChildProcess& program, std::chrono::milliseconds limit)
    {
        return WaitUntilSeen(Seen() + count, program, limit);
    }

private:
    ::Display* x_;
    int opcode_ = 0;
    int firstEvent_ = 0;
    XID damage_ = 0;
    long seen_ = 0;
    bool counting_ = false;
};

}  // namespace testing_support
