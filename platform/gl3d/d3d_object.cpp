// The stand-in's Direct3D object: enumerations and device creation by the profile.
#include "platform/gl3d/d3d_object.h"

#include <algorithm>

#include "platform/ddraw/ddraw_object.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/gl3d/gl_backend.h"

namespace platform::gl3d {

// One static profile serves every Direct3D object, so changing it changes them all at once.
Direct3DProfile& TheDirect3DProfile()
{
    static Direct3DProfile profile;
    return profile;
}

void ResetDirect3DProfile()
{
    // The defaults turn Direct3D off, select record-only rendering and offer one default device
    // with the standard formats.
    TheDirect3DProfile() = Direct3DProfile{};
}

Direct3D::Direct3D(ddraw::DirectDraw& directDraw) : directDraw_(directDraw) {}

std::vector<DeviceDesc> Direct3D::OfferedDevices() const
{
    // The list is a copy, so the clamping below never changes the profile. A record-only renderer
    // offers it unchanged.
    std::vector<DeviceDesc> devices = Profile().devices;
    if (Profile().renderer != Renderer::kOpenGL) {
        return devices;
    }
    // OpenGL without a current GL 3.3 context offers nothing, so EnumDevices reports no device and
    // CreateDevice fails.
    if (!HasGL33Context()) {
        return {};
    }
    // The limits are only lowered, never raised. A GL limit of 1024 turns the default 2048 into
    // 1024.
    const auto limit = static_cast<std::uint32_t>(GLMaxTextureSize());
    for (DeviceDesc& device : devices) {
        device.maxTextureWidth = std::min(device.maxTextureWidth, limit);
        device.maxTextureHeight = std::min(device.maxTextureHeight, limit);
    }
    return devices;
}

Result Direct3D::EnumDevices(DeviceEnumCallback callback, void* context)
{
    if (callback == nullptr || Profile().failEnumDevices) {
        return D3DERR_GENERIC;
    }
    for (const DeviceDesc& device : OfferedDevices()) {
        if (callback(device, context) == 0) {
            break;
        }
    }
    return D3D_OK;
}

Result Direct3D::EnumZBufferFormats(DeviceKind /*device*/, FormatEnumCallback callback, void* context)
{
    if (callback == nullptr || Profile().failEnumDepthFormats) {
        return D3DERR_GENERIC;
    }
    // Unless the callback stops early, the list ends with a call that passes a null format, so
    // callbacks must accept null.
    for (const PixelFormatDesc& format : Profile().depthFormats) {
        if (callback(&format, context) == 0) {
            return D3D_OK;
        }
    }
    callback(nullptr, context);
    return D3D_OK;
}

Result Direct3D::CreateDevice(DeviceKind kind, ddraw::Surface* target, Device** out)
{
    if (out == nullptr) {
        return D3DERR_INVALIDPARAMS;
    }
    *out = nullptr;
    // The kind must be among the devices offered now, so an OpenGL profile with no context fails
    // here before any back end is made.
    const std::vector<DeviceDesc> devices = OfferedDevices();
    const bool offered = std::any_of(devices.begin(), devices.end(),
                                     [kind](const DeviceDesc& device) { return device.kind == kind; });
    if (Profile().failCreateDevice || !offered || target == nullptr ||
        (target->Caps() & ddraw::kCaps3DDevice) == 0 || target->IsLost() != ddraw::DD_OK) {
        return D3DERR_NOTAVAILABLE;
    }
    std::unique_ptr<DeviceBackend> backend;
    // A record-only profile leaves the back end null, and that device only records.
    if (Profile().renderer == Renderer::kOpenGL) {
        backend = MakeGLBackend();
        if (backend == nullptr) {
            return D3DERR_NOTAVAILABLE;
        }
    }
    *out = new Device(*this, target, std::move(backend));
    return D3D_OK;
}

Direct3D* QueryDirect3D(ddraw::DirectDraw* directDraw)
{
    // Null when there is no DirectDraw object or the profile is off. Otherwise the caller owns the
    // new object and ends it with Release.
    if (directDraw == nullptr || !TheDirect3DProfile().available) {
        return nullptr;
    }
    return new Direct3D(*directDraw);
}

}  // namespace platform::gl3d
