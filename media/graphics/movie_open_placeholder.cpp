// Placeholder until the movie player exists: no movie opens, as on a machine without one, and
// the open logs the lines a failed open logs.
#include <string>

#include "media/core/log.h"
#include "media/graphics/graphics_from_images.h"
#include "platform/text/sjis_text.h"

int OpenMovieToGraph(const char* fileName, int* /*width*/, int* /*height*/, int /*surfaceOption*/)
{
    const std::string name = fileName != nullptr ? fileName : "";
    OutputLogText((SJIS_TEXT("ファイル:") + name + SJIS_TEXT(" が開けませんでした")).c_str());
    return OutputLogText(SJIS_TEXT("ムービーファイルオープン処理時にエラーが発生しました"));
}
