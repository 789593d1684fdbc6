// What the expansion of message text codes reads and reports: variables by `VariableRef` id,
// the one system variable the "@n" line sets, and the error box. The message-text unit talks
// only to this interface, so the variable store and the error box are bound in one place and
// tests can hand in a small fake.
#pragma once

#include <cstdint>
#include <string>

class MessageTextSource {
public:
    virtual ~MessageTextSource() = default;

    // The integer value of `id` as the variable store reads it (never fails).
    virtual std::int32_t GetVariable(std::int32_t id) = 0;
    // The string value of `id` as the variable store reads it; "<<ERROR>>" when `id` names a
    // number.
    virtual std::string GetStringVariable(std::int32_t id) = 0;
    // Writes an integer through the variable store.
    virtual void SetVariable(std::int32_t id, std::int32_t value) = 0;
    // Shows the two-line error box and returns once the player has dismissed it.
    virtual void ShowErrorBox(const std::string& line1, const std::string& line2) = 0;
};
