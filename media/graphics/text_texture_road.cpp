// Glyphs drawn from a font's texture cache through the graphic front ends, and the text draw
// routed by cache kind.
#include "media/graphics/text_texture_road.h"

#include <algorithm>
#include <cstring>

#include "media/display/d3d/direct3d_state.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/glyph_texture_cache.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/text_drawing.h"

namespace {

// The draw area as it was, put back (with the device's viewport) when the scope ends.
class SavedDrawArea {
public:
    // The draw state is bound by reference, and the area, the requested area and the float copy
    // are saved before anything can change them, because the destructor puts these saved values
    // back.
    SavedDrawArea() : state_(TheDrawState()), area_(state_.drawArea), requested_(state_.requestedArea)
    {
        std::copy(state_.drawAreaF, state_.drawAreaF + 4, areaF_);
    }
    ~SavedDrawArea()
    {
        // The state is restored only after a successful Narrow. A failed or skipped Narrow leaves
        // the state and the viewport as they were.
        if (narrowed_) {
            // Restoring through Store keeps the float copy and, under Direct3D, the device
            // viewport in step with the restored area.
            Store(area_);
            std::copy(areaF_, areaF_ + 4, state_.drawAreaF);
            state_.requestedArea = requested_;
        }
    }
    // Copying is deleted because each copy would write the saved area back into the shared state
    // when it is destroyed.
    SavedDrawArea(const SavedDrawArea&) = delete;
    SavedDrawArea& operator=(const SavedDrawArea&) = delete;

    // Narrows the area to `box` within the saved one; false when nothing is left.
    bool Narrow(Rect box)
    {
        // The box is clipped to the saved area. For example, a saved area of {0,0,640,480} and a
        // box of {-5,10,20,30} give {0,10,20,30}.
        box.left = std::max(box.left, area_.left);
        box.top = std::max(box.top, area_.top);
        box.right = std::min(box.right, area_.right);
        box.bottom = std::min(box.bottom, area_.bottom);
        if (box.left >= box.right || box.top >= box.bottom) {
            return false;
        }
        narrowed_ = true;
        Store(box);
        return true;
    }

private:
    // Store keeps the integer rect, its float copy and the viewport under Direct3D together. Every
    // change to the area goes through it.
    void Store(const Rect& area)
    {
        state_.drawArea = area;
        state_.drawAreaF[0] = static_cast<float>(area.left);
        state_.drawAreaF[1] = static_cast<float>(area.top);
        state_.drawAreaF[2] = static_cast<float>(area.right);
        state_.drawAreaF[3] = static_cast<float>(area.bottom);
        if (Direct3DActive()) {
            BACKEND_DO(setViewportFromRect, area);
        }
    }

