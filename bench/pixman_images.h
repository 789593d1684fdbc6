// The pixman images a benchmark's peer makes, unreferenced together when their owner goes, and
// views of our software images as pixman images. Used by the blit, shape and triangle
// benchmarks.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "media/image/memimg.h"

namespace bench {

class PixmanImages {
public:
    PixmanImages() = default;
    ~PixmanImages()
    {
        for (pixman_image_t* image : images_) pixman_image_unref(image);
    }
    PixmanImages(const PixmanImages&) = delete;
    PixmanImages& operator=(const PixmanImages&) = delete;

    // Takes `image` over; gives it back.
    pixman_image_t* Keep(pixman_image_t* image)
    {
        images_.push_back(image);
        return image;
    }
    // A kept image in `format` over the pixels of `image`, which must outlive it.
    pixman_image_t* View(const MEMIMG& image, pixman_format_code_t format)
    {
        return Keep(pixman_image_create_bits(format, image.width, image.height,
                                             reinterpret_cast<std::uint32_t*>(image.pixels), image.pitch));
    }

private:
    std::vector<pixman_image_t*> images_;
};

}  // namespace bench
