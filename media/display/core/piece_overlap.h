// The part of a source rectangle, placed at (x, y) of a graphic, that falls on one piece of
// the graphic: used by the image transfers into 2D surfaces and into texture pieces.
#pragma once

#include <algorithm>
#include <cstdint>

#include "media/core/core_api.h"

struct PieceOverlap {
    Rect part;          // the source rectangle's share, in source coordinates
    int offsetX = 0;    // where that share starts inside the piece
    int offsetY = 0;
};

// False when the piece at (px, py), pw × ph, gets nothing. In 64 bits, so no sum wraps.
inline bool OverlapWithPiece(const Rect& source, int x, int y, std::int64_t px, std::int64_t py, std::int64_t pw,
                             std::int64_t ph, PieceOverlap* overlap)
{
    const std::int64_t sourceWidth = std::int64_t{source.right} - source.left;
    const std::int64_t sourceHeight = std::int64_t{source.bottom} - source.top;
    if (px >= x + sourceWidth || px + pw <= x || py >= y + sourceHeight || py + ph <= y) {
        return false;
    }
    std::int64_t left = source.left, top = source.top, offsetX = x - px, offsetY = y - py;
    if (x < px) {
        left += px - x;
        offsetX = 0;
    }
    if (y < py) {
        top += py - y;
        offsetY = 0;
    }
    const std::int64_t width = std::min(source.right - left, pw - offsetX);
    const std::int64_t height = std::min(source.bottom - top, ph - offsetY);
    if (width <= 0 || height <= 0) {
        return false;
    }
    overlap->part = Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                         static_cast<std::int32_t>(left + width), static_cast<std::int32_t>(top + height)};
    overlap->offsetX = static_cast<int>(offsetX);
    overlap->offsetY = static_cast<int>(offsetY);
    return true;
}
