// The public functions that make graphics from image files and images in memory: each takes
// the API lock and calls its implementation.
#include "media/core/api_lock.h"
#include "media/graphics/graphics_api.h"
#include "media/graphics/graphics_from_images.h"

GraphicHandle LoadGraphicFlagged(const char* fileName)
{
    ApiLockGuard lock;
    return LoadGraphicFlaggedImpl(fileName);
}

GraphicHandle CreateGraphicFromMemoryImage(const void* image, std::int64_t size, const void* alphaImage,
                                           std::int64_t alphaSize, int mayBeTexture, int mirror)
{
    ApiLockGuard lock;
    return CreateGraphicFromMemoryImageImpl(image, size, alphaImage, alphaSize, mayBeTexture, mirror);
}
