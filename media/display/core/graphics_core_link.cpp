// The installed graphics-core link.
#include "media/display/core/graphics_core_link.h"

namespace {
// An empty link with every entry null, so CoreLink never has to dereference null.
const GraphicsCoreLink kNoLink{};
}  // namespace

const GraphicsCoreLink* g_graphicsCoreLink = &kNoLink;

void InstallGraphicsCoreLink(const GraphicsCoreLink* link)
{
    // The link is not copied or owned and must outlive its installation; null goes back to the
    // empty link.
    g_graphicsCoreLink = link != nullptr ? link : &kNoLink;
}
