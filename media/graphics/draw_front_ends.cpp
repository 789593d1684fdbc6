// The draw front ends and their common steps.
#include "media/graphics/draw_front_ends.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/movies.h"
#include "media/render/blend_tables.h"
#include "media/window/window_queries.h"

namespace {

// Puts each pair of coordinates in ascending order: (10, 20, 0, 5) gives {0, 5, 10, 20}.
Rect Ordered(int x1, int y1, int x2, int y2)
{
    return Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool SoftwareFrontScreen()
{
    // True only when the draw target is the front screen (-4) and SoftwareAbove8 holds; RunRoad
    // then reads the window back and refreshes the drawn area.
    return TheDrawState().drawTarget == -4 && SoftwareAbove8();
}

// Shapes take the Direct3D road when texture graphics are on, Direct3D is active and the
// display is not rendered in software.
bool ShapeRoadIsDirect3D()
{
    return TheDrawState().textureGraphics != 0 && Direct3DActive() && !SoftwareRenderMode();
}

// Subtracting on the Direct3D road: the device has no subtracting blend, so the target is
// inverted, the graphic added, and the target inverted again.
void InvertThenSetMode(const Rect& area, int modeAfter)
{
    DrawState& state = TheDrawState();
    // The white value comes from the back end's nearest-colour query, and is 0xFFFFFF when the
    // back end has none.
    const std::uint32_t white = Backend().getNearestColorValue != nullptr ? Backend().getNearestColorValue(255, 255, 255)
                                                                          : 0xFFFFFF;
    // The bright colour and blend parameter are kept so that they can be put back once the box is
    // drawn.
    const std::uint32_t bright = state.brightColour;
    const int parameter = state.blendParam;
    // The box must be drawn untinted; the diffuse colour is updated only when a value actually
    // changed.
    if (state.brightColour != 0xFFFFFF) {
        state.brightColour = 0xFFFFFF;
        BACKEND_DO(updateDrawDiffuseColour);
    }
    // RunRoad treats blend mode 3 as subtracting, so a white box drawn in mode 3 at parameter 255
    // gives the inversion.
    if (!(state.blendMode == 3 && state.blendParam == 255)) {
        WaitWhileInactive();
        state.blendMode = 3;
        state.blendParam = 255;
        BACKEND_DO(updateDrawDiffuseColour);
    }
    BACKEND_DO(renderFilledBoxD3D, area.left, area.top, area.right, area.bottom, white);
    if (state.brightColour != bright) {
        state.brightColour = bright;
        BACKEND_DO(updateDrawDiffuseColour);
    }
    // RunRoad passes 5 before the graphic's draw and 3 after it, so the graphic is drawn in mode 5
    // and the state ends in mode 3 with the caller's parameter again.
    SetBlendModeImpl(modeAfter, parameter);
}

// Steps 5 and 7 to 11 of every front end: the mask steps, the front screen's read-back and
// refresh around the call of the chosen road. The dirty rectangle is made only when needed.
template <typename DirtyFn, typename Direct3DFn, typename SoftwareFn>
int RunRoad(bool direct3D, DirtyFn dirtyOf, Direct3DFn direct3DCall, SoftwareFn softwareCall)
{
    const DrawState& state = TheDrawState();
    const bool mask = state.maskApplies != 0;
    const bool front = SoftwareFrontScreen();
    // Only the Direct3D road needs the inversion; the software road draws mode 3 itself.
    const bool subtract = direct3D && state.blendMode == 3;
    Rect dirty{0, 0, 0, 0};
    // The dirty lambdas may do trigonometry and loops, so the rectangle is computed only when a
    // mask, front-screen or subtract step needs it.
    if (mask || front || subtract) {
        dirty = dirtyOf();
    }
    if (mask) {
        BACKEND_DO(beginMaskedDrawForTarget, dirty);
    }
    // The window is read back into the front image only when the back end reports it stale;
    // QueryFlag handles a back end without that query.
    if (front && QueryFlag(Backend().isFrontImageStale) != 0) {
        BACKEND_DO(readWindowToFrontMemImg);
    }
    int result = -1;
    // The area is inverted, the graphic drawn, then the area inverted again; the result is that of
    // the graphic's draw alone.
    if (subtract) {
        InvertThenSetMode(dirty, 5);
        result = direct3DCall();
        InvertThenSetMode(dirty, 3);
    } else {
        result = direct3D ? direct3DCall() : softwareCall();
    }
    if (mask) {
        BACKEND_DO(endMaskedDrawForTarget, dirty);
    }
    // The front screen is refreshed after the mask has ended, over the same dirty rectangle.
    if (front) {
        BACKEND_DO(updateFrontScreenRect, dirty);
    }
    return result;
}

// Steps 1 to 4 of the image front ends: the record to draw, or null with the result to give.
GraphicRecord* CheckImageDraw(GraphicHandle handle, int* result)
{
    *result = 0;
    // An empty draw area draws nothing and answers 0; a missing graphic or a blend graphic whose
    // size check fails answers -1.
    if (TheDrawState().emptyArea != 0) {
        return nullptr;
    }
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr || (TheDrawState().blendGraphic != -1 && CheckBlendGraphicSize(graphic) != 0)) {
        *result = -1;
        return nullptr;
    }
    // Reached only for a draw that will take place.
    WaitWhileInactive();
    // A movie graphic shows the movie's newest frame.
    if (graphic->movie != -1) {
        UpdateGraphicMovieFrame(handle, 0);
    }
    return graphic;
}

// The draw area narrowed for one draw and put back afterwards, integer and float.
class AreaScope {
public:
    // The integer and float draw areas are saved when the scope opens and written back by the
    // destructor, so every return path of the draw restores them.
    AreaScope() : area_(TheDrawState().drawArea)
    {
        std::copy(TheDrawState().drawAreaF, TheDrawState().drawAreaF + 4, areaF_);
    }
    ~AreaScope()
    {
        TheDrawState().drawArea = area_;
        std::copy(areaF_, areaF_ + 4, TheDrawState().drawAreaF);
    }
    AreaScope(const AreaScope&) = delete;
    AreaScope& operator=(const AreaScope&) = delete;

