// DecodeImageStream on any bytes: every reader in turn sees what the one before refused, so a
// file that one reader half-reads must leave nothing behind for the next.
#include "fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz_support::FuzzImageLoader(data, size, nullptr);
}
