// Graphics made from image files and images in memory: decoding with the "_a" alpha companion,
// mirroring, the source name a graphic keeps for the restore, and the restore itself. Used by
// the public loading functions, the library start and the restore after a lost device.
#pragma once

#include <cstdint>
#include <string>

#include "media/core/core_api.h"
#include "media/image/graph_image.h"

// The alpha companion of an image file: the text before the last "." of the last path
// component, "_a", then that "." and the rest; a last component without "." gets "_a" appended.
// Double-byte characters are stepped over whole.
std::string AlphaCompanionName(const char* fileName);

// Records the current directory and the file name (empty for null) in the graphic, for the
// restore. A name of 64 bytes or more, or a directory of 256 or more, does not fit: both are
// stored empty and the restore only clears the graphic's lost flag. -1 for a bad handle.
int SetGraphicSourceName(GraphicHandle handle, const char* fileName);

// Opens the file (through the file layer) or a memory stream, decodes it into `out` and
// mirrors it when asked. 0, or -1 with `out` cleared.
int LoadGraphImageFromSource(const char* fileName, const void* data, std::int64_t size, int memory,
                             GraphImage* out, int mirror);

// Where a companion comes from.
constexpr int kAlphaFromFile = 0;
constexpr int kAlphaFromMemory = 1;

// Decodes the image and its companion: -1 when the image fails (nothing held), 0 when both
// decoded, 1 when the image decoded without a companion.
int LoadImageWithAlphaCompanion(const char* fileName, const void* data, std::int64_t size, int memory,
                                const void* alphaData, std::int64_t alphaSize, int alphaSource,
                                GraphImage* image, GraphImage* alpha, int mirror);

// Sizes and creates the empty graphic for the image; -1 when an alpha image of another size
// is given or the graphic cannot be made.
GraphicHandle CreateGraphicForImage(const GraphImage* image, const GraphImage* alpha, int textureAllowed);
// Creates the graphic and fills it from the images. With mirror and mirrorHere both 1 the
// graphic holds the images reversed left to right; the caller's images are never changed.
GraphicHandle CreateGraphicFromGraphImages(const GraphImage* image, const GraphImage* alpha, int textureAllowed,
                                           int mirror, int mirrorHere);
// CreateGraphicFromGraphImages(image, none, 1, 0, 0).
GraphicHandle CreateGraphicFromGraphImage(const GraphImage* image);

// An image file (with its companion) to a new graphic that remembers its source; a file no
// reader accepts is opened as a movie. -1 on failure.
GraphicHandle LoadImageFileToGraphic(const char* fileName, int textureAllowed, int mirror, int movieOption);
// LoadImageFileToGraphic(name, 1, 0, 0) with the graphic-creation word 1 for the call.
GraphicHandle LoadGraphicFlaggedImpl(const char* fileName);
// An image in memory (with an optional alpha image in memory) to a new graphic; alpha data
// that cannot be decoded gives a graphic without alpha. -1 on failure.
GraphicHandle CreateGraphicFromMemoryImageImpl(const void* data, std::int64_t size, const void* alphaData,
                                               std::int64_t alphaSize, int textureAllowed, int mirror);