    // Written directly, clipped to the remembered area.
    void Narrow(Rect rect)
    {
        // The narrowed area is clipped to the saved one and never grows past it: area {0, 0, 640,
        // 480} narrowed to {600, 400, 700, 500} gives {600, 400, 640, 480}.
        ClipRectangleImpl(&rect, &area_);
        DrawState& state = TheDrawState();
        state.drawArea = rect;
        state.drawAreaF[0] = static_cast<float>(rect.left);
        state.drawAreaF[1] = static_cast<float>(rect.top);
        state.drawAreaF[2] = static_cast<float>(rect.right);
        state.drawAreaF[3] = static_cast<float>(rect.bottom);
    }

private:
    Rect area_;
    float areaF_[4];
};

std::int32_t TruncToInt(double value)
{
    // Truncates toward zero and saturates: -2.5 gives -2, 3e9 gives INT32_MAX, and NaN fails the
    // first test and gives INT32_MIN.
    if (!(value > -2147483648.0)) return INT32_MIN;
    if (!(value < 2147483647.0)) return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

}  // namespace

int RenderGraphicImpl(int x, int y, GraphicHandle handle, int transparent)
{
    int result = 0;
    GraphicRecord* graphic = CheckImageDraw(handle, &result);
    if (graphic == nullptr) {
        return result;
    }
    // The graphic's texture flag picks the road; the last argument 1 marks integer coordinates.
    return RunRoad(
        graphic->flags.texture != 0, [&] { return Rect{x, y, x + graphic->width, y + graphic->height}; },
        [&] { return BACKEND_DRAW(renderGraphicD3D, x, y, graphic, transparent, 1); },
        [&] { return BACKEND_DRAW(renderGraphicDD, x, y, graphic, transparent, 1); });
}

int RenderGraphicStretchedImpl(int x1, int y1, int x2, int y2, GraphicHandle handle, int transparent)
{
    int result = 0;
    GraphicRecord* graphic = CheckImageDraw(handle, &result);
    if (graphic == nullptr) {
        return result;
    }
    // The corners may come swapped for a mirrored draw, so the dirty rectangle orders them first.
    return RunRoad(
        graphic->flags.texture != 0, [&] { return Ordered(x1, y1, x2, y2); },
        [&] { return BACKEND_DRAW(renderGraphicStretchedD3D, x1, y1, x2, y2, graphic, transparent, 1); },
        [&] { return BACKEND_DRAW(renderStretchedSoft, x1, y1, x2, y2, graphic, transparent, 1, nullptr); });
}

int RenderGraphicStretchedFloatImpl(float x1, float y1, float x2, float y2, GraphicHandle handle, int transparent)
{
    int result = 0;
    GraphicRecord* graphic = CheckImageDraw(handle, &result);
    if (graphic == nullptr) {
        return result;
    }
    // Integer flag 0: the back ends get the float corners untouched; only the dirty rectangle
    // truncates them.
    return RunRoad(
        graphic->flags.texture != 0,
        [&] { return Ordered(TruncToInt(x1), TruncToInt(y1), TruncToInt(x2), TruncToInt(y2)); },
        [&] { return BACKEND_DRAW(renderGraphicStretchedD3D, x1, y1, x2, y2, graphic, transparent, 0); },
        [&] { return BACKEND_DRAW(renderStretchedSoft, x1, y1, x2, y2, graphic, transparent, 0, nullptr); });
}

int RenderGraphicRotatedFloatImpl(float x, float y, double scale, double angle, GraphicHandle handle,
                                  int transparent, int turn)
{
    int result = 0;
    GraphicRecord* graphic = CheckImageDraw(handle, &result);
    if (graphic == nullptr) {
        return result;
    }
    // The graphic's four corners are rotated by angle and scaled around the truncated centre,
    // boxed, and the box widened by 5 pixels on each side. A 10x10 graphic at (100, 100), scale 1,
    // angle 0 gives {90, 90, 110, 110}. Halves use integer division, so an odd width of 11 puts 5
    // columns left of the centre and 6 right.
    auto dirty = [&] {
        const float cx = static_cast<float>(TruncToInt(x));
        const float cy = static_cast<float>(TruncToInt(y));
        const int w = graphic->width, h = graphic->height;
        const float hw = static_cast<float>(w / 2), hh = static_cast<float>(h / 2);
        const float corners[4][2] = {{-hw, -hh}, {w - hw, -hh}, {-hw, h - hh}, {w - hw, h - hh}};
        const float s = std::sin(static_cast<float>(angle)), c = std::cos(static_cast<float>(angle));
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < 4; ++i) {
            const float px = static_cast<float>((corners[i][0] * c - corners[i][1] * s) * scale) + cx;
            const float py = static_cast<float>((corners[i][0] * s + corners[i][1] * c) * scale) + cy;
            minX = i == 0 ? px : std::min(minX, px);
            maxX = i == 0 ? px : std::max(maxX, px);
            minY = i == 0 ? py : std::min(minY, py);
            maxY = i == 0 ? py : std::max(maxY, py);
        }
        return Rect{TruncToInt(minX - 5.0f), TruncToInt(minY - 5.0f), TruncToInt(maxX + 5.0f), TruncToInt(maxY + 5.0f)};
    };
    return RunRoad(
        graphic->flags.texture != 0, dirty,
        [&] { return BACKEND_DRAW(renderGraphicRotatedD3D, x, y, scale, angle, graphic, transparent, turn); },
        [&] { return BACKEND_DRAW(renderRotatedSoft, x, y, scale, angle, graphic, transparent, turn); });
}

