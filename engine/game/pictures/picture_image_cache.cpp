// The picture image cache.
#include "engine/game/pictures/picture_image_cache.h"

#include <algorithm>
#include <span>

#include "engine/base/system_services.h"
#include "engine/data/data_file_reader.h"
#include "media/media.h"

namespace {

// Why an image could not be made.
enum class ImageFailure { kNone, kMissing, kUnreadable, kUndecodable, kGridRefused };

// The message for a file that cannot be opened, as the game words it: logged, and shown in a box
// unless the name is one a script gives by mistake (empty, or the text of an unreadable string
// value).
void ReportMissingFile(const char* who, const std::string& fileName, const std::string& path)
{
    const std::string text = std::string(SJIS_TEXT("■")) + who + SJIS_TEXT(" error:ファイル ") + path +
                             SJIS_TEXT(" が見つかりません\n");
    OutputLogFormat("%s", text.c_str());
    if (!fileName.empty() && fileName != "<<ERROR>>") {
        system_services::ShowMessageBox(text, SJIS_TEXT("ファイル読み込みエラー"));
    }
}

void DeleteEntryGraphics(PictureImageEntry& entry)
{
    DeleteGraphic(entry.graphic, 0);
    for (const GraphicHandle cell : entry.cells) {
        DeleteGraphic(cell, 0);
    }
    entry.graphic = -1;
    entry.cells.clear();
}

// The grid of `entry` over its (already made) whole graphic of `width` x `height`. A grid of
// whole cells is refused when a cell would be empty or the cells would crowd the library's
// graphic table; divisions below 1 give no cells.
bool CutCells(PictureImageEntry& entry, std::int32_t width, std::int32_t height)
{
    entry.cells.clear();
    const std::int32_t columns = entry.divisionsX;
    const std::int32_t rows = entry.divisionsY;
    if (columns < 1 || rows < 1) {
        return true;
    }
    const std::int32_t cellWidth = width / columns;
    const std::int32_t cellHeight = height / rows;
    if (cellWidth < 1 || cellHeight < 1) {
        OutputLogFormat("Picture %s: a grid of %d x %d cells leaves cells of %d x %d pixels; not loaded\n",
                        entry.fileName.c_str(), columns, rows, cellWidth, cellHeight);
        return false;
    }
    // The whole graphic already counts among those in use.
    const std::int64_t cellCount = static_cast<std::int64_t>(columns) * rows;
    if (GetGraphicCount() + cellCount > kPictureGraphicSlots - kPictureSlotsKeptFree) {
        OutputLogFormat("Picture %s: a grid of %d x %d cells needs more graphics than the library can spare; "
                        "not loaded\n",
                        entry.fileName.c_str(), columns, rows);
        return false;
    }
    entry.cells.reserve(static_cast<std::size_t>(cellCount));
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            entry.cells.push_back(DeriveGraphic(c * cellWidth, r * cellHeight, cellWidth, cellHeight, entry.graphic));
        }
    }
    return true;
}

// Reads the entry's file and makes its whole graphic and cells anew: the old ones are deleted once
// the file is read, and on a later failure the entry holds no graphics. With `setCellSize`, the
// entry's cell size is taken from the image.
ImageFailure MakeEntryGraphics(PictureImageEntry& entry, const char* who, bool setCellSize)
{
    const std::string path = DataFilePath(entry.fileName);
    std::vector<std::uint8_t> bytes;
    switch (ReadWholeDataFile(path, bytes)) {
    case DataFileReadResult::kMissing:
        ReportMissingFile(who, entry.fileName, path);
        return ImageFailure::kMissing;
    case DataFileReadResult::kBroken:
        OutputLogFormat("Picture %s could not be read whole; not loaded\n", path.c_str());
        return ImageFailure::kUnreadable;
    case DataFileReadResult::kRead:
        break;
    }
    DeleteEntryGraphics(entry);
    entry.graphic = CreateGraphicFromMemoryImage(bytes.data(), static_cast<std::int64_t>(bytes.size()), nullptr, 0, 1, 0);
    int width = 0;
    int height = 0;
    if (entry.graphic == -1 || QueryGraphicSize(entry.graphic, &width, &height) != 0) {
        OutputLogFormat("Picture %s is not an image the library reads; not loaded\n", path.c_str());
        DeleteEntryGraphics(entry);
        return ImageFailure::kUndecodable;
    }
    if (!CutCells(entry, width, height)) {
        DeleteEntryGraphics(entry);
        return ImageFailure::kGridRefused;
    }
    if (setCellSize) {
        entry.cellWidth = width / std::max<std::int32_t>(entry.divisionsX, 1);
        entry.cellHeight = height / std::max<std::int32_t>(entry.divisionsY, 1);
    }
    return ImageFailure::kNone;
}

PictureImageEntry* FindEntry(PictureImageCache& cache, const std::string& fileName, std::int32_t divisionsX,
                             std::int32_t divisionsY)
{
    for (PictureImageEntry& entry : cache.entries) {
        if (entry.fileName == fileName && entry.divisionsX == divisionsX && entry.divisionsY == divisionsY) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

bool PictureControl(PictureImageCache& cache, Picture& picture, const std::string& fileName, std::int32_t divisionsX,
                    std::int32_t divisionsY)
{
    PictureImageEntry* entry = FindEntry(cache, fileName, divisionsX, divisionsY);
    if (entry == nullptr) {
        PictureImageEntry made;
        made.fileName = fileName;
        made.divisionsX = divisionsX;
        made.divisionsY = divisionsY;
        if (MakeEntryGraphics(made, "PictureControl", true) != ImageFailure::kNone) {
            return false;
        }
        cache.entries.push_back(std::move(made));
        entry = &cache.entries.back();
    }
    picture.graphic = entry->graphic;
    picture.cells = entry->cells;
    picture.startCellWidth = picture.cellWidth;
    picture.startCellHeight = picture.cellHeight;
    picture.cellWidth = entry->cellWidth;
    picture.cellHeight = entry->cellHeight;
    picture.divisionsX = static_cast<std::int16_t>(divisionsX);
    picture.divisionsY = static_cast<std::int16_t>(divisionsY);
    return true;
}

void RePictureControl(PictureImageCache& cache, std::vector<Picture>& pictures)
{
    for (PictureImageEntry& entry : cache.entries) {
        if (MakeEntryGraphics(entry, "RePictureControl", false) != ImageFailure::kNone) {
            // The pictures keep the handles they had; later entries are not made again.
            return;
        }
    }
    for (Picture& picture : pictures) {
        if (!picture.fileName.empty()) {
            PictureControl(cache, picture, picture.fileName, picture.divisionsX, picture.divisionsY);
        }
    }
}

void ReleasePictureImage(PictureImageCache& cache, const std::vector<Picture>& pictures, const std::string& fileName,
                         bool countEveryPicture, std::int32_t number)
{
    if (fileName.empty()) {
        return;
    }
    for (const Picture& picture : pictures) {
        if (!countEveryPicture && picture.number == number) {
            continue;
        }
        if (picture.fileName == fileName) {
            return;
        }
    }
    std::erase_if(cache.entries, [&](PictureImageEntry& entry) {
        if (entry.fileName != fileName) {
            return false;
        }
        DeleteEntryGraphics(entry);
        return true;
    });
}

void ClearPictureImageCache(PictureImageCache& cache)
{
    for (PictureImageEntry& entry : cache.entries) {
        DeleteEntryGraphics(entry);
    }
    cache.entries.clear();
}
