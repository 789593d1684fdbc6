// The picture image cache: each image file a picture shows is read once per grid, made into one
// graphic of the whole image and one derived graphic per cell, and shared by every picture that
// shows it. The picture list's show, the applied load and the restore after a lost device go
// through it; it owns every graphic it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/pictures/picture.h"
#include "media/media.h"

// One loaded (file name, divisions x, divisions y).
struct PictureImageEntry {
    std::string fileName;  // as the script gave it, without the data folder
    std::int32_t divisionsX = 1;
    std::int32_t divisionsY = 1;
    GraphicHandle graphic = -1;
    std::vector<GraphicHandle> cells;  // divisions x * divisions y, row by row
    std::int32_t cellWidth = 0;   // image width / max(divisions x, 1)
    std::int32_t cellHeight = 0;
};

struct PictureImageCache {
    std::vector<PictureImageEntry> entries;  // in load order
};

// Graphic slots a grid must leave free: the library ends the process when its table is full.
inline constexpr std::int64_t kPictureGraphicSlots = 32768;
inline constexpr std::int64_t kPictureSlotsKeptFree = 1024;

// Gives `picture` the image `fileName` cut into `divisionsX` x `divisionsY` cells: its graphic,
// a copy of the cell list, the cell size (the old one becoming the start cell size) and the
// divisions. Looked up in the cache first; otherwise (or when the entry found holds no graphic)
// read from the data folder and added.
// False, with the picture unchanged, when the file cannot be opened (a message box names it,
// unless the name is empty or "<<ERROR>>"), cannot be read or decoded, or when its grid is
// refused: with both divisions 1 or more, a cell 0 pixels wide or high, or more graphics than
// would leave kPictureSlotsKeptFree slots free. Those three are logged, with no box.
bool PictureControl(PictureImageCache& cache, Picture& picture, const std::string& fileName,
                    std::int32_t divisionsX, std::int32_t divisionsY);

// Makes every cached image again from its file, in cache order, after a lost device (the cell
// sizes stay); a file that cannot be opened (with the box), read, decoded or cut stops the
// reload there, logged, its entry and the later ones keeping the graphics they had. Then gives
// each picture of `pictures` that shows a file its entry's graphics.
void RePictureControl(PictureImageCache& cache, std::vector<Picture>& pictures);

// Frees every entry of `fileName` (any grid) unless a picture of `pictures` still shows it;
// the picture numbered `number` is not counted unless `countEveryPicture`. An empty name does
// nothing.
void ReleasePictureImage(PictureImageCache& cache, const std::vector<Picture>& pictures, const std::string& fileName,
                         bool countEveryPicture, std::int32_t number);

// Deletes every graphic of the cache and empties it.
void ClearPictureImageCache(PictureImageCache& cache);
