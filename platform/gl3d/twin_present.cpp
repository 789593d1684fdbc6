// The present's view of the GL twins.
#include "platform/gl3d/twin_present.h"

#include "platform/ddraw/ddraw_surface.h"
#include "platform/gl3d/gl_backend.h"
#include "platform/gl3d/gl_sent_state.h"
#include "platform/gl3d/gl_twins.h"

namespace platform::gl3d {
namespace {

bool Inside(const ddraw::Rect& rect, const ddraw::Surface& surface)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= surface.Width() && rect.bottom <= surface.Height();
}

bool SameFormat(const ddraw::SurfaceFormat& a, const ddraw::SurfaceFormat& b)
{
    return a.bitCount == b.bitCount && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}

// `to` is `from` scaled by a whole number on each side (1 included).
bool WholeMultiple(int to, int from)
{
    return from > 0 && to >= from && to % from == 0;
}

}  // namespace

bool NewestPixelsTexture(const ddraw::Surface& surface, TwinTexture* out)
{
    if (out == nullptr || !surface.NewestOnGpu() || !IsRendererContextCurrent()) {
        return false;
    }
    const GLTwinObjects* twin = FindTwin(surface);
    if (twin == nullptr || twin->texture == 0) {
        return false;
    }
    *out = TwinTexture{twin->texture, surface.Width(), surface.Height()};
    return true;
}

bool CopyTwinOnGpu(ddraw::Surface& destination, const ddraw::Rect& to, ddraw::Surface& source,
                   const ddraw::Rect& from)
{
    if (&destination == &source || !source.NewestOnGpu() || !IsRendererContextCurrent() ||
        FindTwin(source) == nullptr || !SameFormat(destination.Format(), source.Format()) ||
        destination.IsLost() != ddraw::DD_OK || source.IsLost() != ddraw::DD_OK || !Inside(to, destination) ||
        !Inside(from, source) || !WholeMultiple(to.Width(), from.Width()) ||
        !WholeMultiple(to.Height(), from.Height())) {
        return false;
    }
    const GLFunctions* gl = LoadGLFunctions();
    if (gl == nullptr) {
        return false;
    }
    const GLuint fromTexture = UploadedTwin(*gl, source).texture;
    // The destination's memory goes up first where it is newer (the copy may cover only part),
    // and it gets the framebuffer its later read-back takes.
    const GLuint toTexture = TargetTwin(*gl, destination).texture;
    // Framebuffers of the two textures alone, so a depth buffer of another size on either twin
    // cannot cut the copy down.
    GLuint framebuffers[2] = {0, 0};
    gl->GenFramebuffers(2, framebuffers);
    gl->BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    gl->FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fromTexture, 0);
    gl->BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    gl->FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, toTexture, 0);
    gl->Disable(GL_SCISSOR_TEST);
    gl->BlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->DeleteFramebuffers(2, framebuffers);
    // The copy moved framebuffer and scissor behind the renderer's back.
    ForgetSentState();
    MarkDrawnOnGpu(destination);
    return true;
}

bool FlipOnGpu(ddraw::Surface& front)
{
    ddraw::Surface* back = front.BackBuffer();
    if (back == nullptr || (!front.NewestOnGpu() && !back->NewestOnGpu()) || !IsRendererContextCurrent() ||
        front.IsLost() != ddraw::DD_OK || back->IsLost() != ddraw::DD_OK || front.Width() != back->Width() ||
        front.Height() != back->Height() || !SameFormat(front.Format(), back->Format())) {
        return false;
    }
    const GLFunctions* gl = LoadGLFunctions();
    if (gl == nullptr) {
        return false;
    }
    // Both pictures in their twins first (the one newest in memory goes up once; a twin
    // already in step uploads nothing).
    TargetTwin(*gl, front);
    TargetTwin(*gl, *back);
    if (front.FlipKeepingTwins() != ddraw::DD_OK) {
        return false;
    }
    SwapTwins(*gl, front, *back);
    ForgetSentState();
    // The front surface's picture changed on the GPU alone.
    if (front.NewestOnGpu()) {
        MarkDrawnOnGpu(front);
    }
    return true;
}

void BringBackToMemory(ddraw::Surface& surface)
{
    if (surface.NewestOnGpu() && surface.Twin() != nullptr) {
        surface.Twin()->BeforeCpuAccess(surface);
    }
}

std::uint64_t GpuDrawCount(const ddraw::Surface& surface)
{
    return TwinGpuDraws(surface);
}

std::uint64_t ReadBackCount()
{
    return TwinReadBackCount();
}

}  // namespace platform::gl3d
