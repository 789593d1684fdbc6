// The messages for data files that could not be read, and the end of the game where it cannot
// go on without them.
#include "engine/game/data_file_failure.h"

#include <string>
#include <string_view>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "media/media.h"

namespace {

std::string WithFileName(std::string text, std::string_view fileName)
{
    text.replace(text.find("%s"), 2, fileName);
    return text;
}

const std::string& TamperedText()
{
    return SJIS_TEXT("ファイル %s が改竄されたか、破損している可能性があります。\nロードを中止します。");
}

// The game cannot go on: the message, then the library and the process end in order.
[[noreturn]] void EndGameAfterMessage(const std::string& text, const std::string& caption)
{
    system_services::ShowMessageBox(text, caption);
    EndLibrary();
    system_services::ExitProcess(1);
}

void ReportDatabase(const DataFileResult& result)
{
    switch (result.outcome) {
    case DataFileOutcome::kMissing:
        EndGameAfterMessage(SJIS_TEXT("データベースファイル読み込みに失敗、強制終了します。"),
                            SJIS_TEXT("読み込みエラー"));
    case DataFileOutcome::kBroken:
        system_services::ShowMessageBox(
            WithFileName(SJIS_TEXT("データベースファイル\n%sが\n破損しています"), result.fileName), "MsgBox");
        return;
    default:
        return;
    }
}

void ReportCommonEvents(const DataFileResult& result)
{
    const std::string& failedText = SJIS_TEXT("コモンイベントファイルの読み込みに失敗しました");
    const std::string& failedCaption = SJIS_TEXT("読み込み失敗");
    // One message for each record read on past a wrong closing byte, as the reading met them.
    for (int i = 0; i < result.badRecordEnds; ++i) {
        system_services::ShowMessageBox(failedText, failedCaption);
    }
    switch (result.outcome) {
    case DataFileOutcome::kMissing:
        system_services::ShowMessageBox(SJIS_TEXT("コモンイベントデータの読み込みに失敗しました"),
                                        SJIS_TEXT("読み込みエラー"));
        return;
    case DataFileOutcome::kBroken:
        system_services::ShowMessageBox(failedText, failedCaption);
        return;
    default:
        return;
    }
}

void ReportTileset(const DataFileResult& result)
{
    if (result.outcome == DataFileOutcome::kBroken) {
        system_services::ShowMessageBox(SJIS_TEXT("タイルセットデータの読み込みに失敗しました"),
                                        SJIS_TEXT("ファイル読み込みエラー"));
    }
}

// The game never runs on with a half-read map.
void ReportMap(const DataFileResult& result)
{
    switch (result.outcome) {
    case DataFileOutcome::kMissing:
        EndGameAfterMessage(SJIS_TEXT("マップファイルがありません"), SJIS_TEXT("読み込みエラー"));
    case DataFileOutcome::kBroken:
    case DataFileOutcome::kRefused:
        EndGameAfterMessage(WithFileName(TamperedText(), result.fileName), SJIS_TEXT("読み込みエラー"));
    default:
        return;
    }
}

}  // namespace

bool ReportDataFileResult(const DataFileResult& result)
{
    switch (result.kind) {
    case DataFileKind::kDatabase:
        ReportDatabase(result);
        break;
    case DataFileKind::kDatabaseNames:
        break;  // the names file is optional: a broken one is passed over without a word
    case DataFileKind::kCommonEvents:
        ReportCommonEvents(result);
        break;
    case DataFileKind::kTileset:
        ReportTileset(result);
        break;
    case DataFileKind::kMap:
        ReportMap(result);
        break;
    }
    if (result.outcome == DataFileOutcome::kTampered) {
        // Ended in order like every other end, so no library thread or open archive outlives
        // the box.
        ShowErrorBox(WithFileName(TamperedText(), result.fileName), std::string());
        EndLibrary();
        system_services::ExitProcess(1);
    }
    return result.IsRead();
}
