// Placeholder until the image decoders exist: reloading a lost graphic needs its file decoded,
// so the default restore only logs that it ran and reloads nothing.
#include "media/core/log.h"
#include "media/graphics/graphics_system.h"
#include "platform/text/sjis_text.h"

int RestoreGraphicsFromFiles()
{
    OutputLogText(SJIS_TEXT("グラフィックを復帰します\n"));
    return 0;
}
