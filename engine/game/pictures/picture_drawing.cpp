// Drawing the pictures.
#include "engine/game/pictures/picture_drawing.h"

#include <algorithm>

#include "engine/data/commands/integer_math.h"
#include "engine/game/windows/coded_text.h"

namespace {

// Fading is chosen when erasing is set, even if a change runs. Changing means framesLeft is not
// -1, and anything else is still.
enum class DrawMode { kStill, kChanging, kFading };

// The offsets of the anchored corner from the picture's top left, in single precision as the
// placement has always been worked out.
float OffsetX(std::int32_t width, std::int32_t scale, std::int32_t anchor)
{
    // Anchor 1 (centre) gives half the scaled width, anchors 3 and 4 (right) the full scaled
    // width, and 0 and 2 give 0. Example: width 64, scale 150, anchor 1 gives 48.
    if (anchor == 1) return static_cast<float>(width) / 2.0f * static_cast<float>(scale) / 100.0f;
    if (anchor >= 3) return static_cast<float>(width) * static_cast<float>(scale) / 100.0f;
    return 0.0f;
}

float OffsetY(std::int32_t height, std::int32_t scale, std::int32_t anchor)
{
    // Anchor 1 gives half the scaled height, anchors 2 and 4 (bottom) the full height, and 0 and 3
    // give 0.
    if (anchor == 1) return static_cast<float>(height) / 2.0f * static_cast<float>(scale) / 100.0f;
    if (anchor == 2 || anchor == 4) return static_cast<float>(height) * static_cast<float>(scale) / 100.0f;
    return 0.0f;
}

// size x scale div 100, the product in 64 bits wrapped to 32.
std::int32_t ScaledSize(std::int32_t size, std::int32_t scale)
{
    // Example: 64 at 150 gives 9600 / 100 = 96. The division truncates toward zero before the
    // wrap.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(size) * scale / 100));
}

float Mix(float destination, float start, float left, float total)
{
    // left / total of the way back from the destination to the start. left equal to total gives
    // the start, and 0 gives the destination. Example: destination 100, start 0, left 3, total 4
    // gives 25.
    return destination + (start - destination) * left / total;
}

std::int32_t Truncate(float value)
{
    return TruncateToInt(static_cast<double>(value));
}

// The one scale of a turned picture: the height's when the width is unscaled.
std::int32_t TurnScale(std::int32_t scaleX, std::int32_t scaleY)
{
    // A turned picture uses one scale for both axes: the width's scale, or the height's when the
    // width is at 100.
    return scaleX == 100 ? scaleY : scaleX;
}

// The middle of a turned picture from its anchored point.
void TurnCentre(float x, float y, std::int32_t width, std::int32_t height, std::int32_t scale, std::int32_t anchor,
                float& cx, float& cy)
{
    // The picture spans (halfW, halfH) either side of its centre.
    const float halfW = static_cast<float>(width) / 2.0f * static_cast<float>(scale) / 100.0f;
    const float halfH = static_cast<float>(height) / 2.0f * static_cast<float>(scale) / 100.0f;
    const float fullH = static_cast<float>(height) * static_cast<float>(scale) / 100.0f;
    // Anchors 0 and 2 add half the width. Anchor 2 also subtracts the full height because its
    // point is the bottom. Anchor 1's point is already the centre.
    if (anchor < 3) {
        cx = x + (anchor != 1 ? halfW : 0.0f);
        cy = y + (anchor != 1 ? halfH : 0.0f) - (anchor == 2 ? fullH : 0.0f);
    } else {
        // Right anchors 3 and 4 subtract half the width. Anchor 4 also lifts by the full height.
        cx = x - halfW;
        cy = y + halfH - (anchor == 4 ? fullH : 0.0f);
    }
}

std::int32_t Clamp32(std::int64_t value)
{
    // Clamp32 keeps a 64-bit sum within 32 bits instead of letting it wrap.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// One draw of the picture's image cell or text at the placement worked out for this frame.
struct PictureDraw {
    const DrawCalls& calls;
    PictureList& list;
    Picture& picture;
    DrawMode mode;
    float left, total;
    // -1 remains for a text picture, which draws no cell.
    GraphicHandle cell = -1;

    void operator()() const
    {
        Picture& p = picture;
        const bool changing = mode == DrawMode::kChanging;
        if (p.isText != 0) {
            DrawText(changing);
            return;
        }
        // A picture counts as unturned only when its angle equals the start angle and is a
        // multiple of 3600. A picture rotating from 3600 to 0 is drawn turned.
        const bool turned = !(p.angle == p.startAngle && p.angle % 3600 == 0);
        if (!turned) {
            // The top-left corners of the destination and start are mixed, not the anchor points,
            // so a change of anchor during a move still slides smoothly.
            float x1 = static_cast<float>(p.x) - OffsetX(p.cellWidth, p.scaleX, p.anchor);
            float y1 = static_cast<float>(p.y) - OffsetY(p.cellHeight, p.scaleY, p.anchor);
            std::int32_t scaleX = p.scaleX;
            std::int32_t scaleY = p.scaleY;
            if (changing) {
                const float startX1 = static_cast<float>(p.startX) - OffsetX(p.startCellWidth, p.startScaleX, p.startAnchor);
                const float startY1 = static_cast<float>(p.startY) - OffsetY(p.startCellHeight, p.startScaleY, p.startAnchor);
                x1 = Mix(x1, startX1, left, total);
                y1 = Mix(y1, startY1, left, total);
                scaleX = MixPictureValue(p.scaleX, p.startScaleX, p.framesLeft, p.framesTotal);
                scaleY = MixPictureValue(p.scaleY, p.startScaleY, p.framesLeft, p.framesTotal);
            }
            // The far corner is the top left plus the scaled cell size. All four coordinates
            // truncate toward zero.
            const float x2 = x1 + static_cast<float>(ScaledSize(p.cellWidth, scaleX));
            const float y2 = y1 + static_cast<float>(ScaledSize(p.cellHeight, scaleY));
            calls.renderGraphicStretched(Truncate(x1), Truncate(y1), Truncate(x2), Truncate(y2), cell, 1);
            return;
        }
        // A turned picture is placed by its centre and drawn with one scale.
        std::int32_t scale = TurnScale(p.scaleX, p.scaleY);
        float cx = 0.0f;
        float cy = 0.0f;
        TurnCentre(static_cast<float>(p.x), static_cast<float>(p.y), p.cellWidth, p.cellHeight, scale, p.anchor, cx, cy);
        // The angle is in tenths of a degree and is taken to radians here. While changing, the
        // mixed angle is converted below with its own factor.
        double radians = p.angle * 3.1415926535 / 1800.0;
        if (changing) {
            const std::int32_t startScale = TurnScale(p.startScaleX, p.startScaleY);
            float startCx = 0.0f;
            float startCy = 0.0f;
            TurnCentre(static_cast<float>(p.startX), static_cast<float>(p.startY), p.startCellWidth, p.startCellHeight,
                       startScale, p.startAnchor, startCx, startCy);
            cx = Mix(cx, startCx, left, total);
            cy = Mix(cy, startCy, left, total);
            scale = MixPictureValue(scale, startScale, p.framesLeft, p.framesTotal);
            radians = MixPictureValue(p.angle, p.startAngle, p.framesLeft, p.framesTotal) * 0.0017453292519444446;
        }
        // The scale percent becomes a factor through 0.01.
        calls.renderGraphicRotated(Truncate(cx), Truncate(cy), scale * 0.01, radians, cell, 1, 0);
    }

    void DrawText(bool changing) const
    {
        Picture& p = picture;
        const PictureTextLinks& text = list.Text();
        // Text is drawn only when both the font link and the settings link are set; otherwise
        // nothing is drawn.
        if (text.fonts == nullptr || text.settings == nullptr) {
            return;
        }
        float x = static_cast<float>(p.x) - OffsetX(p.cellWidth, p.scaleX, p.anchor);
        float y = static_cast<float>(p.y) - OffsetY(p.cellHeight, p.scaleY, p.anchor);
        std::int32_t scaleX = p.scaleX;
        std::int32_t scaleY = p.scaleY;
        if (changing) {
            x = Mix(x, static_cast<float>(p.startX) - OffsetX(p.startCellWidth, p.startScaleX, p.startAnchor), left, total);
            y = Mix(y, static_cast<float>(p.startY) - OffsetY(p.startCellHeight, p.startScaleY, p.startAnchor), left, total);
            scaleX = MixPictureValue(p.scaleX, p.startScaleX, p.framesLeft, p.framesTotal);
            scaleY = MixPictureValue(p.scaleY, p.startScaleY, p.framesLeft, p.framesTotal);
        }
        // The frame's placement is written into the picture's own text object, so the stored text
        // position follows the last draw.
        p.text.x = Truncate(x);
        p.text.y = Truncate(y);
        DrawCodedText(p.text, text.fonts(), text.settings(), true, scaleX * 0.01, scaleY * 0.01);
    }
};

bool InLayer(std::int32_t number, bool aboveWindows, std::int32_t group)
{
    // Map pictures are the negative numbers. Screen pictures split at kFirstPictureAboveWindows
    // into a lower and an upper layer. A negative number never draws in the screen group, and any
    // other group draws nothing.
    if (group == kPictureGroupMap) {
        return number < 0;
    }
    if (group == kPictureGroupScreen) {
        return aboveWindows ? number >= kFirstPictureAboveWindows : number >= 0 && number < kFirstPictureAboveWindows;
    }
    return false;
}

}  // namespace

void DrawPicture(const DrawCalls& calls, PictureList& list, Picture& p)
{
    // Hidden pictures change no blend or colour state.
    if (p.hidden != 0) {
        return;
    }
    GraphicHandle cell = -1;
    if (p.isText == 0) {
        // An image picture shows one of its cells; a number outside them draws nothing.
        if (p.cell < 1 || static_cast<std::size_t>(p.cell) > p.cells.size()) {
            return;
        }
        cell = p.cells[static_cast<std::size_t>(p.cell) - 1];
    }
    const DrawMode mode = p.erasing != 0 ? DrawMode::kFading
                          : p.framesLeft != -1 ? DrawMode::kChanging
                                               : DrawMode::kStill;
    // A save may hold a change with no length: it counts as one frame.
    const float total = static_cast<float>(p.framesTotal < 1 ? 1 : p.framesTotal);
    const float left = static_cast<float>(p.framesLeft);
    const PictureDraw draw{calls, list, p, mode, left, total, cell};
    // The library blend mode is blend + 1, so normal blend 0 maps to 1 and add maps to 2.
    const std::int32_t blendMode = WrapAdd(p.blend, 1);

    if (mode == DrawMode::kFading) {
        // Fading scales the alpha by left / total. Example: alpha 255, left 10, total 20 gives
        // 127.
        calls.setBlendMode(blendMode, Truncate(static_cast<float>(p.alpha) * left / total));
        draw();
    } else {
        std::int32_t alpha = p.alpha;
        std::int32_t channels[3] = {p.colour[0], p.colour[1], p.colour[2]};
        // The second, lightening pass is needed when any destination channel is positive, or,
        // while changing, any start channel is.
        bool lightens = p.colour[0] > 0 || p.colour[1] > 0 || p.colour[2] > 0;
        if (mode == DrawMode::kStill) {
            // A still picture that is fully opaque and uses normal blend draws with mode 0. Any
            // other still picture uses its blend mode at its alpha.
            if (p.alpha == 255 && p.blend == 0) {
                calls.setBlendMode(0, 255);
            } else {
                calls.setBlendMode(blendMode, p.alpha);
            }
        } else {
            alpha = Truncate(Mix(static_cast<float>(p.alpha), static_cast<float>(p.startAlpha), left, total));
            calls.setBlendMode(blendMode, alpha);
            for (int i = 0; i < 3; ++i) {
                channels[i] = Truncate(Mix(static_cast<float>(p.colour[i]), static_cast<float>(p.startColour[i]), left, total));
                lightens = lightens || p.startColour[i] > 0;
            }
        }
        // The first pass darkens. Each bright level is 255 plus the channel, capped at 255, so
        // -100 gives 155 and any positive channel gives 255.
        calls.setBrightColour(Clamp32(std::min<std::int64_t>(255, 255 + static_cast<std::int64_t>(channels[0]))),
                              Clamp32(std::min<std::int64_t>(255, 255 + static_cast<std::int64_t>(channels[1]))),
                              Clamp32(std::min<std::int64_t>(255, 255 + static_cast<std::int64_t>(channels[2]))));
        // A still picture that cannot be seen skips its first pass.
        if (mode == DrawMode::kChanging || p.alpha != 0) {
            // A changing picture draws even when its alpha is 0, since its mixed alpha from the
            // start may not be 0.
            draw();
        }
        if (lightens) {
            // The second pass adds the positive parts of the channels with mode 2, the mode blend
            // 1 (add) maps to.
            calls.setBrightColour(std::max(0, channels[0]), std::max(0, channels[1]), std::max(0, channels[2]));
            calls.setBlendMode(2, alpha);
            draw();
        }
    }
    // Blend and bright colour are reset after every drawn picture, so the next draw starts plain.
    calls.setBlendMode(0, 255);
    calls.setBrightColour(255, 255, 255);
}

void DrawPictureLayer(const DrawCalls& calls, PictureList& list, bool aboveWindows, std::int32_t group)
{
    // Pictures draw in list order, so a later picture in the list covers an earlier one in the
    // same layer.
    for (Picture& picture : list.pictures) {
        if (InLayer(picture.number, aboveWindows, group)) {
            DrawPicture(calls, list, picture);
        }
    }
}
