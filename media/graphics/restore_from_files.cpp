// The default restore after the display lost its surfaces: every lost graphic is reloaded from
// its image file, each file decoded once for a run of graphics that share it.
#include <cstring>
#include <string>

#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_from_images.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/source_names.h"
#include "media/image/graph_image_ops.h"
#include "platform/text/sjis_text.h"

namespace {

// Longer directories and names are not reloaded.
constexpr std::size_t kMaxRestoreDirectory = 128;
constexpr std::size_t kMaxRestoreFileName = 64;

// The images decoded for the last graphic handled, and where they came from.
struct DecodedSource {
    bool held = false;
    bool hasAlpha = false;
    std::string fileName;
    std::string directory;
    int loadOption = 0;
    GraphImage image{};
    GraphImage alpha{};

    bool Matches(const GraphicRecord& graphic) const
    {
        return held && fileName == graphic.fileName && directory == graphic.directory &&
               loadOption == graphic.loadOption;
    }
    void Release()
    {
        ReleaseGraphImage(&image);
        ReleaseGraphImage(&alpha);
        held = false;
        hasAlpha = false;
    }
};

}  // namespace

int RestoreGraphicsFromFiles()
{
    OutputLogText(SJIS_TEXT("グラフィックを復帰します\n"));
    ForgetDeletedSourceNameMarks();
    std::string savedDirectory;
    FileGetDir(savedDirectory);
    DecodedSource decoded;
    SlotTable<GraphicRecord>& table = GraphicTable();
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        GraphicRecord* graphic = table.At(slot);
        if (graphic == nullptr || graphic->lost == 0) {
            continue;
        }
        if (IsSourceNameTooLong(graphic->handle)) {
            graphic->lost = 0;
            continue;
        }
        const std::size_t nameLength = strnlen(graphic->fileName, sizeof graphic->fileName);
        const std::size_t directoryLength = strnlen(graphic->directory, sizeof graphic->directory);
        if (nameLength == 0) {
            continue;
        }
        if (directoryLength > kMaxRestoreDirectory || nameLength >= kMaxRestoreFileName) {
            graphic->lost = 0;
            continue;
        }
        // Both fields are terminated from here on.
        if (!decoded.Matches(*graphic)) {
            decoded.Release();
            // A folder that is gone would let a file of the same name elsewhere stand in.
            if (directoryLength != 0 && FileChangeDir(graphic->directory) == 0) {
                continue;
            }
            const int result = LoadImageWithAlphaCompanion(graphic->fileName, nullptr, 0, 0, nullptr, 0,
                                                           kAlphaFromFile, &decoded.image, &decoded.alpha,
                                                           graphic->loadOption);
            if (result == -1) {
                continue;
            }
            decoded.held = true;
            decoded.hasAlpha = result == 0;
            decoded.fileName = graphic->fileName;
            decoded.directory = graphic->directory;
            decoded.loadOption = graphic->loadOption;
        }
        // The record's own fields are rewritten by the load: pass copies.
        const std::string fileName = graphic->fileName;
        LoadImageToGraphic(fileName.c_str(), &decoded.image, decoded.hasAlpha ? &decoded.alpha : nullptr,
                           graphic->xInParent, graphic->yInParent, graphic->handle, graphic->loadOption);
        graphic->lost = 0;
    }
    decoded.Release();
    FileChangeDir(savedDirectory.c_str());
    return 0;
}