    DrawState& state_;
    Rect area_;
    Rect requested_;
    float areaF_[4];
    bool narrowed_ = false;
};

struct Cell {
    int x, y;           // the cell's top-left pixel in the cache graphic
    int width, height;  // the glyph's box
};

// Corners (top-left, top-right, bottom-left, bottom-right of the image) that turn an image a
// quarter clockwise: image point (u, v) lands on (right - v, top + u), for pixel centres.
void TurnedCorners(float right, float top, float imageWidth, float imageHeight, float corners[8])
{
    const float points[8] = {right, top, right, top + imageWidth, right - imageHeight, top,
                             right - imageHeight, top + imageWidth};
    for (int i = 0; i < 8; ++i) {
        corners[i] = points[i] - 0.5f;
    }
}

void DrawCell(GraphicHandle graphic, const FontRecord& record, const GlyphSlot& slot, const Cell& cell,
              const TextureGlyphPlace& place)
{
    // The unscaled paths drop the pen's fraction here. The scaled horizontal path adds the pen as
    // a double before it truncates.
    const int pen = static_cast<int>(place.pen);
    if (!place.vertical && !place.scaled) {
        RenderGraphicPartImpl(place.x + pen + slot.originX, place.y + slot.top, cell.x, cell.y, cell.width,
                              cell.height, graphic, 1, 0);
        return;
    }
    if (!place.vertical) {
        // Only the slot's offsets are scaled. For example, originX 2, rateX 1.5 and pen 10.2 give
        // 3 + 10.2 = 13.2, so x1 is place.x + 13.
        const int x1 = place.x + static_cast<int>(slot.originX * place.rateX + place.pen);
        const int y1 = place.y + static_cast<int>(slot.top * place.rateY);
        RenderGraphicPartStretchedImpl(x1, y1, x1 + static_cast<int>(cell.width * place.rateX),
                                       y1 + static_cast<int>(cell.height * place.rateY), cell.x, cell.y, cell.width,
                                       cell.height, graphic, 1);
        return;
    }
    // Vertical text: the cell's top row becomes the box's right column.
    const int across = record.lineHeight - slot.top - cell.height;
    if (!place.scaled) {
        const int left = place.x + across;
        const int top = place.y + pen + slot.originX;
        // The whole cache graphic's size is needed because the entire image is turned and then
        // clipped down to this cell's box.
        const GraphicRecord* image = LookupGraphic(graphic);
        if (image == nullptr) {
            return;
        }
        SavedDrawArea saved;
        // The box is one pixel wider on each side across. If nothing of it lies in the current
        // area, the glyph is skipped and the area is left untouched.
        if (!saved.Narrow(Rect{left - 1, top, left + cell.height + 1, top + cell.width})) {
            return;
        }
        float corners[8];
        // With these values the cell's pixel (cell.x, cell.y) lands on (left + cell.height, top),
        // and the pixel (cell.x + width, cell.y + height) lands on (left, top + width).
        TurnedCorners(static_cast<float>(left + cell.height + cell.y), static_cast<float>(top - cell.x),
                      static_cast<float>(image->width), static_cast<float>(image->height), corners);
        RenderGraphicCornersImpl(corners, graphic, 1);
        return;
    }
    // A scaled turn needs its own graphic holding just the cell, so no clipping is used. That
    // graphic is deleted right after the draw.
    const GraphicHandle part = DeriveGraphicImpl(cell.x, cell.y, cell.width, cell.height, graphic);
    if (part == -1) {
        return;
    }
    const double left = place.x + across * place.rateX;
    const double top = place.y + place.pen + slot.originX * place.rateY;
    float corners[8];
    // The cell's width, scaled by rateY, runs down the box, and its height, scaled by rateX, runs
    // across it.
    TurnedCorners(static_cast<float>(left + cell.height * place.rateX), static_cast<float>(top),
                  static_cast<float>(cell.width * place.rateY), static_cast<float>(cell.height * place.rateX), corners);
    RenderGraphicCornersImpl(corners, part, 1);
    DeleteGraphicImpl(part, 0);
}

// Returns -1 for an unknown font, for suspended drawing or for a failed cache graphic. Otherwise
// it returns 0, or the software road's result.
int RouteByCacheKind(int x, int y, double rateX, double rateY, bool scaled, const char* text, ColorValue colour,
                     FontHandle font, ColorValue edge, int vertical)
{
    FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    if (record->textureCache == 0) {
        return RenderTextSoft(x, y, rateX, rateY, scaled ? 1 : 0, text, colour, font, edge, vertical);
    }
    // The suspension check applies only to the texture road. The software road above is reached
    // before it.
    if (TheDirect3DState().drawingSuspended != 0) {
        return -1;
    }
    // Without its cache graphic the font has nothing to draw from.
    if (CreateFontCacheGraphic(record) != 0) {
        return -1;
    }
    const Rect area = TheDrawState().drawArea;
    // A null text gives length 0, and longer strings are clamped to INT_MAX.
    const int length = text != nullptr ? static_cast<int>(std::min<std::size_t>(std::strlen(text), 0x7FFFFFFF)) : 0;
    // An unscaled draw passes rates of 1.0 whatever the caller's rates are, and the current draw
    // area is passed as the clip.
    ProcessCachedText(kTextDraw, x, y, scaled ? 1 : 0, scaled ? rateX : 1.0, scaled ? rateY : 1.0, text, colour,
                      nullptr, &area, 1, font, edge, length, vertical, nullptr);
    return 0;
}

}  // namespace

void DrawTextureGlyph(FontRecord& record, const GlyphSlot& slot, const TextureGlyphPlace& place)
{
    DrawState& state = TheDrawState();
    // The blend graphic and the bright colour are saved here because both are changed for the draw
    // and must be restored afterwards.
    const GraphicHandle blendGraphic = state.blendGraphic;
    const int blendParameter = state.blendGraphicParam, blendRange = state.blendGraphicRange;
    const std::uint32_t bright = state.brightColour;
    // Only the blend graphic is cleared. Its parameter and range are passed back unchanged.
    SetBlendGraphic(-1, blendParameter, blendRange);
    Cell cell{0, 0, slot.width, slot.height};
    SlotCellPosition(record, slot, &cell.x, &cell.y);
    // The edge is drawn first, so the text lands on top of it. It needs both the font's edge bit
    // and an edge cache graphic.
    if ((record.type & kFontEdge) != 0 && record.edgeCacheGraphic >= 0) {
        SetTextColourAsBright(place.edge32);
        DrawCell(record.edgeCacheGraphic, record, slot, cell, place);
    }
    SetTextColourAsBright(place.text32);
    DrawCell(record.cacheGraphic, record, slot, cell, place);
    // Restoring is always reached, because DrawCell's early returns leave only DrawCell.
    SetBlendGraphic(blendGraphic, blendParameter, blendRange);
    SetTextColourAsBright(bright);
}

int RenderTextByCacheKind(int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge,
                          int vertical)
{
    return RouteByCacheKind(x, y, 1.0, 1.0, false, text, colour, font, edge, vertical);
}

int RenderScaledTextByCacheKind(int x, int y, double rateX, double rateY, const char* text, ColorValue colour,
                                FontHandle font, ColorValue edge, int vertical)
{
    return RouteByCacheKind(x, y, rateX, rateY, true, text, colour, font, edge, vertical);
}
