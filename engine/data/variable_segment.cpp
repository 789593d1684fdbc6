// The variables segment of a save: one walk over the store's lists, used by both directions.
#include "engine/base/save_walk.h"
#include "engine/data/random_next.h"
#include "engine/data/variable_store.h"

namespace {

// After the random state: each list as a count and its items; the self-variable slots and the
// common events' slots have one-byte counts. S is VariableStore, const for the writer.
template <typename Io, typename S>
bool WalkLists(Io& io, S& store)
{
    if (!io.Count32(store.mapEventSelf, 4)) {
        return false;
    }
    for (auto& events : store.mapEventSelf) {
        if (!io.Count32(events, 1)) {
            return false;
        }
        for (auto& slots : events) {
            if (!io.Count8(slots, 4) || !io.I32s(slots)) {
                return false;
            }
        }
    }
    if (!io.Count32(store.variableSets, 4)) {
        return false;
    }
    for (auto& set : store.variableSets) {
        if (!io.Count32(set, 4) || !io.I32s(set)) {
            return false;
        }
    }
    if (!io.Count32(store.strings, 2)) {
        return false;
    }
    for (auto& text : store.strings) {
        if (!io.Text16(text)) {
            return false;
        }
    }
    if (!io.Count32(store.commonSelfNumbers, 1)) {
        return false;
    }
    for (auto& slots : store.commonSelfNumbers) {
        if (!io.Count8(slots, 4) || !io.I32s(slots)) {
            return false;
        }
    }
    if (!io.Count32(store.commonSelfStrings, 1)) {
        return false;
    }
    for (auto& slots : store.commonSelfStrings) {
        if (!io.Count8(slots, 2)) {
            return false;
        }
        for (auto& text : slots) {
            if (!io.Text16(text)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool VariableStore::SaveVariables(SaveBuffer& buffer) const
{
    const std::uint32_t randomState = RandomNext(kRandomPeek);
    return WriteSegment(buffer, [&](SegmentWriter& io) { return io.U32(randomState) && WalkLists(io, *this); });
}

bool VariableStore::LoadVariables(SaveBuffer& buffer, bool restoreRandom)
{
    return ReadSegment(buffer, [&](SegmentReader& io) {
        std::uint32_t randomState = 0;
        if (!io.U32(randomState)) {
            return false;
        }
        // The generator takes the state as soon as it is read, whatever follows.
        if (restoreRandom) {
            RandomNext(kRandomSet, randomState);
        }
        return WalkLists(io, *this);
    });
}
