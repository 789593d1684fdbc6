// The GL renderer behind the Direct3D stand-in's devices: GL twins of the surfaces, the fixed
// function as generated programs, draws, clears and texture loads on the GL 3.3 core context
// current on this thread.
#pragma once

#include <memory>

#include "platform/gl3d/d3d_device.h"

namespace platform::gl3d {

// True when a GL 3.3 (or later) core context is current on this thread.
bool HasGL33Context();
// GL's largest texture side, 0 without a context.
int GLMaxTextureSize();
// A renderer on the current context; null without GL 3.3.
std::unique_ptr<DeviceBackend> MakeGLBackend();
// True when the context the renderer's objects were made on is current.
bool IsRendererContextCurrent();
// Forgets every object the renderer made on the current context (twins, programs, buffers);
// the context's owner calls it before the context goes.
void ForgetRendererObjects();
// How many fragment programs the renderer has made so far (each distinct stage setup once).
int GLProgramCount();

}  // namespace platform::gl3d
