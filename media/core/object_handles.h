// Object handles and the table of places behind each kind of library object. A handle is
// (check count | kind << 11) << 16 | slot: the kind in bits 27-30, an 11-bit check count in bits
// 16-26, the slot in bits 0-15; negative means none. Each table (graphics, sounds, fonts, ...)
// is an ObjectTable of its record type; a stale handle (its object deleted, its place reused)
// is refused because the table's check counter has moved on since.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "media/core/core_api.h"
#include "media/core/tracked_ptr.h"

enum class HandleKind : std::uint32_t {
    Graphic = 1,
    Sound = 2,
    Movie = 3,
    Font = 4,
    Surface2D = 5,
    Surface3DData = 6,
    SurfaceData = 7,
    Mask = 8,
    Network = 9,
    KeyInput = 10,
    Music = 11,
};

inline constexpr std::uint32_t kHandleCheckLimit = 2048;  // check counts run 0 .. 2047
inline constexpr std::uint32_t kHandleCheckMask = 0x07FF0000u;
inline constexpr std::uint32_t kHandleSlotMask = 0x0000FFFFu;
inline constexpr std::uint32_t kHandleMaxSlots = 65536;

constexpr ObjectHandle MakeObjectHandle(HandleKind kind, std::uint32_t check, std::uint32_t slot)
{
    return static_cast<ObjectHandle>((((check & 0x7FFu) | (static_cast<std::uint32_t>(kind) << 11)) << 16) |
                                     (slot & kHandleSlotMask));
}

// Kind bits 27-30 of a handle (meaningless for a negative one).
constexpr std::uint32_t HandleKindBits(ObjectHandle handle)
{
    return (static_cast<std::uint32_t>(handle) >> 27) & 0xFu;
}
constexpr std::uint32_t HandleCheckOf(ObjectHandle handle)
{
    return (static_cast<std::uint32_t>(handle) & kHandleCheckMask) >> 16;
}
constexpr std::uint32_t HandleSlotOf(ObjectHandle handle)
{
    return static_cast<std::uint32_t>(handle) & kHandleSlotMask;
}

// The places of one kind of object. Records are made on the tracked heap (zeroed, then
// value-initialised) and owned by the table until removed or the table is cleared.
// Not thread-safe by itself: callers hold the API lock.
template <typename Record>
class ObjectTable {
    static_assert(alignof(Record) <= 16, "tracked blocks are 16-byte aligned");

public:
    ObjectTable(HandleKind kind, std::uint32_t capacity)
        : kind_(kind), slots_(capacity <= kHandleMaxSlots ? capacity : kHandleMaxSlots)
    {
    }
    ~ObjectTable() { RemoveAll(); }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    HandleKind Kind() const { return kind_; }
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }
    std::uint32_t Count() const { return count_; }
    bool IsFull() const { return count_ == Capacity(); }

    // Makes a new record and returns its handle; -1 when the table is full or the record cannot
    // be allocated (the owner tells which by IsFull() and logs its own message). The record's
    // block is tagged with the caller's place for the leak dump.
    ObjectHandle Add(TrackedSource where = {__builtin_FILE(), __builtin_LINE()})
    {
        if (IsFull()) {
            return -1;
        }
        std::uint32_t slot = next_;
        if (slot >= Capacity() || slots_[slot].record != nullptr) {
            slot = FirstEmptySlot();
        }
        Record* record = MakeRecord(where);
        if (record == nullptr) {
            return -1;
        }
        std::uint32_t check = counter_;
        counter_ = (counter_ + 1) % kHandleCheckLimit;
        Place(slot, record, check);
        return MakeObjectHandle(kind_, check, slot);
    }

    // Makes a record again in the place of `previous` (a handle of this kind whose object was
    // deleted): that place, its check count and the very handle are reused, and the counter does
    // not move. When the handle is not of this kind or its place is taken, as Add().
    ObjectHandle AddAt(ObjectHandle previous, TrackedSource where = {__builtin_FILE(), __builtin_LINE()})
    {
        if (previous < 0 || HandleKindBits(previous) != static_cast<std::uint32_t>(kind_) ||
            HandleSlotOf(previous) >= Capacity() || slots_[HandleSlotOf(previous)].record != nullptr) {
            return Add(where);
        }
        Record* record = MakeRecord(where);
        if (record == nullptr) {
            return -1;
        }
        std::uint32_t slot = HandleSlotOf(previous);
        Place(slot, record, HandleCheckOf(previous));
        // A place at or beyond the next place must not be handed out again by Add().
        if (slot >= next_) {
            next_ = slot + 1;
        }
        return previous;
    }

    // The record of a valid handle, null for an invalid one: negative, another kind, slot out of
    // range, empty place, or a check count that does not match (a stale handle).
    Record* Find(ObjectHandle handle) const
    {
        if (handle < 0 || HandleKindBits(handle) != static_cast<std::uint32_t>(kind_)) {
            return nullptr;
        }
        std::uint32_t slot = HandleSlotOf(handle);
        if (slot >= Capacity() || slots_[slot].record == nullptr || slots_[slot].check != HandleCheckOf(handle)) {
            return nullptr;
        }
        return slots_[slot].record;
    }

    // Destroys the record of a valid handle and empties its place: 0, or -1 for an invalid
    // handle (nothing touched).
    int Remove(ObjectHandle handle)
    {
        if (Find(handle) == nullptr) {
            return -1;
        }
        Slot& place = slots_[HandleSlotOf(handle)];
        DestroyRecord(place.record);
        place.record = nullptr;
        count_ -= 1;
        return 0;
    }

    // Destroys every record; the check counter keeps running, so old handles stay refused.
    void RemoveAll()
    {
        for (Slot& place : slots_) {
            if (place.record != nullptr) {
                DestroyRecord(place.record);
                place.record = nullptr;
            }
        }
        count_ = 0;
        next_ = 0;
    }

    // Calls visit(handle, record) for every record in slot order.
    template <typename Visitor>
    void ForEach(Visitor&& visit)
    {
        for (std::uint32_t slot = 0; slot < Capacity(); ++slot) {
            if (slots_[slot].record != nullptr) {
                visit(MakeObjectHandle(kind_, slots_[slot].check, slot), *slots_[slot].record);
            }
        }
    }

private:
    struct Slot {
        Record* record = nullptr;
        std::uint32_t check = 0;
    };

    std::uint32_t FirstEmptySlot() const
    {
        for (std::uint32_t slot = 0; slot < Capacity(); ++slot) {
            if (slots_[slot].record == nullptr) {
                return slot;
            }
        }
        return Capacity();  // not reached: callers test IsFull() first
    }

    void Place(std::uint32_t slot, Record* record, std::uint32_t check)
    {
        slots_[slot].record = record;
        slots_[slot].check = check;
        count_ += 1;
        if (slot == next_) {
            next_ += 1;
        }
        if (count_ > next_) {
            next_ = count_;
        }
    }

    static Record* MakeRecord(TrackedSource where)
    {
        void* block = AllocTrackedZeroedFrom(sizeof(Record), where);
        return block == nullptr ? nullptr : new (block) Record();
    }

    static void DestroyRecord(Record* record)
    {
        record->~Record();
        FreeTracked(record);
    }

    HandleKind kind_;
    std::vector<Slot> slots_;
    std::uint32_t count_ = 0;
    std::uint32_t next_ = 0;
    std::uint32_t counter_ = 0;
};
