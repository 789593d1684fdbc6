// The interpreter that a parallel map event or a common-event runner owns: none or one. An
// interpreter dropped while it runs (its own script erased its event, or the page it ran was
// replaced) lives on until its run returns, so the run never stands in freed memory.
#pragma once

#include <utility>
#include <vector>

#include "engine/data/interpreter/event_interpreter.h"

class InterpreterSlot {
public:
    InterpreterSlot() = default;
    // A copy holds a copy of the live interpreter only; it is not running.
    InterpreterSlot(const InterpreterSlot& other) : live_(other.live_) {}
    InterpreterSlot& operator=(const InterpreterSlot& other);
    // A move takes the live interpreter (its place stays the same); the moved-to slot is not
    // running. A slot whose run is under way must not be moved from.
    InterpreterSlot(InterpreterSlot&& other) noexcept : live_(std::move(other.live_)) {}
    InterpreterSlot& operator=(InterpreterSlot&& other) noexcept;
    ~InterpreterSlot() = default;

    bool HasInterpreter() const { return !live_.empty(); }
    // The live interpreter; only while HasInterpreter().
    EventInterpreter& Interpreter() { return live_.front(); }
    const EventInterpreter& Interpreter() const { return live_.front(); }
    // The live interpreter, made (default, idle) when there is none.
    EventInterpreter& Ensure();
    // No interpreter from now on. One whose run is under way is kept until the run returns.
    void Drop();
    // One frame of the live interpreter (RunInterpreter); nothing without one.
    void Run();
    bool Running() const { return running_; }

private:
    std::vector<EventInterpreter> live_;     // 0 or 1: a vector keeps the element's place when moved
    std::vector<EventInterpreter> dropped_;  // the running one, dropped during its run
    bool running_ = false;
};
