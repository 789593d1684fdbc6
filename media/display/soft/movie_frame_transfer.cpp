// A movie's current frame into the 2D surface of the graphic that shows it: a software image
// written in place, or a DirectDraw surface of the stand-in locked for the copy.
#include "media/display/soft/movie_frame_transfer.h"

#include <algorithm>
#include <cstring>

#include "media/core/log.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/soft/surface_transfers.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"
#include "platform/ddraw/ddraw_surface.h"
#include "platform/text/sjis_text.h"

namespace {

// Where the frame goes: the piece's top-left pixel, its pitch, format and size.
struct Destination {
    std::uint8_t* pixels = nullptr;
    std::int64_t pitch = 0;
    PixelFormat format{};
    int width = 0;
    int height = 0;
};

// Software images take the frame in place: every body in software-render mode (above 8 bits),
// and any surface data whose body is a software image.
bool SoftwareDestination(const SurfaceData& data)
{
    const DrawRoad& road = ActiveDrawRoad();
    const bool software = road.isSoftwareRenderMode != nullptr && road.isSoftwareRenderMode() != 0;
    const int depth = road.getScreenDepth != nullptr ? road.getScreenDepth() : 0;
    return data.softwareImage != 0 || (software && depth != 8);
}

// Two views of a frame that holds its colour in the left half of each row and its alpha in the
// right half, written through the image transfer that combines them.
int TransferAlphaBeside(const GraphImage& frame, GraphicRecord* graphic)
{
    GraphImage colour = frame;
    colour.width = frame.width / 2;
    GraphImage alpha = colour;
    alpha.pixels = frame.pixels + static_cast<std::int64_t>(colour.width) * frame.format.bytesPerPixel;
    const Rect source{0, 0, std::min(colour.width, graphic->width), std::min(colour.height, graphic->height)};
    return BltImageToGraphicSurfaces(&colour, &alpha, source, 0, 0, graphic);
}

}  // namespace

int MovieFrameToSurface(const MovieFrameView& view, GraphicRecord* graphic)
{
    if (graphic == nullptr || graphic->pieceCount < 1 || view.frame == nullptr ||
        (view.source == nullptr && view.frame->pixels == nullptr)) {
        return -1;
    }
    const Surface2D* piece = LinkedSurface2D(graphic->pieces[0]);
    SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    if (data == nullptr) {
        return -1;
    }
    const GraphImage& frame = *view.frame;  // the layout; the pixels may be the source's
    if (view.alphaBeside != 0) {
        const GraphImage* pixels = MovieFramePixels(view);
        return pixels != nullptr && pixels->pixels != nullptr ? TransferAlphaBeside(*pixels, graphic) : -1;
    }
    Destination to;
    platform::ddraw::Surface* surface = nullptr;
    if (SoftwareDestination(*data)) {
        if (data->image.pixels == nullptr || data->image.format == nullptr) {
            return -1;
        }
        MarkMemImgPixelsChanged(&data->image);
        to.pixels = data->image.pixels;
        to.pitch = data->image.pitch;
        to.format = *data->image.format;
        to.width = data->image.width;
        to.height = data->image.height;
    } else {
        surface = static_cast<platform::ddraw::Surface*>(data->surface);
        platform::ddraw::LockedRect locked;
        if (surface == nullptr || surface->Lock(nullptr, &locked) != platform::ddraw::DD_OK) {
            return OutputLogText(SJIS_TEXT("ムービーグラフィック転送先サーフェスのロックに失敗しました"));
        }
        const platform::ddraw::SurfaceFormat& format = surface->Format();
        BuildPixelFormatFromMasksImpl(&to.format, static_cast<int>(format.bitCount), format.redMask, format.greenMask,
                                      format.blueMask, format.alphaMask);
        to.pixels = locked.pixels;
        to.pitch = locked.pitch;
        to.width = surface->Width();
        to.height = surface->Height();
    }
    // The piece's own rectangle inside its surface data, never more than the frame holds.
    const int bytes = to.format.bytesPerPixel;
    std::uint8_t* origin = to.pixels + to.pitch * piece->y + static_cast<std::int64_t>(piece->x) * bytes;
    const int width = std::min({view.movieWidth, frame.width, graphic->width, static_cast<int>(piece->width),
                                to.width - piece->x});
    const int height = std::min({view.movieHeight, frame.height, graphic->height, static_cast<int>(piece->height),
                                 to.height - piece->y});
    int result = 0;
    const bool sameLayout =
        view.frameKind != 2 && frame.format.bytesPerPixel == bytes && IsSamePixelFormat(&frame.format, &to.format);
    if (width > 0 && height > 0 && sameLayout && view.source != nullptr && width == frame.width &&
        height == frame.height) {
        // The whole frame fits: the movie writes it in place, with no copy on the way.
        result = view.source->WriteFrame(origin, to.pitch) ? 0 : -1;
    } else if (width > 0 && height > 0) {
        const GraphImage* pixels = MovieFramePixels(view);
        if (pixels == nullptr || pixels->pixels == nullptr) {
            result = -1;
        } else if (sameLayout) {
            // Same layout on both sides: row copies, each the frame's own bytes per pixel.
            const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes);
            for (int row = 0; row < height; ++row) {
                std::memcpy(origin + to.pitch * row, pixels->pixels + static_cast<std::int64_t>(pixels->pitch) * row,
                            rowBytes);
            }
        } else {
            const Rect source{0, 0, width, height};
            result = ConvertImageFormat(origin, static_cast<std::int32_t>(to.pitch), &to.format, pixels->pixels,
                                        pixels->pitch, &pixels->format, nullptr, 0, nullptr, 0, 0, &source, 0, 0, 0, 0,
                                        0, 0, 0) < 0
                         ? -1
                         : 0;
        }
    }
    if (surface != nullptr) {
        surface->Unlock();
    }
    return result;
}
