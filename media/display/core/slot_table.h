// The slot rules shared by the graphic, surface-data and 2D-surface tables: a new record takes
// the slot at the used end until the end reaches the table size, then the lowest free slot;
// deleting the highest record moves the used end down over the free slots below it; every
// record takes the check counter, which wraps from 2047 to 0, into its handle.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "media/core/object_handles.h"
#include "media/core/tracked_ptr.h"

template <typename Record>
class SlotTable {
public:
    SlotTable(HandleKind kind, std::uint32_t capacity) : kind_(kind), slots_(capacity, nullptr) {}
    ~SlotTable() { Clear(); }
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }
    std::uint32_t Count() const { return count_; }
    std::uint32_t UsedEnd() const { return usedEnd_; }
    bool IsFull() const { return count_ >= Capacity(); }

    // A new zeroed record in its slot, with its check count set; -1 when the table is full or
    // the record cannot be allocated (out stays null).
    ObjectHandle Add(Record** out, TrackedSource where = {__builtin_FILE(), __builtin_LINE()})
    {
        *out = nullptr;
        if (IsFull()) {
            return -1;
        }
        std::uint32_t slot = usedEnd_;
        if (slot >= Capacity()) {
            slot = 0;
            while (slots_[slot] != nullptr) {
                ++slot;
            }
        }
        void* block = AllocTrackedZeroedFrom(sizeof(Record), where);
        if (block == nullptr) {
            return -1;
        }
        Record* record = new (block) Record();
        record->check = static_cast<decltype(record->check)>(counter_);
        counter_ = (counter_ + 1) % kHandleCheckLimit;
        slots_[slot] = record;
        ++count_;
        if (slot == usedEnd_) {
            usedEnd_ = slot + 1;
        }
        *out = record;
        return MakeObjectHandle(kind_, static_cast<std::uint32_t>(record->check), slot);
    }

    // The record of a valid handle: not negative, of this kind, slot in use, same check count.
    Record* Find(ObjectHandle handle) const
    {
        if (handle < 0 || HandleKindBits(handle) != static_cast<std::uint32_t>(kind_)) {
            return nullptr;
        }
        const std::uint32_t slot = HandleSlotOf(handle);
        if (slot >= Capacity() || slots_[slot] == nullptr ||
            static_cast<std::uint32_t>(slots_[slot]->check) != HandleCheckOf(handle)) {
            return nullptr;
        }
        return slots_[slot];
    }

    Record* At(std::uint32_t slot) const { return slot < Capacity() ? slots_[slot] : nullptr; }
    ObjectHandle HandleAt(std::uint32_t slot) const
    {
        return MakeObjectHandle(kind_, static_cast<std::uint32_t>(slots_[slot]->check), slot);
    }

    // Destroys the record of a valid handle and frees its slot; false for an invalid handle.
    bool Remove(ObjectHandle handle)
    {
        Record* record = Find(handle);
        if (record == nullptr) {
            return false;
        }
        const std::uint32_t slot = HandleSlotOf(handle);
        slots_[slot] = nullptr;
        --count_;
        if (slot + 1 == usedEnd_) {
            while (usedEnd_ > 0 && slots_[usedEnd_ - 1] == nullptr) {
                --usedEnd_;
            }
        }
        record->~Record();
        FreeTracked(record);
        return true;
    }

    // Destroys every record and starts the table again, check counter included.
    void Clear()
    {
        for (Record*& record : slots_) {
            if (record != nullptr) {
                record->~Record();
                FreeTracked(record);
                record = nullptr;
            }
        }
        count_ = 0;
        usedEnd_ = 0;
        counter_ = 0;
    }

private:
    HandleKind kind_;
    std::vector<Record*> slots_;
    std::uint32_t count_ = 0;
    std::uint32_t usedEnd_ = 0;
    std::uint32_t counter_ = 0;
};
