// Writing a map file: the body, the data-file wrapping, and a whole-file replacement.
#include <vector>

#include "engine/data/data_file.h"
#include "engine/data/data_file_reader.h"
#include "engine/base/system_services.h"
#include "engine/map/map_file.h"

bool WriteMapFile(const MapData& mapData, std::string_view fileName)
{
    // Bounded so that the whole file, header included, is one the reader takes back.
    DataFileBodyWriter writer(kLargestDataFileSize - kLongDataFileHeader);
    if (!BuildMapFileBody(mapData, writer)) {
        return false;
    }
    const std::vector<std::uint8_t> file =
        EncodeDataFile(fileName, writer.Data(), kLongDataFileHeader,
                       static_cast<std::uint32_t>(system_services::CalendarSecondsNow()));
    return system_services::WriteFileReplacing(DataFilePath(fileName), file);
}

