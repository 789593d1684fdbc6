// The Direct3D side's records.
#include "media/display/d3d/direct3d_state.h"

#include <cstring>

#include "media/display/core/graphics_core_link.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/gl3d/d3d_object.h"

Direct3DState& TheDirect3DState()
{
    // Large (four vertex batches): static storage, zero at start.
    static Direct3DState state{};
    return state;
}

SlotTable<Surface3DData>& Surface3DTable()
{
    // Never destroyed: made on first use, possibly late, it would go at the exit before a
    // library end that an exit handler registered earlier still runs.
    static SlotTable<Surface3DData>* const table = new SlotTable<Surface3DData>(HandleKind::Surface3DData, kSurface3DSlots);
    return *table;
}

void ResetDirect3DState()
{
    Direct3DState& state = TheDirect3DState();
    for (Device3DState& record : state.devices) {
        if (record.device != nullptr) {
            record.device->Release();
        }
    }
    if (state.direct3D != nullptr) {
        state.direct3D->Release();
    }
    Surface3DTable().Clear();
    std::memset(static_cast<void*>(&state), 0, sizeof state);
}

Device3DState* CurrentDevice3D()
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr || state.currentDevice < 0 || state.currentDevice >= kDevice3DRecords) {
        return nullptr;
    }
    Device3DState& record = state.devices[state.currentDevice];
    return record.used != 0 ? &record : nullptr;
}

const DrawState& DrawStateFor3D()
{
    static const DrawState none{};
    const DrawState* state = LinkedDrawState();
    return state != nullptr ? *state : none;
}
