// The graphic cache: one read-and-decode of an image file, the grid of derived cells, and the
// cache's lists.
#include "engine/game/drawing/graphic_cache.h"

#include <initializer_list>

#include "engine/base/system_services.h"
#include "engine/data/data_file_reader.h"

namespace {

// The text with each "%s" or "%d" replaced by the next value, in order.
std::string FillIn(const std::string& format, std::initializer_list<std::string> values)
{
    // Placeholders are filled from `values` in order; extra values are ignored, and a placeholder
    // left over once the values run out is copied as written. For example, "a %s b %d" with {"x"}
    // gives "a x b %d".
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
            value != values.end()) {
            out += *value++;
            // Steps past the type letter so it is not copied after the value.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

const std::string& ReadErrorCaption()
{
    return SJIS_TEXT("ファイル読み込みエラー");
}

// A file that opened but gave no image (a short read, an empty file, bytes no reader takes),
// or whose grid would fill the graphic table: the log hears of it, the player does not.
void LogUnusableFile(const char* who, const std::string& path)
{
    // Both `who` and `path` go into the two "%s" of the format, in that order.
    OutputLogFormat(SJIS_TEXT("■%s error:ファイル %s は画像として読めません\n").c_str(), who, path.c_str());
}
void LogGridTooLarge(const char* who, const std::string& path, std::int64_t cells)
{
    // The cast matches the "%lld" in the format on every platform.
    OutputLogFormat(SJIS_TEXT("■%s error:ファイル %s の分割 %lld 個はグラフィックの空きを越えます\n").c_str(), who,
                    path.c_str(), static_cast<long long>(cells));
}

// Callers show a message box only for kMissing; kUnusable writes a log line only.
enum class ImageRead { kDecoded, kMissing, kUnusable };

struct DecodedImage {
    GraphicHandle base = -1;
    std::int32_t width = 0, height = 0;
};

// Reads the whole file at `path` and makes the graphic of its image, with its size.
ImageRead ReadImageFile(const std::string& path, DecodedImage& out)
{
    std::vector<std::uint8_t> bytes;
    // A broken read counts as unusable rather than missing, so it never raises a message box.
    switch (ReadWholeDataFile(path, bytes)) {
    case DataFileReadResult::kMissing:
        return ImageRead::kMissing;
    case DataFileReadResult::kBroken:
        return ImageRead::kUnusable;
    case DataFileReadResult::kRead:
        break;
    }
    if (bytes.empty()) {
        return ImageRead::kUnusable;
    }
    const GraphicHandle base =
        CreateGraphicFromMemoryImage(bytes.data(), static_cast<std::int64_t>(bytes.size()), nullptr, 0, 1, 0);
    // A -1 handle means no reader accepted the bytes.
    if (base == -1) {
        return ImageRead::kUnusable;
    }
    int width = 0;
    int height = 0;
    // A graphic whose size cannot be queried or is empty is deleted here, so a failed read leaves
    // no graphic behind.
    if (QueryGraphicSize(base, &width, &height) != 0 || width < 1 || height < 1) {
        DeleteGraphic(base, 0);
        return ImageRead::kUnusable;
    }
    out = DecodedImage{base, width, height};
    return ImageRead::kDecoded;
}

// The cells of a grid: none when a column or row count is below 1 or a cell would be narrower
// or lower than a pixel.
std::int64_t GridCells(const DecodedImage& image, std::int32_t columns, std::int32_t rows)
{
    // Cell sizes use integer division, so any remainder at the right or bottom edge is unused. A
    // 100-pixel width over 3 columns gives 33-pixel cells, while 96 pixels over 128 columns gives
    // 0 and so no cells at all.
    if (columns < 1 || rows < 1 || image.width / columns < 1 || image.height / rows < 1) {
        return 0;
    }
    // The product is 64-bit so that large counts cannot overflow before GridFits compares them.
    return static_cast<std::int64_t>(columns) * rows;
}

// Whether `cells` more graphics, with `released` of the live ones deleted first, still leave
// the slots the rest of the game needs.
bool GridFits(std::int64_t cells, std::int64_t released)
{
    const std::int64_t live = GetGraphicCount();
    // With the limit of 32768 - 1024 = 31744 slots, 31000 live graphics plus 800 new ones with
    // none released gives 31800, which fails. `released` lets a reload be judged only on its net
    // growth.
    return live - released + cells <= kGraphicSlotCount - kGraphicSlotsKeptFree;
}

// Appends the cells of the grid to `list`, row by row.
void AppendCells(const DecodedImage& image, std::int32_t columns, std::int32_t rows, std::vector<GraphicHandle>& list)
{
    // With no cells the list keeps only what it had, so a group can hold the whole image alone.
    if (GridCells(image, columns, rows) == 0) {
        return;
    }
    const int cellWidth = image.width / columns;
    const int cellHeight = image.height / rows;
    list.reserve(list.size() + static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            // The cell in column c and row r starts at pixel (c * cellWidth, r * cellHeight).
            // After the whole image at element 0, cell d lands at element d + 1.
            list.push_back(DeriveGraphic(cellWidth * c, cellHeight * r, cellWidth, cellHeight, image.base));
        }
    }
}

void DeleteAll(std::vector<GraphicHandle>& list)
{
    for (const GraphicHandle handle : list) {
        DeleteGraphic(handle, 0);
    }
    // The list is cleared so that deleted handles are never read again.
    list.clear();
}

bool InGroups(const GraphicCache& cache, std::int32_t group)
{
    // A group is valid only as an index into `handles`; the other per-group lists are filled
    // alongside it.
    return group >= 0 && static_cast<std::size_t>(group) < cache.handles.size();
}

}  // namespace

