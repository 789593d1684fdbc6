// Generating and caching the fixed-function programs.
#include "platform/gl3d/gl_programs.h"

#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/gl3d/gl_sent_state.h"

namespace platform::gl3d {
namespace {

// A cache entry keeps the whole key, so a lookup compares every field through the defaulted
// operator==. That includes stages past stageCount, which ProgramKeyFor leaves at their zero
// defaults.
struct CachedProgram {
    ProgramKey key;
    ProgramHandles handles;
};

// The cache is a deque because push_back leaves references to existing elements valid. The
// ProgramHandles pointers handed out by ProgramFor therefore stay good as programs are added, and
// lapse only when ForgetAllPrograms clears the deque.
std::deque<CachedProgram>& Cache()
{
    static std::deque<CachedProgram> cache;
    return cache;
}

// A stage argument as a GLSL expression. A stage without a texture reads its texture argument
// as the current colour (see StageResult for the operations that combine two arguments).
std::string Argument(std::uint32_t argument, int stage, bool textured)
{
    // Only the low four bits pick the argument, as in ProgramKeyFor; any selector not listed reads
    // the current colour.
    switch (argument & 0xF) {
    case kTaDiffuse:
        return "diffuse";
    case kTaCurrent:
        return "current";
    case kTaTexture:
        return textured ? "texel" + std::to_string(stage) : "current";
    case kTaFactor:
        return "factor";
    case kTaSpecular:
        return "specular";
    default:
        return "current";
    }
}

// Each argument is parenthesised before the swizzle, so modulating "diffuse" by "texel0" on "rgb"
// gives "(diffuse).rgb * (texel0).rgb". The doubled, quadrupled, added and subtracted forms clamp
// to 0..1, and an unknown operation passes the current channel through. Selecting one argument
// never reads the other, which lets StageResult pass an empty string.
std::string Operation(std::uint32_t op, const std::string& a1, const std::string& a2, const char* swizzle)
{
    const std::string x = "(" + a1 + ")." + swizzle;
    const std::string y = "(" + a2 + ")." + swizzle;
    switch (op) {
    case kTopSelectArg1:
        return x;
    case kTopSelectArg2:
        return y;
    case kTopModulate:
        return x + " * " + y;
    case kTopModulate2x:
        return "clamp(" + x + " * " + y + " * 2.0, 0.0, 1.0)";
    case kTopModulate4x:
        return "clamp(" + x + " * " + y + " * 4.0, 0.0, 1.0)";
    case kTopAdd:
        return "clamp(" + x + " + " + y + ", 0.0, 1.0)";
    case kTopSubtract:
        return "clamp(" + x + " - " + y + ", 0.0, 1.0)";
    default:
        return std::string("current.") + swizzle;
    }
}

// One channel group of a stage's result. A stage without a texture leaves the texture out of
// its operation, so stale stage operations pass untextured colours through unchanged: an
// operation that combines the texture with another argument gives that argument alone (a
// texture modulated by the diffuse colour is the diffuse colour, not its square), one that
// reads only the texture gives the current colour.
std::string StageResult(std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2, int stage, bool textured,
                        const char* swizzle)
{
    const bool arg1IsTexture = (arg1 & 0xF) == kTaTexture;
    const bool arg2IsTexture = (arg2 & 0xF) == kTaTexture;
    const bool combines = op == kTopModulate || op == kTopModulate2x || op == kTopModulate4x || op == kTopAdd ||
                          op == kTopSubtract;
    // Example: on an untextured stage, kTopModulate of texture and diffuse has exactly one texture
    // argument, so the result is "(diffuse).rgb". When both arguments or neither are the texture,
    // the operation is built as given, with each texture argument reading "current".
    if (!textured && combines && arg1IsTexture != arg2IsTexture) {
        return Operation(kTopSelectArg1, Argument(arg1IsTexture ? arg2 : arg1, stage, textured), "", swizzle);
    }
    return Operation(op, Argument(arg1, stage, textured), Argument(arg2, stage, textured), swizzle);
}

// Each expression names the alpha8 and alphaRef that FragmentSource declares. A function not
// listed passes every fragment, and FragmentSource calls this only for a non-zero alphaFunc.
const char* Comparison(std::uint32_t func)
{
    switch (func) {
    case kCmpNever:
        return "false";
    case kCmpLess:
        return "alpha8 < alphaRef";
    case kCmpEqual:
        return "alpha8 == alphaRef";
    case kCmpLessEqual:
        return "alpha8 <= alphaRef";
    case kCmpGreater:
        return "alpha8 > alphaRef";
    case kCmpNotEqual:
        return "alpha8 != alphaRef";
    case kCmpGreaterEqual:
        return "alpha8 >= alphaRef";
    default:
        return "true";
    }
}

const char* Interpolation(bool flat, bool perspective)
{
    // Flat wins over the perspective flag; texture coordinates pass false here, so they are never
    // flat.
    return flat ? "flat" : perspective ? "smooth" : "noperspective";
}

// Returns 0 when compilation fails, after printing the info log (cut to the 1024-byte buffer) and
// the source to stderr and deleting the shader; ProgramFor treats 0 as failure.
GLuint Compile(const GLFunctions& gl, GLenum kind, const std::string& source)
{
    const GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "gl3d: shader refused: %s\n%s\n", log, text);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ProgramKey ProgramKeyFor(const DeviceState& state, const bool keyed[kGLStages])
{
    ProgramKey key;
    // Stages are read up to the first one whose colour operation is disabled; later stages keep
    // their zeroed StageKey, so equal setups give equal keys whatever those stages hold. Example:
    // with stage 2 disabled, stageCount is 2 even if stage 3 is set up.
    for (int s = 0; s < kGLStages; ++s) {
        const std::uint32_t* states = state.stageStates[s];
        if (states[kTssColorOp] == kTopDisable) {
            break;
        }
        StageKey& stage = key.stages[s];
        stage.colourOp = static_cast<std::uint8_t>(states[kTssColorOp]);
        stage.colourArg1 = static_cast<std::uint8_t>(states[kTssColorArg1] & 0xF);
        stage.colourArg2 = static_cast<std::uint8_t>(states[kTssColorArg2] & 0xF);
        stage.alphaOp = static_cast<std::uint8_t>(states[kTssAlphaOp]);
        stage.alphaArg1 = static_cast<std::uint8_t>(states[kTssAlphaArg1] & 0xF);
        stage.alphaArg2 = static_cast<std::uint8_t>(states[kTssAlphaArg2] & 0xF);
        // Any non-zero coordinate index becomes set 1, as the vertex layout carries only two
        // coordinate sets.
        stage.coordSet = static_cast<std::uint8_t>(states[kTssTexCoordIndex] != 0 ? 1 : 0);
        stage.textured = state.textures[s] != nullptr ? 1 : 0;
        stage.keyed = stage.textured != 0 && keyed[s] ? 1 : 0;
        key.stageCount = static_cast<std::uint8_t>(s + 1);
    }
    // With the alpha test off, alphaFunc stays 0, which FragmentSource reads as no test.
    if (state.renderStates[kRsAlphaTestEnable] != 0) {
        key.alphaFunc = static_cast<std::uint8_t>(state.renderStates[kRsAlphaFunc]);
    }
    key.colourKey = state.renderStates[kRsColorKeyEnable] != 0 ? 1 : 0;
    key.flat = state.renderStates[kRsShadeMode] == kShadeFlat ? 1 : 0;
    key.perspective = state.renderStates[kRsTexturePerspective] != 0 ? 1 : 0;
    // Source alpha over destination one; FragmentSource then works in truncated 8-bit steps for
    // this case.
    key.addsScaled = state.renderStates[kRsAlphaBlendEnable] != 0 && state.renderStates[kRsSrcBlend] == kBlendSrcAlpha &&
                             state.renderStates[kRsDestBlend] == kBlendOne
                         ? 1
                         : 0;
    return key;
}

std::string VertexSource(const ProgramKey& key)
{
    // Vertex outputs and fragment inputs must carry the same interpolation qualifiers to link, so
    // both sources derive them from the key in the same way.
    const std::string colour = Interpolation(key.flat != 0, key.perspective != 0);
    const std::string coords = Interpolation(false, key.perspective != 0);
    std::string source =
        "#version 330 core\n"
        "layout(location = 0) in vec4 position;\n"
        "layout(location = 1) in vec4 inDiffuse;\n"
        "layout(location = 2) in vec4 inSpecular;\n"
        "layout(location = 3) in vec2 inCoord0;\n"
        "layout(location = 4) in vec2 inCoord1;\n"
        "uniform vec2 targetSize;\n"
        "uniform vec2 centreShift;\n";
    source += colour + " out vec4 vDiffuse;\n" + colour + " out vec4 vSpecular;\n";
    source += coords + " out vec2 vCoord0;\n" + coords + " out vec2 vCoord1;\n";
    // Pre-transformed vertices are target pixels whose centres lie on whole numbers; GL's lie
    // half a pixel further on (lines a little more, see the draw). Rows keep memory order, so
    // y is not flipped here.
    source +=
        "void main() {\n"
        "    vec2 ndc = (position.xy + centreShift) / targetSize * 2.0 - 1.0;\n";
    // With perspective on, position.w is taken as a reciprocal: multiplying the whole position by
    // w leaves it unchanged after GL's divide but weights interpolation by it. A w of 0 falls back
    // to 1.
    if (key.perspective != 0) {
        source += "    float w = position.w != 0.0 ? 1.0 / position.w : 1.0;\n";
    } else {
        source += "    float w = 1.0;\n";
    }
    source +=
        "    gl_Position = vec4(ndc, position.z * 2.0 - 1.0, 1.0) * w;\n"
        "    vDiffuse = inDiffuse;\n"
        "    vSpecular = inSpecular;\n"
        "    vCoord0 = inCoord0;\n"
        "    vCoord1 = inCoord1;\n"
        "}\n";
    return source;
}

std::string FragmentSource(const ProgramKey& key)
{
    const std::string colour = Interpolation(key.flat != 0, key.perspective != 0);
    const std::string coords = Interpolation(false, key.perspective != 0);
    std::string source = "#version 330 core\n";
    source += colour + " in vec4 vDiffuse;\n" + colour + " in vec4 vSpecular;\n";
    source += coords + " in vec2 vCoord0;\n" + coords + " in vec2 vCoord1;\n";
    source +=
        "uniform sampler2D stage0;\n"
        "uniform sampler2D stage1;\n"
        "uniform sampler2D stage2;\n"
        "uniform sampler2D stage3;\n"
        "uniform vec4 factor;\n"
        "uniform int alphaRef;\n"
        "out vec4 fragment;\n"
        "void main() {\n"
        "    vec4 diffuse = vDiffuse;\n"
        "    vec4 specular = vSpecular;\n"
        "    vec4 current = diffuse;\n";
    // Each stage replaces current, so a stage's "current" argument is the previous stage's result,
    // and the diffuse colour for stage 0.
    for (int s = 0; s < key.stageCount; ++s) {
        const StageKey& stage = key.stages[s];
        const bool textured = stage.textured != 0;
        const std::string texel = "texel" + std::to_string(s);
        if (textured) {
            source += "    vec4 " + texel + " = texture(stage" + std::to_string(s) + ", vCoord" +
                      std::to_string(stage.coordSet) + ");\n";
            if (stage.keyed != 0) {
                // Colour-key texels were uploaded with alpha 0; the format itself has no alpha.
                if (key.colourKey != 0) {
                    source += "    if (" + texel + ".a < 0.5) discard;\n";
                }
                // Alpha is forced to 1 whether or not keying is on, so a key texel's zero alpha
                // never reaches the combiners or the blend.
                source += "    " + texel + ".a = 1.0;\n";
            }
        }
        const std::string rgb =
            StageResult(stage.colourOp, stage.colourArg1, stage.colourArg2, s, textured, "rgb");
        // A disabled alpha operation keeps the previous stage's alpha.
        const std::string alpha = stage.alphaOp == kTopDisable
                                      ? std::string("current.a")
                                      : StageResult(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, s, textured, "a");
        source += "    current = vec4(" + rgb + ", " + alpha + ");\n";
        if (key.addsScaled != 0) {
            // Example: a value that should be 128/255 but gives 127.9999 when multiplied by 255
            // reaches 128 once 0.001 is added before floor, while 127.5 still floors to 127.
            source += "    current.rgb = floor(current.rgb * 255.0 + 0.001) / 255.0;\n";
        }
    }
    if (key.alphaFunc != 0) {
        // The comparison runs on 8-bit integers, as the reference value is one.
        source += "    int alpha8 = int(floor(current.a * 255.0 + 0.5));\n";
        source += std::string("    if (!(") + Comparison(key.alphaFunc) + ")) discard;\n";
    }
    if (key.addsScaled != 0) {
        // Added draws combine in whole 8-bit steps, each product truncated, as the device's
        // fixed-point stages and the software road do: rounded instead, every draw added over
        // the same place (a stack of afterimages) gains up to a step more than there.
        source += "    fragment = vec4(floor(current.rgb * current.a * 255.0 + 0.001) / 255.0, current.a);\n}\n";
    } else {
        source += "    fragment = current;\n}\n";
    }
    return source;
}

// The lookup is a linear scan. A key that fails to compile or link is not cached, so each later
// call with it compiles again and returns null again; link failures print nothing.
ProgramHandles* ProgramFor(const GLFunctions& gl, const ProgramKey& key)
{
    for (CachedProgram& cached : Cache()) {
        if (cached.key == key) {
            return &cached.handles;
        }
    }
    const GLuint vertex = Compile(gl, GL_VERTEX_SHADER, VertexSource(key));
    const GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, FragmentSource(key));
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) {
            gl.DeleteShader(vertex);
        }
        if (fragment != 0) {
            gl.DeleteShader(fragment);
        }
        return nullptr;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.LinkProgram(program);
    // Attached shaders deleted here are only flagged; GL frees them together with the program.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        gl.DeleteProgram(program);
        return nullptr;
    }
    CachedProgram cached;
    cached.key = key;
    cached.handles.program = program;
    cached.handles.targetSize = gl.GetUniformLocation(program, "targetSize");
    cached.handles.centreShift = gl.GetUniformLocation(program, "centreShift");
    cached.handles.factor = gl.GetUniformLocation(program, "factor");
    cached.handles.alphaRef = gl.GetUniformLocation(program, "alphaRef");
    // Each stage's sampler reads the texture unit of its number, for good.
    TheSentState().Program(gl, program);
    for (int s = 0; s < kGLStages; ++s) {
        cached.handles.samplers[s] = gl.GetUniformLocation(program, ("stage" + std::to_string(s)).c_str());
        // A sampler the program never reads has location -1 and is skipped.
        if (cached.handles.samplers[s] >= 0) {
            gl.Uniform1i(cached.handles.samplers[s], s);
        }
    }
    Cache().push_back(cached);
    // back() right after push_back is the entry just added; its address stays valid for the reason
    // given at Cache.
    return &Cache().back().handles;
}

