// The variables segment of a save.
#include <limits>

#include "engine/data/random_next.h"
#include "engine/data/variable_store.h"
#include "engine/base/save_buffer.h"
#include "engine/base/system_services.h"
#include "media/media.h"

namespace {

// A 16-bit signed length that counts the terminating zero: at most 32766 text bytes.
constexpr std::size_t kLongestSavedString = 32766;

bool WriteCount(SaveBuffer& buffer, std::size_t count)
{
    return count <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
           buffer.WriteI32(static_cast<std::int32_t>(count));
}

bool WriteSlotCount(SaveBuffer& buffer, std::size_t count)
{
    return count <= 255 && buffer.WriteU8(static_cast<std::uint8_t>(count));
}

// The longest whole-character start of `text` that the 16-bit length can carry.
std::string_view SavableText(const std::string& text)
{
    if (text.size() <= kLongestSavedString) {
        return text;
    }
    std::size_t end = 0;
    for (system_services::SjisChar ch : system_services::SjisChars(text)) {
        if (ch.offset + ch.length > kLongestSavedString) {
            break;
        }
        end = ch.offset + ch.length;
    }
    // A downloaded text can be this long; the save keeps its start rather than failing.
    OutputLogFormat("A string of %zu bytes is saved cut to its first %zu bytes\n", text.size(), end);
    return std::string_view(text).substr(0, end);
}

bool WriteString(SaveBuffer& buffer, const std::string& text)
{
    const std::string_view saved = SavableText(text);
    return buffer.WriteI16(static_cast<std::int16_t>(saved.size() + 1)) && buffer.WriteText(saved) &&
           buffer.WriteU8(0);
}

bool WriteSegment(const VariableStore& store, SaveBuffer& buffer)
{
    if (!buffer.WriteU32(RandomNext(kRandomPeek)) || !WriteCount(buffer, store.mapEventSelf.size())) {
        return false;
    }
    for (const auto& events : store.mapEventSelf) {
        if (!WriteCount(buffer, events.size())) {
            return false;
        }
        for (const auto& slots : events) {
            if (!WriteSlotCount(buffer, slots.size())) {
                return false;
            }
            for (std::int32_t value : slots) {
                if (!buffer.WriteI32(value)) {
                    return false;
                }
            }
        }
    }
    if (!WriteCount(buffer, store.variableSets.size())) {
        return false;
    }
    for (const auto& set : store.variableSets) {
        if (!WriteCount(buffer, set.size())) {
            return false;
        }
        for (std::int32_t value : set) {
            if (!buffer.WriteI32(value)) {
                return false;
            }
        }
    }
    if (!WriteCount(buffer, store.strings.size())) {
        return false;
    }
    for (const std::string& text : store.strings) {
        if (!WriteString(buffer, text)) {
            return false;
        }
    }
    if (!WriteCount(buffer, store.commonSelfNumbers.size())) {
        return false;
    }
    for (const auto& slots : store.commonSelfNumbers) {
        if (!WriteSlotCount(buffer, slots.size())) {
            return false;
        }
        for (std::int32_t value : slots) {
            if (!buffer.WriteI32(value)) {
                return false;
            }
        }
    }
    if (!WriteCount(buffer, store.commonSelfStrings.size())) {
        return false;
    }
    for (const auto& slots : store.commonSelfStrings) {
        if (!WriteSlotCount(buffer, slots.size())) {
            return false;
        }
        for (const std::string& text : slots) {
            if (!WriteString(buffer, text)) {
                return false;
            }
        }
    }
    return true;
}

// Reads a count and checks it against the bytes left: each item needs at least `each` bytes.
bool ReadCount(DataFileCursor& in, std::int64_t each, std::size_t& count)
{
    std::int32_t value = 0;
    if (!in.ReadI32(value) || !in.CheckCount(value, each)) {
        return false;
    }
    count = static_cast<std::size_t>(value);
    return true;
}

bool ReadSlotCount(DataFileCursor& in, std::int64_t each, std::size_t& count)
{
    std::uint8_t value = 0;
    if (!in.ReadU8(value) || !in.CheckCount(value, each)) {
        return false;
    }
    count = value;
    return true;
}

bool ReadNumbers(DataFileCursor& in, std::vector<std::int32_t>& values)
{
    for (std::int32_t& value : values) {
        if (!in.ReadI32(value)) {
            return false;
        }
    }
    return true;
}

bool ReadSegment(VariableStore& store, DataFileCursor& in, bool restoreRandom)
{
    std::uint32_t randomState = 0;
    if (!in.ReadU32(randomState)) {
        return false;
    }
    if (restoreRandom) {
        RandomNext(kRandomSet, randomState);
    }
    std::size_t count = 0;
    if (!ReadCount(in, 4, count)) {
        return false;
    }
    store.mapEventSelf.resize(count);
    for (auto& events : store.mapEventSelf) {
        if (!ReadCount(in, 1, count)) {
            return false;
        }
        events.resize(count);
        for (auto& slots : events) {
            if (!ReadSlotCount(in, 4, count)) {
                return false;
            }
            slots.resize(count);
            if (!ReadNumbers(in, slots)) {
                return false;
            }
        }
    }
    if (!ReadCount(in, 4, count)) {
        return false;
    }
    store.variableSets.resize(count);
    for (auto& set : store.variableSets) {
        if (!ReadCount(in, 4, count)) {
            return false;
        }
        set.resize(count);
        if (!ReadNumbers(in, set)) {
            return false;
        }
    }
    if (!ReadCount(in, 2, count)) {
        return false;
    }
    store.strings.resize(count);
    for (std::string& text : store.strings) {
        if (!in.ReadString16(text)) {
            return false;
        }
    }
    if (!ReadCount(in, 1, count)) {
        return false;
    }
    store.commonSelfNumbers.resize(count);
    for (auto& slots : store.commonSelfNumbers) {
        if (!ReadSlotCount(in, 4, count)) {
            return false;
        }
        slots.resize(count);
        if (!ReadNumbers(in, slots)) {
            return false;
        }
    }
    if (!ReadCount(in, 1, count)) {
        return false;
    }
    store.commonSelfStrings.resize(count);
    for (auto& slots : store.commonSelfStrings) {
        if (!ReadSlotCount(in, 2, count)) {
            return false;
        }
        slots.resize(count);
        for (std::string& text : slots) {
            if (!in.ReadString16(text)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool VariableStore::SaveVariables(SaveBuffer& buffer) const
{
    if (!WriteSegment(*this, buffer)) {
        buffer.SetOverflow();
        return false;
    }
    return true;
}

bool VariableStore::LoadVariables(SaveBuffer& buffer, bool restoreRandom)
{
    if (!ReadSegment(*this, buffer.Reader(), restoreRandom)) {
        buffer.SetOverflow();
        return false;
    }
    return true;
}