void LoadGraphic(GraphicCache& cache, const std::string& name, std::int32_t a, std::int32_t b,
                 std::int32_t sizesFlag)
{
    // A name already cached returns at once, even when a and b differ, so the first grid stays.
    if (cache.index.find(name) != cache.index.end()) {
        return;
    }
    const std::string path = DataFilePath(name);
    DecodedImage image;
    switch (ReadImageFile(path, image)) {
    case ImageRead::kMissing:
        if (!name.empty()) {
            system_services::ShowMessageBox(
                FillIn(SJIS_TEXT("■LoadGraphic error:ファイル %s が見つかりません\n"), {path}), ReadErrorCaption());
        }
        return;
    case ImageRead::kUnusable:
        LogUnusableFile("LoadGraphic", path);
        return;
    case ImageRead::kDecoded:
        break;
    }
    std::int32_t columns = a;
    std::int32_t rows = b;
    if (sizesFlag == 1) {
        // For example, a 288 x 256 image with a = 48 and b = 64 gives 6 columns and 4 rows. A size
        // below 1 gives 0, and then no cells are made.
        columns = a >= 1 ? image.width / a : 0;
        rows = b >= 1 ? image.height / b : 0;
    }
    const std::int64_t cells = GridCells(image, columns, rows);
    // The check comes before any change to the cache, so a failure leaves the cache as it was,
    // apart from deleting the fresh image.
    if (!GridFits(cells, 0)) {
        DeleteGraphic(image.base, 0);
        LogGridTooLarge("LoadGraphic", path, cells);
        return;
    }
    // The new group number is the current group count. Every per-group list is pushed together
    // here so that all of them stay the same length.
    const auto group = static_cast<std::int32_t>(cache.handles.size());
    cache.index.emplace(name, group);
    cache.columns.push_back(columns);
    cache.rows.push_back(rows);
    cache.widths.push_back(image.width);
    cache.heights.push_back(image.height);
    // The reference stays valid only until the next push into `handles`.
    std::vector<GraphicHandle>& list = cache.handles.emplace_back();
    list.push_back(image.base);
    AppendCells(image, columns, rows, list);
}

bool ReLoadGraphic(GraphicCache& cache)
{
    // Groups come in name order, the order of the map; a failure returns at once, leaving later
    // groups untouched.
    for (const auto& [name, group] : cache.index) {
        if (!InGroups(cache, group)) {
            continue;
        }
        const std::string path = DataFilePath(name);
        DecodedImage image;
        switch (ReadImageFile(path, image)) {
        case ImageRead::kMissing:
            if (!name.empty()) {
                system_services::ShowMessageBox(
                    FillIn(SJIS_TEXT("■ReLoadGraphic error:ファイル %s が見つかりません\n%s"), {path, name}),
                    ReadErrorCaption());
            }
            return false;
        case ImageRead::kUnusable:
            LogUnusableFile("ReLoadGraphic", path);
            return false;
        case ImageRead::kDecoded:
            break;
        }
        const auto g = static_cast<std::size_t>(group);
        std::vector<GraphicHandle>& list = cache.handles[g];
        // The stored column and row counts are reused rather than pixel sizes, so a file that
        // changed size gets cells of the new size.
        const std::int64_t cells = GridCells(image, cache.columns[g], cache.rows[g]);
        // `released` counts the group's whole image and its cells, since all of them are deleted
        // below.
        if (!GridFits(cells, static_cast<std::int64_t>(list.size()))) {
            DeleteGraphic(image.base, 0);
            LogGridTooLarge("ReLoadGraphic", path, cells);
            return false;
        }
        // The old graphics are deleted only once the new image has decoded and its grid fits.
        DeleteAll(list);
        list.push_back(image.base);
        AppendCells(image, cache.columns[g], cache.rows[g], list);
        // Only the image size is refreshed; the grid counts stay as first loaded.
        cache.widths[g] = image.width;
        cache.heights[g] = image.height;
    }
    return true;
}