int RenderGraphicRotatedImpl(int x, int y, double scale, double angle, GraphicHandle graphic, int transparent,
                             int turn)
{
    return RenderGraphicRotatedFloatImpl(static_cast<float>(x), static_cast<float>(y), scale, angle, graphic,
                                         transparent, turn);
}

int RenderGraphicRotatedAtImpl(int x, int y, int centreX, int centreY, double scale, double angle,
                               GraphicHandle handle, int transparent, int turn)
{
    int w = 0, h = 0;
    // A failed size query or a negative handle answers 0 when the draw area is empty, else -1.
    if (QueryGraphicSizeImpl(handle, &w, &h) != 0 || handle < 0) {
        return TheDrawState().emptyArea != 0 ? 0 : -1;
    }
    // The point (centreX, centreY) of the graphic is placed at (x, y): its offset from the
    // graphic's centre is scaled, rotated and taken off x and y. For a 20x20 graphic, point (0,
    // 0), scale 1 and angle π/2, the rotated draw is centred at (x - 10, y + 10).
    if (angle != 0.0) {
        const double ox = (w * 0.5 - centreX) * scale;
        const double oy = (h * 0.5 - centreY) * scale;
        const double c = std::cos(angle), s = std::sin(angle);
        return RenderGraphicRotatedFloatImpl(static_cast<float>(x + c * ox - s * oy),
                                             static_cast<float>(y + c * oy + s * ox), scale, angle, handle,
                                             transparent, turn);
    }
    // Without rotation the graphic is stretched so the point lands on (x, y): x 100, centreX 10,
    // scale 2, width 32 give x1 80 and x2 144; turn swaps them to mirror.
    if (scale != 1.0) {
        double x1 = x - centreX * scale;
        const double y1 = y - centreY * scale;
        double x2 = x1 + w * scale;
        const double y2 = y1 + h * scale;
        if (turn != 0) {
            std::swap(x1, x2);
        }
        return RenderGraphicStretchedFloatImpl(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                               static_cast<float>(y2), handle, transparent);
    }
    // Scale 1 and angle 0 place the graphic directly with the point at (x, y), mirrored when turn
    // is set.
    return turn != 0 ? RenderGraphicMirroredImpl(x - centreX, y - centreY, handle, transparent)
                     : RenderGraphicImpl(x - centreX, y - centreY, handle, transparent);
}