// Uniforms are remembered per program. known is false when the program was never sent anything
// (sentGeneration 0, while generations start at 1) or the record was forgotten since; in either
// case every used uniform is sent.
void SendUniforms(const GLFunctions& gl, ProgramHandles& program, const UniformValues& values)
{
    SentState& sent = TheSentState();
    sent.Program(gl, program.program);
    const bool known = program.sentGeneration == sent.Generation();
    const UniformValues& was = program.sent;
    // A uniform the program does not use has no location and is never sent.
    auto wanted = [known](GLint location, const auto& before, const auto& now) {
        // Values compare by bytes, so floats that are equal but differ in bits, such as 0.0 and
        // -0.0, are sent again.
        return location >= 0 && (!known || std::memcmp(&before, &now, sizeof now) != 0);
    };
    if (wanted(program.targetSize, was.targetSize, values.targetSize)) {
        gl.Uniform2f(program.targetSize, values.targetSize[0], values.targetSize[1]);
    }
    if (wanted(program.centreShift, was.centreShift, values.centreShift)) {
        gl.Uniform2f(program.centreShift, values.centreShift[0], values.centreShift[1]);
    }
    if (wanted(program.factor, was.factor, values.factor)) {
        gl.Uniform4f(program.factor, values.factor[0], values.factor[1], values.factor[2], values.factor[3]);
    }
    if (wanted(program.alphaRef, was.alphaRef, values.alphaRef)) {
        gl.Uniform1i(program.alphaRef, values.alphaRef);
    }
    // The record is updated even for uniforms the program lacks, so sent always mirrors the last
    // values passed in.
    program.sent = values;
    program.sentGeneration = sent.Generation();
}

int CachedProgramCount()
{
    return static_cast<int>(Cache().size());
}

void ForgetAllPrograms()
{
    // The entries are cleared without deleting any GL program, and every ProgramHandles pointer
    // from ProgramFor is invalid afterwards.
    Cache().clear();
}

}  // namespace platform::gl3d
