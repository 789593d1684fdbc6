// Reading a map file through the library's file layer; a map the game cannot use ends it.
#include <string>
#include <vector>

#include "engine/data/data_file_reader.h"
#include "engine/base/system_services.h"
#include "engine/map/map_file.h"
#include "media/media.h"

namespace {

// The game cannot go on without its map: the message, then the library and the process end in
// order, as for a missing database.
[[noreturn]] void EndForBrokenMap(const std::string& message)
{
    system_services::ShowMessageBox(message, SJIS_TEXT("読み込みエラー"));
    EndLibrary();
    system_services::ExitProcess(1);
}

}  // namespace

bool ReadMapFile(MapData& mapData, std::string_view fileName)
{
    std::vector<std::uint8_t> bytes;
    const DataFileReadResult result = ReadWholeDataFile(DataFilePath(fileName), bytes);
    if (result == DataFileReadResult::kMissing) {
        EndForBrokenMap(SJIS_TEXT("マップファイルがありません"));
    }
    if (result != DataFileReadResult::kRead || !ParseMapFile(mapData, fileName, bytes)) {
        std::string message = SJIS_TEXT("ファイル %s が改竄されたか、破損している可能性があります。\nロードを中止します。");
        message.replace(message.find("%s"), 2, fileName);
        EndForBrokenMap(message);
    }
    return true;
}