int RenderGraphicCornersImpl(const float corners[8], GraphicHandle handle, int transparent)
{
    int result = 0;
    GraphicRecord* graphic = CheckImageDraw(handle, &result);
    if (graphic == nullptr) {
        return result;
    }
    // The box of the four truncated corners, with right and bottom raised to at least 0.
    auto dirty = [&] {
        Rect box{TruncToInt(corners[0]), TruncToInt(corners[1]), TruncToInt(corners[0]), TruncToInt(corners[1])};
        for (int i = 1; i < 4; ++i) {
            const int cx = TruncToInt(corners[2 * i]), cy = TruncToInt(corners[2 * i + 1]);
            box.left = std::min(box.left, cx);
            box.top = std::min(box.top, cy);
            box.right = std::max(box.right, cx);
            box.bottom = std::max(box.bottom, cy);
        }
        box.right = std::max(box.right, 0);
        box.bottom = std::max(box.bottom, 0);
        return box;
    };
    return RunRoad(
        graphic->flags.texture != 0, dirty, [&] { return BACKEND_DRAW(renderGraphicQuadD3D, corners, graphic, transparent); },
        [&] { return BACKEND_DRAW(renderCornersSoftF, corners, graphic, transparent); });
}

int RenderGraphicMirroredImpl(int x, int y, GraphicHandle handle, int transparent)
{
    const GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return TheDrawState().emptyArea != 0 ? 0 : -1;
    }
    // Stretching from x + width back to x mirrors the graphic at unchanged size: width 32 at x 10
    // gives x1 42 and x2 10.
    return RenderGraphicStretchedImpl(x + graphic->width, y, x, y + graphic->height, handle, transparent);
}

int RenderGraphicPartImpl(int x, int y, int sourceX, int sourceY, int width, int height, GraphicHandle handle,
                          int transparent, int turn)
{
    // The draw area is cut to the destination box before the whole graphic is drawn, so only the
    // source part shows; AreaScope puts the area back on return.
    AreaScope area;
    area.Narrow(Rect{x, y, x + width, y + height});
    const GraphicRecord* graphic = LookupGraphic(handle);
    if (turn != 0) {
        const int graphicWidth = graphic != nullptr ? graphic->width : 0;
        // The mirrored graphic is placed so that columns sourceX to sourceX + width land,
        // reversed, in x to x + width. Graphic width 64, x 100, sourceX 16, width 32 place the
        // graphic at 84, with source column 16 at 132 and column 48 at 100.
        return RenderGraphicMirroredImpl(x - graphicWidth + sourceX + width, y - sourceY, handle, transparent);
    }
    return RenderGraphicImpl(x - sourceX, y - sourceY, handle, transparent);
}

