// Which map events show a map chip, by cell: a chain per cell in list order, so the move test
// reads only the events standing on the cell it asks about. Kept by the current map: rebuilt
// on entry and load, brought up to date for one event when it moves or changes page, and
// checked against every event after each page refresh and map update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/map/map_arithmetic.h"

class MapEvent;

class ChipEventIndex {
public:
    // Indexes every event of `events` that shows a chip, on a map of `width` x `height` cells.
    void Rebuild(const std::vector<MapEvent>& events, std::int32_t width, std::int32_t height);
    // Brings event `index` of `events` up to date (it moved, or its page changed).
    void Update(const std::vector<MapEvent>& events, std::size_t index);
    // Brings every event whose cell or chip changed since it was indexed up to date.
    void Sync(const std::vector<MapEvent>& events);

    // Calls visit(event index) for every indexed event at cell (x, y), in list order, while it
    // returns true. The event's own fields must still be checked: the index holds its cell.
    template <typename Visit>
    void ForEachAt(std::int64_t x, std::int64_t y, Visit&& visit) const
    {
        if (indexed_ == 0) {
            return;
        }
        for (std::int32_t i = buckets_[Bucket(x, y)]; i >= 0; i = entries_[static_cast<std::size_t>(i)].next) {
            const Entry& entry = entries_[static_cast<std::size_t>(i)];
            if (entry.cellX == x && entry.cellY == y && !visit(static_cast<std::size_t>(i))) {
                return;
            }
        }
    }

private:
    struct Entry {
        std::int32_t next = -1;    // the next indexed event of the same bucket, -1 none
        std::int32_t bucket = -1;  // -1: not indexed
        std::int32_t cellX = 0, cellY = 0;
    };

    std::size_t Bucket(std::int64_t x, std::int64_t y) const
    {
        // Column by column, as the map keeps its tiles.
        return static_cast<std::size_t>(WrapCell(x, width_) * height_ + WrapCell(y, height_));
    }
    void Remove(std::size_t index);
    void Insert(std::size_t index, std::int32_t cellX, std::int32_t cellY);
    static bool ShowsChip(const MapEvent& event);
    bool Current(const MapEvent& event, std::size_t index) const;

    std::int32_t width_ = 1, height_ = 1;
    std::vector<std::int32_t> buckets_;  // width x height chain heads
    std::vector<Entry> entries_;         // one per event of the list
    std::size_t indexed_ = 0;            // events in a chain
};
