// The installed view of the current map.
#include "engine/data/map_event_view.h"

namespace {

MapEventView* g_view = nullptr;

}  // namespace

void SetMapEventView(MapEventView* view)
{
    g_view = view;
}

MapEventView* GetMapEventView()
{
    return g_view;
}