int RenderGraphicPartStretchedImpl(int x1, int y1, int x2, int y2, int sourceX, int sourceY, int sourceWidth,
                                   int sourceHeight, GraphicHandle handle, int transparent)
{
    const GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    // The mirror sense is read before Ordered drops the corners' order.
    const bool mirrorX = x1 > x2, mirrorY = y1 > y2;
    const Rect destination = Ordered(x1, y1, x2, y2);
    AreaScope area;
    area.Narrow(destination);
    // A source side of 0 has no scale: nothing is drawn.
    if (sourceWidth == 0 || sourceHeight == 0) {
        return 0;
    }
    // Destination pixels per source pixel on each axis.
    const double fx = static_cast<double>(destination.right - destination.left) / sourceWidth;
    const double fy = static_cast<double>(destination.bottom - destination.top) / sourceHeight;
    int left = 0, right = 0, top = 0, bottom = 0;
    // The whole graphic is stretched so the source rectangle fills the destination. Destination
    // width 100, sourceWidth 50, sourceX 10 and graphic width 80 give fx 2, left -20 and right
    // 140. Mirrored, the pair runs from right to left, so the stretched draw reverses the graphic.
    if (!mirrorX) {
        left = destination.left - TruncToInt(sourceX * fx);
        right = destination.left + TruncToInt((graphic->width - sourceX) * fx);
    } else {
        left = destination.right + TruncToInt(sourceX * fx);
        right = destination.right - TruncToInt((graphic->width - sourceX) * fx);
    }
    if (!mirrorY) {
        top = destination.top - TruncToInt(sourceY * fy);
        bottom = destination.top + TruncToInt((graphic->height - sourceY) * fy);
    } else {
        top = destination.bottom + TruncToInt(sourceY * fy);
        bottom = destination.bottom - TruncToInt((graphic->height - sourceY) * fy);
    }
    return RenderGraphicStretchedImpl(left, top, right, bottom, handle, transparent);
}

int RenderGraphicWithBlendGraphicImpl(int x, int y, GraphicHandle graphic, int transparent,
                                      GraphicHandle blendGraphic, int parameter, int range)
{
    const DrawState& state = TheDrawState();
    // The previous blend graphic, parameter and range are put back after the draw; the draw's
    // result is not passed on, so this answers 0.
    const GraphicHandle oldGraphic = state.blendGraphic;
    const int oldParameter = state.blendGraphicParam, oldRange = state.blendGraphicRange;
    SetBlendGraphic(blendGraphic, parameter, range);
    RenderGraphicImpl(x, y, graphic, transparent);
    SetBlendGraphic(oldGraphic, oldParameter, oldRange);
    return 0;
}

