// The loader walk of DecodeImageStream.
#include "media/image/image_decoder.h"

#include <cstring>

namespace {

constexpr ImageLoader kBuiltInImageLoaders[] = {
    LoadBmpImage, LoadJpegImage, LoadPngImage, LoadRawBgraImage, LoadTgaImage, LoadDdsImage,
    nullptr,
};

bool TryLoader(ImageLoader loader, ImageStream* stream, GraphImage* image)
{
    stream->table.seek(stream->handle, 0, 0);
    if (loader(stream, image) == 0) return true;
    // A refusing loader may have written fields; none of them may be taken for a result.
    std::memset(image, 0, sizeof(*image));
    return false;
}

} // namespace

UserImageLoaderList& UserImageLoaders()
{
    static UserImageLoaderList list{};
    return list;
}

int DecodeImageStream(ImageStream* stream, GraphImage* image)
{
    const UserImageLoaderList& user = UserImageLoaders();
    for (int i = 0; i < user.count && i < kMaxUserImageLoaders; ++i) {
        if (user.loaders[i] != nullptr && TryLoader(user.loaders[i], stream, image)) return 0;
    }
    for (const ImageLoader* loader = kBuiltInImageLoaders; *loader != nullptr; ++loader) {
        if (TryLoader(*loader, stream, image)) return 0;
    }
    return -1;
}
