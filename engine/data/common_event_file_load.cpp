// Loading the common-event file through the library's file layer.
#include <vector>

#include "engine/data/common_event_file.h"
#include "engine/data/data_file_reader.h"
#include "engine/base/system_services.h"

bool LoadCommonEvents(CommonEventList& list, std::string_view fileName)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadDataFileForParser(fileName, bytes)) {
        list.clear();
        system_services::ShowMessageBox(SJIS_TEXT("コモンイベントデータの読み込みに失敗しました"),
                                        SJIS_TEXT("読み込みエラー"));
        return false;
    }
    return ParseCommonEventFile(list, fileName, bytes);
}

