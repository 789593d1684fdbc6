// The pictures' stand-in save segment: see the header.
#include "engine/game/pending/save_segments.h"

#include <cstdint>
#include <string>

#include "engine/base/save_walk.h"

namespace {

// The smallest picture segment: its fixed fields and an empty text.
constexpr std::int64_t kSmallestPictureBytes = 4 + 1 + 1 + 2 + 1 + 2 + 8 + 4 + 32 + 24;

// A picture's fields in the picture layout, read and dropped.
bool DropStoredPicture(SegmentReader& io)
{
    std::int32_t number = 0, x = 0, y = 0, value = 0;
    std::int16_t anchor = 0, divisionsX = 0, divisionsY = 0;
    std::uint8_t erasing = 0, removed = 0, isText = 0;
    std::string text;
    if (!io.I32(number) || !io.U8(erasing) || !io.U8(removed) || !io.I16(anchor) || !io.U8(isText) ||
        !io.Text16(text) || !io.I32(x) || !io.I32(y) || !io.I16(divisionsX) || !io.I16(divisionsY)) {
        return false;
    }
    for (int i = 0; i < 8 + 6; ++i) {
        if (!io.I32(value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SavePictures(const PictureListStandIn&, SaveBuffer& buffer)
{
    return buffer.WriteI16(0);
}

bool LoadPictures(PictureListStandIn&, SaveBuffer& buffer)
{
    return ReadSegment(buffer, [&](SegmentReader& io) {
        std::int16_t count = 0;
        if (!io.I16(count) || !io.Buffer().Reader().CheckCount(count, kSmallestPictureBytes)) {
            return false;
        }
        for (std::int16_t i = 0; i < count; ++i) {
            if (!DropStoredPicture(io)) {
                return false;
            }
        }
        return true;
    });
}