int RenderVerticesImpl(const DrawVertex* vertices, int count, int primitiveType, GraphicHandle handle, int flag)
{
    const DrawState& state = TheDrawState();
    if (state.emptyArea != 0) {
        return 0;
    }
    GraphicRecord* graphic = nullptr;
    // Handle -5 draws untextured shapes, whose road is the shape road; otherwise the graphic's
    // texture flag decides.
    if (handle != -5) {
        graphic = LookupGraphic(handle);
        if (graphic == nullptr) {
            return -1;
        }
    }
    const bool direct3D = graphic != nullptr ? graphic->flags.texture != 0 : ShapeRoadIsDirect3D();
    WaitWhileInactive();
    if (graphic != nullptr && graphic->movie != -1) {
        UpdateGraphicMovieFrame(handle, 0);
    }
    // Too few vertices draw nothing and answer 0, after the wait and the movie-frame update.
    if (vertices == nullptr || count < 3) {
        return 0;
    }
    std::vector<TexturedVertex> converted(static_cast<std::size_t>(count));
    const std::uint32_t bright = state.brightColour;
    // Each vertex channel is scaled through ProductTable by the matching channel of the bright
    // colour, and alpha by the blend parameter (by 255 when blend mode is 0), then packed as blue,
    // green, red and alpha from the low byte up.
    const int alphaRow = state.blendMode == 0 ? 255 : state.blendParam;
    // Vertices are moved by the window client rectangle's left and top.
    const float offsetX = static_cast<float>(state.windowClientRect.left);
    const float offsetY = static_cast<float>(state.windowClientRect.top);
    for (int i = 0; i < count; ++i) {
        const DrawVertex& in = vertices[i];
        const std::uint32_t b = static_cast<std::uint32_t>(ProductTable[bright & 0xFF][in.blue]);
        const std::uint32_t g = static_cast<std::uint32_t>(ProductTable[(bright >> 8) & 0xFF][in.green]);
        const std::uint32_t r = static_cast<std::uint32_t>(ProductTable[(bright >> 16) & 0xFF][in.red]);
        const std::uint32_t a = static_cast<std::uint32_t>(ProductTable[alphaRow & 0xFF][in.alpha]);
        converted[static_cast<std::size_t>(i)] = TexturedVertex{in.x + offsetX, in.y + offsetY, 0.0f, 1.0f,
                                                                b | g << 8 | r << 16 | a << 24, in.u, in.v};
    }
    std::vector<TexturedVertex> triangles;
    const auto add = [&](int a, int b, int c) {
        triangles.push_back(converted[static_cast<std::size_t>(a)]);
        triangles.push_back(converted[static_cast<std::size_t>(b)]);
        triangles.push_back(converted[static_cast<std::size_t>(c)]);
    };
    // Type 4 lists take each group of three and need a count divisible by 3. Type 5 strips swap
    // the first two vertices of every odd triangle: 5 vertices give (0,1,2), (2,1,3), (2,3,4).
    // Type 6 fans share vertex 0: 5 vertices give (0,1,2), (0,2,3), (0,3,4). Any other type, or a
    // list with a remainder, draws nothing and answers 0.
    if (primitiveType == 4 && count % 3 == 0) {
        for (int i = 0; i < count; i += 3) add(i, i + 1, i + 2);
    } else if (primitiveType == 5) {
        for (int i = 0; i + 2 < count; ++i) {
            if (i % 2 == 0) add(i, i + 1, i + 2);
            else add(i + 1, i, i + 2);
        }
    } else if (primitiveType == 6) {
        for (int i = 1; i + 1 < count; ++i) add(0, i, i + 1);
    }
    if (triangles.empty()) {
        return 0;
    }
    // The dirty box uses the vertices as passed, without the client offset, widened by 1 on each
    // side.
    auto dirty = [&] {
        float minX = vertices[0].x, minY = vertices[0].y, maxX = minX, maxY = minY;
        for (int i = 1; i < count; ++i) {
            minX = std::min(minX, vertices[i].x);
            minY = std::min(minY, vertices[i].y);
            maxX = std::max(maxX, vertices[i].x);
            maxY = std::max(maxY, vertices[i].y);
        }
        return Rect{TruncToInt(minX - 1.0f), TruncToInt(minY - 1.0f), TruncToInt(maxX + 1.0f), TruncToInt(maxY + 1.0f)};
    };
    // Each road gets the triangle count, with flag as the transparency argument and mode and depth
    // flag both 0.
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    return RunRoad(
        direct3D, dirty,
        [&] { return BACKEND_DRAW(renderGraphicDeformedD3D, triangles.data(), triangleCount, graphic, flag, 0, 0); },
        [&] { return BACKEND_DRAW(renderGraphicDeformedDD, triangles.data(), triangleCount, graphic, flag, 0, 0); });
}

int RenderLineImpl(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness)
{
    // Lines thicker than 1 are drawn as a quad of vertices instead.
    if (thickness > 1) {
        return RenderThickLineImpl(x1, y1, x2, y2, colour, thickness);
    }
    if (TheDrawState().emptyArea != 0) {
        return 0;
    }
    WaitWhileInactive();
    return RunRoad(
        ShapeRoadIsDirect3D(),
        [&] {
            Rect r = Ordered(x1, y1, x2, y2);
            r.right += 1;
            r.bottom += 1;
            return r;
        },
        [&] { return BACKEND_DRAW(renderLineD3D, x1, y1, x2, y2, colour); },
        [&] { return BACKEND_DRAW(renderLineSoft, x1, y1, x2, y2, colour); });
}

