// Decoding an image stream: the list of user loaders (tried first, empty in this program) and
// the built-in readers BMP, JPEG, PNG, raw BGRA, TGA and DDS. Graphics from image files use it.
#pragma once

#include "media/image/image_loader.h"

// The built-in readers, each an ImageLoader reading from offset 0.
int LoadBmpImage(ImageStream* stream, GraphImage* image);
int LoadJpegImage(ImageStream* stream, GraphImage* image);
int LoadPngImage(ImageStream* stream, GraphImage* image);
int LoadRawBgraImage(ImageStream* stream, GraphImage* image);
int LoadTgaImage(ImageStream* stream, GraphImage* image);
int LoadDdsImage(ImageStream* stream, GraphImage* image);

// Up to this many user loaders. Nothing in the program adds one; the list is walked all the same.
constexpr int kMaxUserImageLoaders = 10;
struct UserImageLoaderList {
    ImageLoader loaders[kMaxUserImageLoaders];
    int count;
};
UserImageLoaderList& UserImageLoaders();

// Offers the stream to each user loader, then each built-in reader, seeking it to offset 0
// before each; the first that returns 0 wins. -1 when none accepts. The stream is not closed.
// On -1 the image record holds no buffer.
int DecodeImageStream(ImageStream* stream, GraphImage* image);
