// The installed graphics-core link.
#include "media/display/graphics_core_link.h"

namespace {
// Every entry is null. g_link points here until a link is installed, and again after null is
// installed.
const GraphicsCoreLink kNoLink{};
const GraphicsCoreLink* g_link = &kNoLink;
}  // namespace

const GraphicsCoreLink& CoreLink()
{
    return *g_link;
}

void InstallGraphicsCoreLink(const GraphicsCoreLink* link)
{
    g_link = link != nullptr ? link : &kNoLink;
}
