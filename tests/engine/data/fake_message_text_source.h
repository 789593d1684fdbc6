// A stand-in for the variable store and the error box behind message-text expansion: holds a
// few integers and strings by VariableRef id and records every read, write and error box.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/message_text_source.h"

class FakeMessageTextSource : public MessageTextSource {
public:
    std::map<std::int32_t, std::int32_t> integers;  // absent ids read 0
    std::map<std::int32_t, std::string> strings;    // absent ids read "<<ERROR>>"
    std::vector<std::int32_t> integerReads;
    std::vector<std::int32_t> stringReads;
    std::vector<std::pair<std::int32_t, std::int32_t>> writes;
    std::vector<std::pair<std::string, std::string>> errorBoxes;

    std::int32_t GetVariable(std::int32_t id) override
    {
        integerReads.push_back(id);
        auto found = integers.find(id);
        return found == integers.end() ? 0 : found->second;
    }

    std::string GetStringVariable(std::int32_t id) override
    {
        stringReads.push_back(id);
        auto found = strings.find(id);
        return found == strings.end() ? std::string("<<ERROR>>") : found->second;
    }

    void SetVariable(std::int32_t id, std::int32_t value) override
    {
        writes.emplace_back(id, value);
    }

    void ShowErrorBox(const std::string& line1, const std::string& line2) override
    {
        errorBoxes.emplace_back(line1, line2);
    }
};
