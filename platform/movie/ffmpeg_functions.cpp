// Loading FFmpeg's libraries by the run-time names the build found for them.
#include "platform/movie/ffmpeg_functions.h"

#include "platform/shared_library/function_table.h"

namespace platform::movie {
namespace {

void BindFfmpeg(shared_library::SymbolBinder& symbols, FfmpegFunctions& table)
{
#define KELVARIN_FFMPEG_BIND(library, name) symbols.Bind(KELVARIN_SONAME_##library, table.name, #name);
    KELVARIN_FFMPEG_FUNCTIONS(KELVARIN_FFMPEG_BIND)
#undef KELVARIN_FFMPEG_BIND
}

}  // namespace

const FfmpegFunctions* LoadFfmpeg(std::string* error)
{
    static shared_library::LazyFunctionTable<FfmpegFunctions> table(BindFfmpeg);
    return table.Get(error);
}

}  // namespace platform::movie
