// Parsing the common-event file.
#include "engine/data/common_event_file.h"

#include "engine/data/data_file.h"
#include "engine/data/data_file_opening.h"
#include "engine/data/event_command_io.h"

namespace {

// Every fixed field of a record with an empty name, no commands and no extra bytes.
constexpr std::int64_t kMinRecordBytes = 1 + 4 + 1 + 4 + 4 + 1 + 1 + 4 + 4 + 4 + 1;

}  // namespace

// Fields are read in file order: one skipped byte, id, trigger, condition variable and value, two
// option bytes, name, command count and commands, extra byte count and bytes, extra text only when
// that count is at least 1, then a closing byte. A wrong closing byte is reported through
// closingByteWrong while still returning true.
bool ReadCommonEvent(DataFileCursor& cursor, CommonEvent& record, bool& closingByteWrong)
{
    closingByteWrong = false;
    std::int32_t commandCount = 0;
    if (!cursor.Skip(1) || !cursor.ReadI32(record.id) || !cursor.ReadU8(record.trigger) ||
        !cursor.ReadI32(record.conditionVariable) || !cursor.ReadI32(record.conditionValue) ||
        !cursor.ReadU8(record.optionByte1) || !cursor.ReadU8(record.optionByte2) ||
        !cursor.ReadString32(record.name) || !cursor.ReadI32(commandCount) ||
        !ReadCommandList(cursor, commandCount, record.commands)) {
        return false;
    }
    std::uint32_t extraCount = 0;
    // The count is checked before the resize, so a failed check leaves extraBytes as it was.
    if (!cursor.ReadU32(extraCount) || !cursor.CheckCount(extraCount, 1)) {
        return false;
    }
    // The list only grows: with fewer stored bytes the record's own bytes stay behind them.
    if (record.extraBytes.size() < extraCount) {
        record.extraBytes.resize(extraCount);
    }
    if (!cursor.ReadBytes(record.extraBytes.data(), extraCount)) {
        return false;
    }
    if (extraCount >= 1 && !cursor.ReadString32(record.extraText)) {
        return false;
    }
    std::uint8_t closing = 0;
    if (!cursor.ReadU8(closing)) {
        return false;
    }
    closingByteWrong = closing != kCommonEventRecordEnd;
    return true;
}

DataFileResult ParseCommonEventFile(CommonEventList& list, std::string_view fileName, std::span<std::uint8_t> file)
{
    DataFileResult result = MakeDataFileResult(DataFileKind::kCommonEvents, DataFileOutcome::kRead, fileName);
    const auto finish = [&result](DataFileOutcome outcome) {
        result.outcome = outcome;
        return result;
    };
    // A failure partway leaves the records read so far plus the default ones from the resize.
    list.clear();
    DataFileHeader header;
    DataFileCursor cursor;
    const auto isMarker = [](std::uint8_t marker) { return marker == kCommonEventFileMarker; };
    const DataFileOutcome opening = OpenShortDataFile(file, header, cursor, isMarker);
    if (opening != DataFileOutcome::kRead) {
        return finish(opening);
    }
    std::int32_t count = 0;
    // kMinRecordBytes sums the fixed fields ReadCommonEvent reads, 29 bytes, and is passed as the
    // least size per record for the count check.
    if (!cursor.ReadI32(count) || !cursor.CheckCount(count, kMinRecordBytes)) {
        return finish(DataFileOutcome::kBroken);
    }
    ResizeCommonEventList(list, count);
    for (std::int32_t i = 0; i < count; ++i) {
        CommonEvent& record = list[static_cast<std::size_t>(i)];
        bool closingByteWrong = false;
        const bool read = ReadCommonEvent(cursor, record, closingByteWrong);
        // Set even when the read fails, so ids keep matching indexes in a partial list.
        record.id = i;  // the stored id is replaced by the record's place
        // A wrong closing byte is only counted in badRecordEnds; it does not end the parse.
        if (closingByteWrong) {
            ++result.badRecordEnds;
        }
        if (!read) {
            return finish(DataFileOutcome::kBroken);
        }
    }
    std::uint8_t marker = 0;  // the closing marker
    if (!cursor.ReadU8(marker)) {
        return finish(DataFileOutcome::kBroken);
    }
    // A missing final byte counts as broken, a present but different one as refused.
    if (marker != kCommonEventFileMarker) {
        return finish(DataFileOutcome::kRefused);
    }
    // Checked last, over the bytes up to the cursor's position, once the whole layout has parsed.
    if (!VerifyDataFile(file, kShortDataFileHeader, cursor.Position(), header)) {
        return finish(DataFileOutcome::kTampered);
    }
    return result;
}

