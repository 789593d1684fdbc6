// The command list an interpreter runs: shared and never changed in place, so common events,
// map pages and every interpreter that runs them hold one list. An interpreter that must change
// a command of its list (a call that rewrites its own argument) gets a private copy first.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/data/event_script.h"

using CommandList = std::vector<EventCommand>;
using SharedCommands = std::shared_ptr<const CommandList>;

// A shared copy of `commands` (one allocation, for the owners that build lists).
SharedCommands ShareCommands(CommandList commands);

// An interpreter's view of its list: reads go to the shared list; a change copies it first.
class ScriptCommands {
public:
    ScriptCommands() = default;

    bool empty() const { return list_ == nullptr || list_->empty(); }
    std::size_t size() const { return list_ == nullptr ? 0 : list_->size(); }
    const EventCommand& operator[](std::size_t index) const { return (*list_)[index]; }
    const EventCommand* begin() const { return empty() ? nullptr : list_->data(); }
    const EventCommand* end() const { return empty() ? nullptr : list_->data() + list_->size(); }

    // Runs `commands` from now on (no copy).
    void Assign(SharedCommands commands) { list_ = std::move(commands); }
    // Runs nothing.
    void clear() { list_.reset(); }
    // Resizes this interpreter's own copy of the list (new commands are empty ones).
    void resize(std::size_t count);
    // Command `index` made changeable: the list is copied first unless this interpreter is its
    // only holder. `index` must be below size().
    EventCommand& MutableAt(std::size_t index);

    const SharedCommands& Shared() const { return list_; }

private:
    CommandList& Own();

    SharedCommands list_;
};
