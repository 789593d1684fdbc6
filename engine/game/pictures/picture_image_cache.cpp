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

// The graphics of one image made from its file: the whole image and its cells.
struct ImageGraphics {
    GraphicHandle graphic = -1;
    std::vector<GraphicHandle> cells;
    std::int32_t width = 0, height = 0;
};

void DeleteImageGraphics(ImageGraphics& made)
{
    DeleteGraphic(made.graphic, 0);
    for (const GraphicHandle cell : made.cells) {
        DeleteGraphic(cell, 0);
    }
    made.graphic = -1;
    made.cells.clear();
}

// The grid of `entry` over the whole graphic of `made`. A grid of whole cells is refused when a
// cell would be empty or the cells would crowd the library's graphic table; divisions below 1
// give no cells.
bool CutCells(const PictureImageEntry& entry, ImageGraphics& made, const char* outcome)
{
    const std::int32_t columns = entry.divisionsX;
    const std::int32_t rows = entry.divisionsY;
    if (columns < 1 || rows < 1) {
        return true;
    }
    const std::int32_t cellWidth = made.width / columns;
    const std::int32_t cellHeight = made.height / rows;
    if (cellWidth < 1 || cellHeight < 1) {
        OutputLogFormat("Picture %s: a grid of %d x %d cells leaves cells of %d x %d pixels; %s\n",
                        entry.fileName.c_str(), columns, rows, cellWidth, cellHeight, outcome);
        return false;
    }
    // The whole graphic already counts among those in use (and, on a reload, the entry's old
    // graphics, which live until the new ones are made).
    const std::int64_t cellCount = static_cast<std::int64_t>(columns) * rows;
    if (GetGraphicCount() + cellCount > kPictureGraphicSlots - kPictureSlotsKeptFree) {
        OutputLogFormat("Picture %s: a grid of %d x %d cells needs more graphics than the library can spare; %s\n",
                        entry.fileName.c_str(), columns, rows, outcome);
        return false;
    }
    made.cells.reserve(static_cast<std::size_t>(cellCount));
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            made.cells.push_back(DeriveGraphic(c * cellWidth, r * cellHeight, cellWidth, cellHeight, made.graphic));
        }
    }
    return true;
}

// Reads the entry's file and makes its graphics into `made`, the entry itself untouched; a
// failure is logged with `outcome` and leaves nothing made.
ImageFailure MakeImageGraphics(const PictureImageEntry& entry, const char* who, const char* outcome,
                               ImageGraphics& made)
{
    const std::string path = DataFilePath(entry.fileName);
    std::vector<std::uint8_t> bytes;
    switch (ReadWholeDataFile(path, bytes)) {
    case DataFileReadResult::kMissing:
        ReportMissingFile(who, entry.fileName, path);
        return ImageFailure::kMissing;
    case DataFileReadResult::kBroken:
        OutputLogFormat("Picture %s could not be read whole; %s\n", path.c_str(), outcome);
        return ImageFailure::kUnreadable;
    case DataFileReadResult::kRead:
        break;
    }
    made.graphic = CreateGraphicFromMemoryImage(bytes.data(), static_cast<std::int64_t>(bytes.size()), nullptr, 0, 1, 0);
    int width = 0;
    int height = 0;
    if (made.graphic == -1 || QueryGraphicSize(made.graphic, &width, &height) != 0) {
        OutputLogFormat("Picture %s is not an image the library reads; %s\n", path.c_str(), outcome);
        DeleteImageGraphics(made);
        return ImageFailure::kUndecodable;
    }
    made.width = width;
    made.height = height;
    if (!CutCells(entry, made, outcome)) {
        DeleteImageGraphics(made);
        return ImageFailure::kGridRefused;
    }
    return ImageFailure::kNone;
}

// A new entry of `fileName` cut into `divisionsX` x `divisionsY`, its cell size from the image.
ImageFailure MakeEntry(const std::string& fileName, std::int32_t divisionsX, std::int32_t divisionsY,
                       PictureImageEntry& entry)
{
    entry.fileName = fileName;
    entry.divisionsX = divisionsX;
    entry.divisionsY = divisionsY;
    ImageGraphics made;
    const ImageFailure failure = MakeImageGraphics(entry, "PictureControl", "not loaded", made);
    if (failure != ImageFailure::kNone) {
        return failure;
    }
    entry.graphic = made.graphic;
    entry.cells = std::move(made.cells);
    entry.cellWidth = made.width / std::max<std::int32_t>(divisionsX, 1);
    entry.cellHeight = made.height / std::max<std::int32_t>(divisionsY, 1);
    return ImageFailure::kNone;
}

// Makes the entry's graphics anew from its file (its cell size stays). The old graphics are
// deleted only once the new ones exist: an entry whose file fails keeps what it had, so the
// pictures that show it and every later show of it still have graphics.
ImageFailure RemakeEntry(PictureImageEntry& entry)
{
    ImageGraphics made;
    const ImageFailure failure =
        MakeImageGraphics(entry, "RePictureControl", "its graphics are kept and the reload stops", made);
    if (failure != ImageFailure::kNone) {
        return failure;
    }
    DeleteEntryGraphics(entry);
    entry.graphic = made.graphic;
    entry.cells = std::move(made.cells);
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
    // An entry without a graphic holds nothing to show: the file is loaded again into its place.
    if (entry == nullptr || entry->graphic == -1) {
        PictureImageEntry made;
        if (MakeEntry(fileName, divisionsX, divisionsY, made) != ImageFailure::kNone) {
            return false;
        }
        if (entry == nullptr) {
            cache.entries.push_back(std::move(made));
            entry = &cache.entries.back();
        } else {
            DeleteEntryGraphics(*entry);
            *entry = std::move(made);
        }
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
        if (RemakeEntry(entry) != ImageFailure::kNone) {
            // Later entries keep their graphics too; the pictures still take the new graphics of
            // the entries made before, whose old ones are deleted.
            break;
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
