// The display facts of the draw roads.
#include "media/display/soft/draw_road.h"

#include "media/display/soft/software_display.h"

namespace {

constexpr int kUnsetWidth = 640;
constexpr int kUnsetHeight = 480;

}  // namespace

// True with no DirectDraw object when the no-DirectDraw flag is set, so the software display
// counts as up.
bool DrawDisplayUp()
{
    const DisplayState& state = TheDisplayState();
    return state.noDirectDraw != 0 || state.directDraw != nullptr;
}

bool SoftwareRenderFlag()
{
    return TheDisplayState().softwareRender != 0;
}

bool SoftwareDrawRoad()
{
    // At depth 8 the software flag alone does not make every target a software image.
    return SoftwareRenderFlag() && RoadScreenDepth() != 8;
}

int RoadScreenWidth()
{
    const int width = TheDisplayState().mode.width;
    return width > 0 ? width : kUnsetWidth;
}

int RoadScreenHeight()
{
    const int height = TheDisplayState().mode.height;
    return height > 0 ? height : kUnsetHeight;
}

int RoadScreenDepth()
{
    return TheDisplayState().mode.colourDepth;
}

std::int32_t RoadStandardLayout()
{
    return RoadScreenDepth() == 16 ? kLayoutRgb565 : kLayoutXrgb8888;
}

MEMIMG* RoadScreenImage(DrawTargetValue target)
{
    DisplayState& state = TheDisplayState();
    // Only -4 and -2 have screen images here; any other value, or a screen image without pixels,
    // falls to the software display's image for the target.
    MEMIMG* image = target == -4 ? &state.primaryImage : target == -2 ? &state.backImage : nullptr;
    if (image != nullptr && MemImgHasPixels(image)) {
        return image;
    }
    return SoftwareScreenImage(target);
}

void FinishDirect3DBeforeDraw(bool endSceneFirst)
{
    const DrawRoad& road = ActiveDrawRoad();
    // Ends the scene only when the display asks for it and the road has an end entry; the batch is
    // flushed either way when the road has a flush entry.
    const bool endScene = TheDisplayState().endSceneBefore2D != 0 && road.endCurrentScene3D != nullptr;
    if (endScene && endSceneFirst) {
        road.endCurrentScene3D();
    }
    if (road.flushCurrentVertexBatch != nullptr) {
        road.flushCurrentVertexBatch();
    }
    if (endScene && !endSceneFirst) {
        road.endCurrentScene3D();
    }
}