int RenderThickLineImpl(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness)
{
    // The line's normal is scaled to half the thickness; a thickness below 1 counts as 1, and a
    // zero-length line keeps a zero normal, so its four vertices coincide.
    const float half = static_cast<float>(thickness > 0 ? thickness : 1) * 0.5f;
    float nx = static_cast<float>(y2 - y1), ny = -static_cast<float>(x2 - x1);
    const float length = std::sqrt(nx * nx + ny * ny);
    if (length > 0.0f) {
        nx = nx / length * half;
        ny = ny / length * half;
    }
    int red = 0, green = 0, blue = 0;
    // Without the back end's component query the quad is drawn black.
    if (Backend().getColourComponents != nullptr) {
        Backend().getColourComponents(colour, &red, &green, &blue);
    }
    const auto vertex = [&](float x, float y) {
        return DrawVertex{x, y, 0.0f, 0.0f, static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                          static_cast<std::uint8_t>(red), 255};
    };
    const float ax = static_cast<float>(x1), ay = static_cast<float>(y1);
    const float bx = static_cast<float>(x2), by = static_cast<float>(y2);
    // The quad is drawn as a strip with handle -5. Line (0,0) to (10,0) of thickness 4 has normal
    // (0, -2) and gives vertices (0,-2), (10,-2), (0,2), (10,2). The strip's result is not
    // checked, so this answers 0.
    const DrawVertex quad[4] = {vertex(ax + nx, ay + ny), vertex(bx + nx, by + ny), vertex(ax - nx, ay - ny),
                                vertex(bx - nx, by - ny)};
    RenderVerticesImpl(quad, 4, 5, -5, 0);
    return 0;
}

int RenderFilledBoxImpl(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    if (TheDrawState().emptyArea != 0) {
        return 0;
    }
    WaitWhileInactive();
    return RunRoad(
        ShapeRoadIsDirect3D(), [&] { return Ordered(x1, y1, x2, y2); },
        [&] { return BACKEND_DRAW(renderFilledBoxD3D, x1, y1, x2, y2, colour); },
        [&] { return BACKEND_DRAW(renderFilledBoxSoft, x1, y1, x2, y2, colour); });
}

int RenderBoxOutlineImpl(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    if (TheDrawState().emptyArea != 0) {
        return 0;
    }
    WaitWhileInactive();
    return RunRoad(
        ShapeRoadIsDirect3D(), [&] { return Ordered(x1, y1, x2, y2); },
        [&] { return BACKEND_DRAW(renderBoxOutlineD3D, x1, y1, x2, y2, colour); },
        [&] { return BACKEND_DRAW(renderFrameSoft, x1, y1, x2, y2, colour); });
}

int RenderBoxImpl(int x1, int y1, int x2, int y2, std::uint32_t colour, int fill)
{
    return fill != 0 ? RenderFilledBoxImpl(x1, y1, x2, y2, colour) : RenderBoxOutlineImpl(x1, y1, x2, y2, colour);
}

int RenderCircleImpl(int x, int y, int radius, std::uint32_t colour, int fill)
{
    if (TheDrawState().emptyArea != 0) {
        return 0;
    }
    WaitWhileInactive();
    // A negative radius draws nothing and answers 0.
    if (radius < 0) {
        return 0;
    }
    return RunRoad(
        ShapeRoadIsDirect3D(),
        [&] {
            // The box is worked in 64 bits and saturated to the 32-bit range, one pixel beyond the
            // radius on every side.
            const std::int64_t r = radius;
            return Rect{static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, x - r - 1)),
                        static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, y - r - 1)),
                        static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, x + r + 1)),
                        static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, y + r + 1))};
        },
        [&] { return BACKEND_DRAW(drawCircleD3D, x, y, radius, colour, fill); },
        [&] { return BACKEND_DRAW(renderCircleSoft, x, y, radius, colour, fill); });
}

int ClearDrawTargetImpl()
{
    WaitWhileInactive();
    // The Direct3D clear runs only while Direct3D is active, and the DirectDraw clear runs after
    // it in either case; a software front screen is then refreshed over the whole screen size.
    if (Direct3DActive()) {
        BACKEND_DO(clearDrawTargetD3D);
    }
    BACKEND_DO(clearDrawTargetDD);
    if (SoftwareFrontScreen()) {
        int w = 0, h = 0;
        ScreenSize(&w, &h);
        BACKEND_DO(updateFrontScreenRect, Rect{0, 0, w, h});
    }
    return 0;
}

int CaptureDrawTargetImpl(int x1, int y1, int x2, int y2, GraphicHandle handle, int flag)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    WaitWhileInactive();
    // The 3D scene is ended before the capture; the graphic's texture flag picks which back end
    // captures.
    BACKEND_DO(endCurrentScene3D);
    return graphic->flags.texture != 0 ? BACKEND_DRAW(captureDrawTargetD3D, x1, y1, x2, y2, graphic, flag)
                                       : BACKEND_DRAW(captureDrawTargetDD, x1, y1, x2, y2, graphic, flag);
}
