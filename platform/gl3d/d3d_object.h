// The Direct3D object of the stand-in, taken from the DirectDraw stand-in: the device, depth
// and texture-format enumerations and device creation, by one capability profile that fixes
// what the machine offers (tests change it to make steps fail or to offer other formats).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gl3d/call_recorder.h"
#include "platform/gl3d/d3d_types.h"

namespace platform::ddraw {
class DirectDraw;
class Surface;
}  // namespace platform::ddraw

namespace platform::gl3d {

class Device;

enum class Renderer : std::uint32_t {
    kRecordOnly,  // draws are recorded, nothing is rendered (the headless display)
    kOpenGL,      // draws render through the GL 3.3 context current on this thread
};

struct Direct3DProfile {
    // false: the DirectDraw object offers no Direct3D. The sdl display output turns it on
    // while its presenter draws through a GL 3.3 context (and off at its end); the headless
    // output leaves it off, so its starts fall back to software drawing unless a test turns
    // it on.
    bool available = false;
    Renderer renderer = Renderer::kRecordOnly;
    std::vector<DeviceDesc> devices{DeviceDesc{}};
    std::vector<PixelFormatDesc> depthFormats{kDepthZ16};
    std::vector<PixelFormatDesc> textureFormats{kTexR5G6B5, kTexX8R8G8B8, kTexA4R4G4B4, kTexA1R5G5B5, kTexA8R8G8B8};
    bool failEnumDevices = false;
    bool failEnumDepthFormats = false;
    bool failEnumTextureFormats = false;
    bool failCreateDevice = false;
    // A device call this answers true for fails (after it is recorded).
    std::function<bool(const CallRecord&)> failCall;
    // The next this many Load calls find the destination busy (DDERR_SURFACEBUSY).
    int busyLoads = 0;
};

// The profile every Direct3D object is made with; tests change it and put it back.
Direct3DProfile& TheDirect3DProfile();
void ResetDirect3DProfile();

class Direct3D {
public:
    explicit Direct3D(ddraw::DirectDraw& directDraw);
    ~Direct3D() = default;
    Direct3D(const Direct3D&) = delete;
    Direct3D& operator=(const Direct3D&) = delete;
    void Release() { delete this; }

    // Reports each device (with OpenGL only when a GL 3.3 context is current); stops when the
    // callback returns 0.
    Result EnumDevices(DeviceEnumCallback callback, void* context);
    Result EnumZBufferFormats(DeviceKind device, FormatEnumCallback callback, void* context);
    // A device on `target` (a 3D-device surface of the DirectDraw object).
    Result CreateDevice(DeviceKind kind, ddraw::Surface* target, Device** out);
    ddraw::DirectDraw& DirectDrawObject() { return directDraw_; }
    // The process profile as it stands now: tests change it between calls.
    const Direct3DProfile& Profile() const { return TheDirect3DProfile(); }

private:
    // The devices on offer: none with OpenGL when no GL 3.3 context is current, and the
    // texture limits no larger than GL's.
    std::vector<DeviceDesc> OfferedDevices() const;

    ddraw::DirectDraw& directDraw_;
};

// The stand-in for asking the DirectDraw object for Direct3D: null when the profile offers none.
Direct3D* QueryDirect3D(ddraw::DirectDraw* directDraw);

}  // namespace platform::gl3d
