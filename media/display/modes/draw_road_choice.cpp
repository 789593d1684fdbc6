// The choice of the draw road.
#include "media/display/modes/draw_road_choice.h"

#include "media/display/core/display_state.h"
#include "media/display/d3d/direct3d_road.h"
#include "media/display/d3d/direct3d_state.h"
#include "media/display/soft/soft_roads.h"

void ChooseDrawRoad()
{
    // Software rendering draws every body as a software image, whatever else has started.
    if (TheDisplayState().softwareRender != 0) {
        UseDrawRoad(&SoftwareRoadTable());
    } else if (TheDirect3DState().direct3D != nullptr) {
        UseDrawRoad(&Direct3DRoadTable());
    } else {
        UseDrawRoad(&DirectDrawRoadTable());
    }
}

const DrawRoad* DrawRoadNamed(std::string_view name)
{
    for (const DrawRoad* road : {&SoftwareRoadTable(), &DirectDrawRoadTable(), &Direct3DRoadTable()}) {
        if (name == road->name) {
            return road;
        }
    }
    return nullptr;
}
