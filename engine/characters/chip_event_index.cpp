// The per-cell index of chip-showing map events.
#include "engine/characters/chip_event_index.h"

#include <algorithm>

#include "engine/characters/map_event.h"
#include "engine/map/map_arithmetic.h"

bool ChipEventIndex::ShowsChip(const MapEvent& event)
{
    // A negative graphic number shows no chip, so such an event is never put in a chain.
    return event.graphicNumber >= 0;
}

void ChipEventIndex::Rebuild(const std::vector<MapEvent>& events, std::int32_t width, std::int32_t height)
{
    // Held at 1 or more, so there is always a bucket and WrapCell never gets a zero size: a 0 x 0
    // header gives one bucket.
    width_ = std::max<std::int32_t>(width, 1);
    height_ = std::max<std::int32_t>(height, 1);
    buckets_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), -1);
    // Every entry starts with bucket -1, so events that show no chip read as not indexed.
    entries_.assign(events.size(), Entry{});
    indexed_ = 0;
    // Inserted from the last event to the first, each at its chain's head: list order.
    for (std::size_t i = events.size(); i-- > 0;) {
        if (ShowsChip(events[i])) {
            Entry& entry = entries_[i];
            entry.cellX = events[i].cellX;
            entry.cellY = events[i].cellY;
            // Cells wrap into the bucket, so a cell off the map shares one with its wrapped cell;
            // ForEachAt compares the stored cell to tell them apart.
            entry.bucket = static_cast<std::int32_t>(Bucket(entry.cellX, entry.cellY));
            entry.next = buckets_[static_cast<std::size_t>(entry.bucket)];
            buckets_[static_cast<std::size_t>(entry.bucket)] = static_cast<std::int32_t>(i);
            ++indexed_;
        }
    }
}

void ChipEventIndex::Remove(std::size_t index)
{
    Entry& entry = entries_[index];
    if (entry.bucket < 0) {
        return;
    }
    std::int32_t* link = &buckets_[static_cast<std::size_t>(entry.bucket)];
    // link points at the chain head or at the previous entry's next, so unlinking is one store.
    while (*link >= 0 && static_cast<std::size_t>(*link) != index) {
        link = &entries_[static_cast<std::size_t>(*link)].next;
    }
    // An entry not found in its chain leaves the count as it is.
    if (*link >= 0) {
        *link = entry.next;
        --indexed_;
    }
    entry.next = -1;
    entry.bucket = -1;
}

void ChipEventIndex::Insert(std::size_t index, std::int32_t cellX, std::int32_t cellY)
{
    Entry& entry = entries_[index];
    entry.cellX = cellX;
    entry.cellY = cellY;
    entry.bucket = static_cast<std::int32_t>(Bucket(cellX, cellY));
    // Kept in list order: after every indexed event of the bucket that comes before it.
    std::int32_t* link = &buckets_[static_cast<std::size_t>(entry.bucket)];
    // Example: with chain 2, 5, 9, inserting 7 stops at 5's next and gives 2, 5, 7, 9.
    while (*link >= 0 && static_cast<std::size_t>(*link) < index) {
        link = &entries_[static_cast<std::size_t>(*link)].next;
    }
    entry.next = *link;
    *link = static_cast<std::int32_t>(index);
    ++indexed_;
}

bool ChipEventIndex::Current(const MapEvent& event, std::size_t index) const
{
    const Entry& entry = entries_[index];
    if (!ShowsChip(event)) {
        // An event showing no chip is current only while it sits in no chain.
        return entry.bucket < 0;
    }
    return entry.bucket >= 0 && entry.cellX == event.cellX && entry.cellY == event.cellY;
}

void ChipEventIndex::Update(const std::vector<MapEvent>& events, std::size_t index)
{
    // A list that changed length, or an index never built, is rebuilt whole with the last width
    // and height.
    if (entries_.size() != events.size() || buckets_.empty()) {
        Rebuild(events, width_, height_);
        return;
    }
    if (index >= events.size() || Current(events[index], index)) {
        return;
    }
    // Unlinked first, because Insert expects the entry to be in no chain.
    Remove(index);
    if (ShowsChip(events[index])) {
        Insert(index, events[index].cellX, events[index].cellY);
    }
}

void ChipEventIndex::Sync(const std::vector<MapEvent>& events)
{
    if (entries_.size() != events.size() || buckets_.empty()) {
        Rebuild(events, width_, height_);
        return;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!Current(events[i], i)) {
            Remove(i);
            if (ShowsChip(events[i])) {
                Insert(i, events[i].cellX, events[i].cellY);
            }
        }
    }
}