GraphicHandle LoadGraphicSP(const std::string& name, std::int32_t columns, std::int32_t rows, std::int32_t split,
                            std::vector<GraphicHandle>& list)
{
    // An empty name returns -1 without a message box.
    if (name.empty()) {
        return -1;
    }
    const std::string path = DataFilePath(name);
    DecodedImage image;
    switch (ReadImageFile(path, image)) {
    case ImageRead::kMissing:
        system_services::ShowMessageBox(
            FillIn(SJIS_TEXT("■LoadGraphicSP error:ファイル %s (分割 %d,%d)が見つかりません\n"),
                   {path, std::to_string(columns), std::to_string(rows)}),
            ReadErrorCaption());
        return -1;
    case ImageRead::kUnusable:
        LogUnusableFile("LoadGraphicSP", path);
        return -1;
    case ImageRead::kDecoded:
        break;
    }
    // A 1 x 1 grid, or `split` 0, leaves `list` as it was; the caller still gets the whole image.
    if (split != 0 && (columns > 1 || rows > 1)) {
        const std::int64_t cells = GridCells(image, columns, rows);
        if (!GridFits(cells, 0)) {
            DeleteGraphic(image.base, 0);
            LogGridTooLarge("LoadGraphicSP", path, cells);
            return -1;
        }
        list.clear();
        list.push_back(image.base);
        AppendCells(image, columns, rows, list);
    }
    return image.base;
}

void FreeGraphicCache(GraphicCache& cache)
{
    for (std::vector<GraphicHandle>& list : cache.handles) {
        DeleteAll(list);
    }
    // The handles were deleted above, so emptying the lists is all that remains.
    ForgetGraphicCache(cache);
}

void ForgetGraphicCache(GraphicCache& cache)
{
    cache.handles.clear();
    cache.index.clear();
    cache.columns.clear();
    cache.rows.clear();
    cache.widths.clear();
    cache.heights.clear();
}

std::int32_t FindGraphicGroup(const GraphicCache& cache, std::string_view name)
{
    const auto found = cache.index.find(name);
    return found != cache.index.end() ? found->second : -1;
}

std::int32_t LoadGraphicGroup(GraphicCache& cache, const std::string& name, std::int32_t a, std::int32_t b,
                              std::int32_t sizesFlag)
{
    // When the load failed nothing was cached, so the lookup gives -1.
    LoadGraphic(cache, name, a, b, sizesFlag);
    return FindGraphicGroup(cache, name);
}

GraphicHandle CachedGraphic(const GraphicCache& cache, std::int32_t group, std::int64_t element)
{
    if (!InGroups(cache, group)) {
        return -1;
    }
    const std::vector<GraphicHandle>& list = cache.handles[static_cast<std::size_t>(group)];
    // A negative element is rejected before the unsigned cast, where it would otherwise become
    // huge.
    if (element < 0 || static_cast<std::uint64_t>(element) >= list.size()) {
        return -1;
    }
    return list[static_cast<std::size_t>(element)];
}

std::int32_t CachedElementCount(const GraphicCache& cache, std::int32_t group)
{
    // The count includes the whole image, so a 6 x 4 grid gives 25.
    return InGroups(cache, group) ? static_cast<std::int32_t>(cache.handles[static_cast<std::size_t>(group)].size())
                                  : 0;
}

bool CachedImageSize(const GraphicCache& cache, std::int32_t group, std::int32_t& width, std::int32_t& height)
{
    // The size lists are checked on their own as well as through `handles`.
    if (!InGroups(cache, group) || static_cast<std::size_t>(group) >= cache.widths.size() ||
        static_cast<std::size_t>(group) >= cache.heights.size()) {
        return false;
    }
    width = cache.widths[static_cast<std::size_t>(group)];
    height = cache.heights[static_cast<std::size_t>(group)];
    return true;
}

void RestoreEngineGraphics(GraphicCache& cache, const GraphicRestoreSteps& steps)
{
    // With an empty directory the current directory is left as it is.
    if (!steps.startDirectory.empty()) {
        system_services::SetCurrentDirectory(steps.startDirectory);
    }
    // The library restores its graphics first; the window remakes and the cache reload follow it.
    RestoreAllGraphics();
    if (steps.remakeChoiceWindowGraphics) {
        steps.remakeChoiceWindowGraphics();
    }
    if (steps.remakeMessageWindowGraphics) {
        steps.remakeMessageWindowGraphics();
    }
    // The result is not checked: the pictures are remade even when the reload stopped early.
    ReLoadGraphic(cache);
    if (steps.remakePictureImages) {
        steps.remakePictureImages();
    }
}
