// Message-text expansion bound to a variable store and the engine's error box: what the
// commands, windows and pictures call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/message_text.h"
#include "engine/data/message_text_source.h"

class VariableStore;

// Reads and writes through `store` and reports through the error box.
class StoreMessageTextSource : public MessageTextSource {
public:
    explicit StoreMessageTextSource(VariableStore& store) : store_(store) {}

    std::int32_t GetVariable(std::int32_t id) override;
    std::string GetStringVariable(std::int32_t id) override;
    void SetVariable(std::int32_t id, std::int32_t value) override;
    void ShowErrorBox(const std::string& line1, const std::string& line2) override;

private:
    VariableStore& store_;
};

// ExpandMessageText over the variable store the scripts run with (the script host's).
std::string ExpandMessageText(std::string_view text, std::int32_t mapEventId,
                              std::int32_t commonEventId, std::int32_t mode = 0);
