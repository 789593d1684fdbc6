// The fixed function as GL programs: one program per distinct stage setup, alpha test, colour
// key, shading and perspective, generated once and cached, so no fragment interprets states.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gl3d/d3d_device.h"
#include "platform/gl3d/gl_functions.h"

namespace platform::gl3d {

constexpr int kGLStages = 4;

struct StageKey {
    std::uint8_t colourOp = 0, colourArg1 = 0, colourArg2 = 0;
    std::uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    std::uint8_t coordSet = 0;  // 0 or 1
    std::uint8_t textured = 0;  // a texture is set on the stage
    std::uint8_t keyed = 0;     // its colour-key texels carry alpha 0
    bool operator==(const StageKey&) const = default;
};

struct ProgramKey {
    StageKey stages[kGLStages];
    std::uint8_t stageCount = 0;   // stages before the first disabled one
    std::uint8_t alphaFunc = 0;    // 0: no alpha test, else the comparison
    std::uint8_t colourKey = 0;    // colour-keyed texels are discarded
    std::uint8_t flat = 0;         // colours from the first vertex
    std::uint8_t perspective = 0;  // perspective-correct coordinates
    std::uint8_t addsScaled = 0;   // the blend adds the colour scaled by its alpha (see FragmentSource)
    bool operator==(const ProgramKey&) const = default;
};

// The key of the device's current states.
ProgramKey ProgramKeyFor(const DeviceState& state, const bool keyed[kGLStages]);
std::string VertexSource(const ProgramKey& key);
std::string FragmentSource(const ProgramKey& key);

// The values of a program's uniforms that change between draws.
struct UniformValues {
    float targetSize[2] = {};
    float centreShift[2] = {};
    float factor[4] = {};
    GLint alphaRef = 0;
    bool operator==(const UniformValues&) const = default;
};

struct ProgramHandles {
    GLuint program = 0;
    GLint targetSize = -1, centreShift = -1, factor = -1, alphaRef = -1;
    GLint samplers[kGLStages] = {-1, -1, -1, -1};
    // The values last sent, good while the sent-state record's generation is `sentGeneration`.
    UniformValues sent;
    std::uint64_t sentGeneration = 0;
};

// The cached program of a key, made on first use (its samplers read units 0..3); null when GL
// refuses it.
ProgramHandles* ProgramFor(const GLFunctions& gl, const ProgramKey& key);
// Makes `program` current and sends the uniforms that differ from the ones it holds.
void SendUniforms(const GLFunctions& gl, ProgramHandles& program, const UniformValues& values);
int CachedProgramCount();
// Forgets the cache (its programs belonged to a context that is gone).
void ForgetAllPrograms();

}  // namespace platform::gl3d
