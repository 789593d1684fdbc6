// A map event's or runner's interpreter, kept alive through its own run.
#include "engine/map/interpreter_slot.h"

#include <utility>

InterpreterSlot& InterpreterSlot::operator=(const InterpreterSlot& other)
{
    if (this != &other) {
        // A running interpreter is never overwritten in place: it goes aside first.
        Drop();
        live_ = other.live_;
    }
    return *this;
}

InterpreterSlot& InterpreterSlot::operator=(InterpreterSlot&& other) noexcept
{
    if (this != &other) {
        Drop();
        live_ = std::move(other.live_);
        other.live_.clear();
    }
    return *this;
}

EventInterpreter& InterpreterSlot::Ensure()
{
    if (live_.empty()) {
        live_.emplace_back();
    }
    return live_.front();
}

void InterpreterSlot::Drop()
{
    if (live_.empty()) {
        return;
    }
    // Only the interpreter that was live when the run began can be running; one made during
    // the run and dropped again goes at once.
    if (running_ && dropped_.empty()) {
        dropped_ = std::move(live_);
    }
    live_.clear();
}

void InterpreterSlot::Run()
{
    if (live_.empty() || running_) {
        return;
    }
    running_ = true;
    RunInterpreter(live_.front());
    running_ = false;
    dropped_.clear();
}
