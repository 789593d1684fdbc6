// Common-event files.
#include "tools/lib/common_event_file_writer.h"

#include "engine/data/common_event_file.h"
#include "engine/base/data_file_body_writer.h"
#include "engine/data/event_command_io.h"

namespace toolkit {

// A failure such as an over-long command or text is not thrown. The writer records it and it is
// checked once, at the end.
std::vector<std::uint8_t> MakeCommonEventFileBody(const CommonEventList& list)
{
    DataFileBodyWriter writer;
    writer.U8(kCommonEventFileMarker);
    // The record count is written as a signed 32-bit value after the opening marker.
    writer.I32(static_cast<std::int32_t>(list.size()));
    for (const CommonEvent& record : list) {
        writer.U8(kCommonEventFileMarker);  // the opening byte is not read
        writer.I32(record.id);
        writer.U8(record.trigger);
        writer.I32(record.conditionVariable);
        writer.I32(record.conditionValue);
        writer.U8(record.optionByte1);
        writer.U8(record.optionByte2);
        writer.String32(record.name);
        writer.I32(static_cast<std::int32_t>(record.commands.size()));
        for (const EventCommand& command : record.commands) {
            WriteCommandRecord(writer, command);
        }
        // The extra bytes are written with their 32-bit count. The extra text follows only when
        // there are extra bytes, so a record without them ends straight after the count.
        writer.U32(static_cast<std::uint32_t>(record.extraBytes.size()));
        writer.Bytes(record.extraBytes);
        if (!record.extraBytes.empty()) {
            writer.String32(record.extraText);
        }
        writer.U8(kCommonEventRecordEnd);
    }
    writer.U8(kCommonEventFileMarker);
    // On failure an empty vector is returned instead of a partial body.
    return writer.Failed() ? std::vector<std::uint8_t>{} : writer.Data();
}

std::vector<std::uint8_t> MakeCommonEventFile(const CommonEventList& list, const DataFileSeeds& seeds)
{
    const std::vector<std::uint8_t> body = MakeCommonEventFileBody(list);
    // An empty body is passed on unchanged, so callers can detect the failure from the empty
    // result.
    return body.empty() ? body : MakeDataFile(body, 10, seeds);
}

CommonEventList SampleCommonEvents()
{
    CommonEventList list;
    ResizeCommonEventList(list, 3);
    list[0].name = "opening";
    list[0].trigger = 0x21;
    list[0].conditionVariable = 2000010;
    list[0].conditionValue = 1;
    // The last command is a default EventCommand.
    list[0].commands = {{{101}, 0, {"hello"}, {}}, {{121, 2000010, 0, 0}, 0, {}, {}}, EventCommand{}};

    MoveRoute route;
    route.commands = {{12, {3, 4}, "x"}, {33, {}, ""}};
    list[1].name = "walker";
    list[1].trigger = 0x53;
    list[1].optionByte1 = 7;
    list[1].optionByte2 = 9;
    list[1].commands = {{{201, -1}, 0, {}, {route}}, {{102, 2}, 1, {"a", "b"}, {}}};
    list[1].extraBytes = {4, 5, 6, 7};
    list[1].extraText = "note";

    list[2].name = "empty";
    // With no extra bytes and no commands, this record is written as its fixed fields, its name, a
    // zero command count and a zero extra count.
    list[2].extraBytes.clear();
    list[2].commands.clear();
    return list;
}

}  // namespace toolkit
