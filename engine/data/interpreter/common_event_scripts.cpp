// The shared common-event scripts.
#include "engine/data/interpreter/common_event_scripts.h"

void CommonEventScripts::Share(const CommonEventList& list)
{
    // Dropping the old pointers frees no list that an interpreter still holds.
    scripts_.clear();
    scripts_.reserve(list.size());
    for (const CommonEvent& record : list) {
        scripts_.push_back(ShareCommands(record.commands));
    }
}

SharedCommands CommonEventScripts::Script(std::int32_t id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= scripts_.size()) {
        return nullptr;
    }
    // The id is the event's place in the list given to Share, which is how StartMainInterpreter
    // looks its scripts up.
    return scripts_[static_cast<std::size_t>(id)];
}
