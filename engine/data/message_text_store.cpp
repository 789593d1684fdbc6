// Binds message-text expansion to the variable store and the error box.
#include "engine/data/message_text_store.h"

#include "engine/base/error_box.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/variable_store.h"

// Each read and write passes the id unchanged to the store and adds no range check of its own.
std::int32_t StoreMessageTextSource::GetVariable(std::int32_t id)
{
    return store_.GetVariable(id);
}

std::string StoreMessageTextSource::GetStringVariable(std::int32_t id)
{
    return store_.GetStringVariable(id);
}

void StoreMessageTextSource::SetVariable(std::int32_t id, std::int32_t value)
{
    store_.SetVariable(id, value);
}

// The global qualifier is needed: without it, the name would find this member and call itself
// without end.
void StoreMessageTextSource::ShowErrorBox(const std::string& line1, const std::string& line2)
{
    ::ShowErrorBox(line1, line2);
}

std::string ExpandMessageText(std::string_view text, std::int32_t mapEventId,
                              std::int32_t commonEventId, std::int32_t mode)
{
    // A new source is made for each call and holds only a reference to the host's store.
    StoreMessageTextSource source(GetScriptHost().Variables());
    return ExpandMessageText(text, mapEventId, commonEventId, source, mode);
}
