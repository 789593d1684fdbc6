// The engine's graphics by file name: a file is read once into one graphic of the whole image
// and one derived graphic per cell of a grid, kept under its name until the cache is emptied.
// The map drawing and the character sprites load their sheets here; the windows load their own
// lists with LoadGraphicSP. The game owns one cache for the run and empties it when a map is
// changed, after a load and at each new game cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "media/media.h"

// A group is an entry of the cache: element 0 is the whole image, element d + 1 cell d, cells
// counted left to right, then top to bottom.
struct GraphicCache {
    std::map<std::string, std::int32_t, std::less<>> index;  // file name -> group
    std::vector<std::vector<GraphicHandle>> handles;          // per group
    std::vector<std::int32_t> columns, rows;                  // the grid, per group
    std::vector<std::int32_t> widths, heights;                // the whole image, per group
};

// Free graphic slots a load must leave: the library's table ends the program when it is full.
inline constexpr int kGraphicSlotCount = 32768;
inline constexpr int kGraphicSlotsKeptFree = 1024;

// Makes sure `name` (relative to the data folder) is cached. With `sizesFlag` 1, a and b are the
// cell width and height in pixels; otherwise the numbers of columns and rows. A file that is not
// there shows "■LoadGraphic error" in a message box (none for an empty name); a file that does
// not read whole or decode, or whose grid would leave under 1,024 free graphic slots, writes a
// log line. Either way nothing is cached, and lookups of the name find nothing.
void LoadGraphic(GraphicCache& cache, const std::string& name, std::int32_t a, std::int32_t b,
                 std::int32_t sizesFlag);

// Makes every cached group again from its file, in name order, with its grid: each file is
// decoded before the group's old graphics are deleted. A file that is not there (a message
// box) or does not decode (a log line) stops the reload there: later groups keep their old
// graphics. False when it stopped.
bool ReLoadGraphic(GraphicCache& cache);

// Loads one file outside the cache: the graphic of the whole image, or -1 (an empty name at
// once; a file not there after "■LoadGraphicSP error" in a message box; a failed read, decode
// or grid with a log line). With `split` set and more than one column or row, `list` is made
// the whole graphic followed by the rows x columns cells; otherwise it is left as it was.
GraphicHandle LoadGraphicSP(const std::string& name, std::int32_t columns, std::int32_t rows, std::int32_t split,
                            std::vector<GraphicHandle>& list);

// Deletes every cached graphic and empties the cache.
void FreeGraphicCache(GraphicCache& cache);
// Empties the cache without deleting: for when every graphic was deleted already.
void ForgetGraphicCache(GraphicCache& cache);

// The group of `name`; -1 when it is not cached.
std::int32_t FindGraphicGroup(const GraphicCache& cache, std::string_view name);
// Loads `name` (LoadGraphic) and gives its group, or -1.
std::int32_t LoadGraphicGroup(GraphicCache& cache, const std::string& name, std::int32_t a, std::int32_t b,
                              std::int32_t sizesFlag);
// Element `element` of `group`; -1 outside the lists.
GraphicHandle CachedGraphic(const GraphicCache& cache, std::int32_t group, std::int64_t element);
// The number of elements of `group` (the whole image and its cells); 0 outside the lists.
std::int32_t CachedElementCount(const GraphicCache& cache, std::int32_t group);
// The whole image's size; false (nothing written) outside the lists.
bool CachedImageSize(const GraphicCache& cache, std::int32_t group, std::int32_t& width, std::int32_t& height);

// What the engine makes again after the display device was lost and restored, besides the
// library's own graphics and the cache: the windows' graphics and the pictures' images.
struct GraphicRestoreSteps {
    std::string startDirectory;  // Windows form
    std::function<void()> remakeChoiceWindowGraphics;
    std::function<void()> remakeMessageWindowGraphics;
    std::function<void()> remakePictureImages;
};
// The restore, in order: the start directory becomes current, the library restores the
// graphics it made from files, the choice window's and the message window's graphics are made
// again, the cache reloads, and the pictures' images are made again.
void RestoreEngineGraphics(GraphicCache& cache, const GraphicRestoreSteps& steps);
