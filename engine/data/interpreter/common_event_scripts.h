// The common events' command lists shared once per load: what every interpreter that runs a
// common event holds, instead of a copy of it. Part of the game's loaded data; the main
// interpreter and the common-event runners are given it when they start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/common_event.h"
#include "engine/data/interpreter/command_list.h"

class CommonEventScripts {
public:
    // Takes new shared copies of every event's commands (after the list was loaded or changed).
    void Share(const CommonEventList& list);
    // The shared commands of common event `id`, null when there is no such event.
    SharedCommands Script(std::int32_t id) const;
    std::size_t size() const { return scripts_.size(); }

private:
    std::vector<SharedCommands> scripts_;
};
