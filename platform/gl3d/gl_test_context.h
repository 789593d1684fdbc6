// A hidden window with a GL 3.3 core context on SDL's offscreen driver, current on the calling
// thread, for tests and benchmarks that render without a display. The offscreen video system
// it starts stays up until the process ends.
#pragma once

#include <string>

namespace platform::gl3d {

class OffscreenGLContext {
public:
    OffscreenGLContext();
    ~OffscreenGLContext();
    OffscreenGLContext(const OffscreenGLContext&) = delete;
    OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;
    // False when no GL 3.3 context could be made; Why() says what failed.
    bool Ok() const { return context_ != nullptr; }
    const std::string& Why() const { return why_; }

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::string why_;
};

}  // namespace platform::gl3d
