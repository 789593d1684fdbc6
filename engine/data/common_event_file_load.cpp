// Loading the common-event file through the library's file layer.
#include <vector>

#include "engine/data/common_event_file.h"
#include "engine/data/data_file_reader.h"

DataFileResult LoadCommonEvents(CommonEventList& list, std::string_view fileName)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadDataFileForParser(fileName, bytes)) {
        // The parser empties the list itself but is never reached here; a file that opens yet
        // reads short arrives empty and parses as broken.
        list.clear();
        return MakeDataFileResult(DataFileKind::kCommonEvents, DataFileOutcome::kMissing, fileName);
    }
    return ParseCommonEventFile(list, fileName, bytes);
}

