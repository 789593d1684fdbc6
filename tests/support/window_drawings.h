// Counts what a program draws into its window on the X server, through the X server's DAMAGE
// extension, so a test waits for the program to have shown frames (a state) rather than for a
// fixed time that a loaded machine can outrun.
#pragma once

// GoogleTest before Xlib, whose macros (Bool among them) would break its declarations.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "tests/support/child_process.h"
#include "tests/support/program_end.h"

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

    // Waits until Seen() reaches `count` (WaitWhileRunning): the failure says so when `program`
    // ended first or kLongestStateWait passed.
    ::testing::AssertionResult WaitUntilSeen(long count, ChildProcess& program);
    // The same for `count` drawings more than seen now: the program has drawn (and so read its
    // input) at least that many frames since.
    ::testing::AssertionResult WaitForMore(long count, ChildProcess& program)
    {
        return WaitUntilSeen(Seen() + count, program);
    }

private:
    ::Display* x_;
    int firstEvent_ = 0;
    unsigned long damage_ = 0;  // the extension's Damage id
    long seen_ = 0;
    bool counting_ = false;
};

}  // namespace testing_support
