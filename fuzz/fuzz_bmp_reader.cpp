// The BMP reader on any bytes: it accepts or refuses, never reads or writes outside its
// buffers, fills every byte of the image it returns, and frees all it made when it refuses.
#include "fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz_support::FuzzImageLoader(data, size, LoadBmpImage);
}
