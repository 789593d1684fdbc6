// GL twins of the DirectDraw stand-in's surfaces.
#include "platform/gl3d/gl_twins.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ddraw/ddraw_surface.h"
#include "platform/gl3d/gl_backend.h"
#include "platform/gl3d/gl_sent_state.h"

namespace platform::gl3d {
namespace {

// A channel of `value` under `mask`, scaled to 0..255 (rounded).
std::uint32_t Expand(std::uint32_t value, std::uint32_t mask)
{
    // Example: red under mask 0xF800 has shift 11 and max 31, so a field of 16 gives (16 * 255 +
    // 15) / 31 = 132. The zero-mask check also keeps __builtin_ctz, which is undefined for 0, from
    // running.
    if (mask == 0) {
        return 0;
    }
    const int shift = __builtin_ctz(mask);
    const std::uint32_t max = mask >> shift;
    const std::uint32_t field = (value & mask) >> shift;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(field) * 255 + max / 2) / max);
}

// The inverse of Expand: 132 under 0xF800 gives (132 * 31 + 127) / 255 = 16, shifted back to bit
// 11, so Expand's result round-trips. A channel with no mask, such as alpha in a format without
// one, is dropped.
std::uint32_t Narrow(std::uint32_t channel, std::uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    const int shift = __builtin_ctz(mask);
    const std::uint32_t max = mask >> shift;
    const auto field = static_cast<std::uint32_t>((static_cast<std::uint64_t>(channel) * max + 127) / 255);
    return (field << shift) & mask;
}

class Twin final : public ddraw::SurfaceTwin {
public:
    // The texture is allocated at surface size with no data, and max level 0 makes it complete
    // without mipmaps. It is bound directly, not through the record, hence the Forget.
    Twin(const GLFunctions& gl, ddraw::Surface& surface) : gl_(gl)
    {
        gl_.GenTextures(1, &objects.texture);
        gl_.BindTexture(GL_TEXTURE_2D, objects.texture);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, surface.Width(), surface.Height(), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, nullptr);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        ForgetSentState();
    }
    ~Twin() override
    {
        // When the context is gone or another one is current, these names are not this context's
        // to delete, so nothing is deleted.
        if (contextGone || !IsRendererContextCurrent()) {
            return;
        }
        if (objects.framebuffer != 0) {
            gl_.DeleteFramebuffers(1, &objects.framebuffer);
        }
        if (objects.depth != 0) {
            gl_.DeleteRenderbuffers(1, &objects.depth);
        }
        gl_.DeleteTextures(1, &objects.texture);
        // The names may come back for new objects the renderer has not bound yet.
        ForgetSentState();
    }

    void BeforeCpuAccess(ddraw::Surface& surface) override;
    void SurfaceGone(ddraw::Surface& surface) override;
    void Upload(ddraw::Surface& surface);

    GLTwinObjects objects;
    std::uint64_t syncedWrites = ~std::uint64_t{0};  // the CPU write count the texture matches
    std::uint32_t uploadedKey = 0;
    bool uploadedKeyed = false;
    bool contextGone = false;  // the GL names died with their context
    std::uint64_t gpuDraws = 0;  // draws and copies GL made on the surface

private:
    const GLFunctions& gl_;
};

std::unordered_map<ddraw::Surface*, std::unique_ptr<Twin>>& Twins()
{
    static std::unordered_map<ddraw::Surface*, std::unique_ptr<Twin>> twins;
    return twins;
}

std::uint64_t& ReadBacks()
{
    static std::uint64_t count = 0;
    return count;
}

Twin* FindTwinOf(const ddraw::Surface& surface)
{
    auto& twins = Twins();
    const auto found = twins.find(const_cast<ddraw::Surface*>(&surface));
    return found != twins.end() ? found->second.get() : nullptr;
}

void Twin::Upload(ddraw::Surface& surface)
{
    const ddraw::SurfaceFormat& format = surface.Format();
    // Only a format without alpha carries the key in alpha: its key pixels get alpha 0, which the
    // fragment program discards.
    const bool keyed = surface.HasColourKey() && format.alphaMask == 0;
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(surface.Width()) *
                                    static_cast<std::size_t>(surface.Height()));
    std::size_t at = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const std::uint32_t value = surface.PixelAt(x, y);
            std::uint32_t texel =
                SurfacePixelToRgba(value, format.redMask, format.greenMask, format.blueMask, format.alphaMask);
            // The raw pixel is compared with the key before any conversion.
            if (keyed && value == surface.ColourKey()) {
                texel &= 0x00FFFFFFu;
            }
            rgba[at++] = texel;
        }
    }
    gl_.BindTexture(GL_TEXTURE_2D, objects.texture);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, surface.Width(), surface.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      rgba.data());
    ForgetSentState();
    objects.keyed = keyed;
    // The key state at upload is remembered, so UploadedTwin uploads again when the key is
    // switched or changed even with no CPU write.
    uploadedKeyed = surface.HasColourKey();
    uploadedKey = surface.ColourKey();
    syncedWrites = surface.CpuWriteCount();
}

void Twin::BeforeCpuAccess(ddraw::Surface& surface)
{
    // Without a framebuffer GL has never drawn on the texture, so the CPU pixels are already the
    // newest and nothing is read back.
    if (objects.framebuffer == 0) {
        surface.SetNewestOnGpu(false);
        return;
    }
    ++ReadBacks();
    const ddraw::SurfaceFormat& format = surface.Format();
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(surface.Width()) *
                                    static_cast<std::size_t>(surface.Height()));
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, objects.framebuffer);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // The vertex program keeps rows in memory order, so row y of the read is row y of the surface.
    gl_.ReadPixels(0, 0, surface.Width(), surface.Height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::size_t at = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        std::uint8_t* row = surface.Row(y);
        for (int x = 0; x < surface.Width(); ++x) {
            const std::uint32_t value =
                RgbaToSurfacePixel(rgba[at++], format.redMask, format.greenMask, format.blueMask, format.alphaMask);
            // Written straight into the row: this is no CPU write the texture has to take up.
            if (format.BytesPerPixel() == 2) {
                row[x * 2] = static_cast<std::uint8_t>(value);
                row[x * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
            } else {
                for (int i = 0; i < 4; ++i) {
                    row[x * 4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
                }
            }
        }
    }
    ForgetSentState();
    surface.SetNewestOnGpu(false);
    // The write count is taken after the read-back, so the texture counts as matching and needs no
    // upload.
    syncedWrites = surface.CpuWriteCount();
}

void Twin::SurfaceGone(ddraw::Surface& surface)
{
    // Erasing destroys this twin: nothing after it.
    Twins().erase(&surface);
}

Twin& TwinOf(const GLFunctions& gl, ddraw::Surface& surface)
{
    auto& twins = Twins();
    auto found = twins.find(&surface);
    if (found == twins.end()) {
        // The map owns the twin; the surface gets only a plain pointer to it.
        found = twins.emplace(&surface, std::make_unique<Twin>(gl, surface)).first;
        surface.SetTwin(found->second.get());
    }
    return *found->second;
}

}  // namespace

std::uint32_t SurfacePixelToRgba(std::uint32_t value, std::uint32_t redMask, std::uint32_t greenMask,
                                 std::uint32_t blueMask, std::uint32_t alphaMask)
{
    const std::uint32_t alpha = alphaMask != 0 ? Expand(value, alphaMask) : 255;
    return Expand(value, redMask) | Expand(value, greenMask) << 8 | Expand(value, blueMask) << 16 | alpha << 24;
}

std::uint32_t RgbaToSurfacePixel(std::uint32_t rgba, std::uint32_t redMask, std::uint32_t greenMask,
                                 std::uint32_t blueMask, std::uint32_t alphaMask)
{
    return Narrow(rgba & 0xFF, redMask) | Narrow((rgba >> 8) & 0xFF, greenMask) |
           Narrow((rgba >> 16) & 0xFF, blueMask) | Narrow(rgba >> 24, alphaMask);
}

const GLTwinObjects& UploadedTwin(const GLFunctions& gl, ddraw::Surface& surface)
{
    Twin& twin = TwinOf(gl, surface);
    // Uploads only when the CPU copy is the newest and its writes or colour key differ from what
    // the texture holds; while GL holds the newest pixels, an upload would overwrite them.
    if (!surface.NewestOnGpu() &&
        (twin.syncedWrites != surface.CpuWriteCount() || twin.uploadedKeyed != surface.HasColourKey() ||
         twin.uploadedKey != surface.ColourKey())) {
        twin.Upload(surface);
    }
    return twin.objects;
}

const GLTwinObjects& TargetTwin(const GLFunctions& gl, ddraw::Surface& surface)
{
    Twin& twin = TwinOf(gl, surface);
    // The upload comes first, so a texture that becomes a target starts from the surface's current
    // pixels.
    UploadedTwin(gl, surface);
    if (twin.objects.framebuffer == 0) {
        gl.GenFramebuffers(1, &twin.objects.framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, twin.objects.framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, twin.objects.texture, 0);
        if (surface.ZBuffer() != nullptr) {
            gl.GenRenderbuffers(1, &twin.objects.depth);
            gl.BindRenderbuffer(GL_RENDERBUFFER, twin.objects.depth);
            gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, surface.Width(), surface.Height());
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, twin.objects.depth);
            // The new depth buffer is cleared to 1.0 with writes on and the scissor off, so the
            // whole buffer clears. These calls bypass the record, hence the Forget.
            gl.ClearDepth(1.0);
            gl.DepthMask(GL_TRUE);
            gl.Disable(GL_SCISSOR_TEST);
            gl.Clear(GL_DEPTH_BUFFER_BIT);
        }
        ForgetSentState();
    }
    return twin.objects;
}

void MarkDrawnOnGpu(ddraw::Surface& surface)
{
    surface.SetNewestOnGpu(true);
    // Draws are counted only for a surface that already has a twin.
    if (Twin* twin = FindTwinOf(surface)) {
        ++twin->gpuDraws;
    }
}

const GLTwinObjects* FindTwin(const ddraw::Surface& surface)
{
    const Twin* twin = FindTwinOf(surface);
    return twin != nullptr ? &twin->objects : nullptr;
}

std::uint64_t TwinGpuDraws(const ddraw::Surface& surface)
{
    const Twin* twin = FindTwinOf(surface);
    return twin != nullptr ? twin->gpuDraws : 0;
}

std::uint64_t TwinReadBackCount()
{
    return ReadBacks();
}

void SwapTwins(const GLFunctions& gl, ddraw::Surface& a, ddraw::Surface& b)
{
    auto& twins = Twins();
    auto foundA = twins.find(&a);
    auto foundB = twins.find(&b);
    if (foundA == twins.end() || foundB == twins.end()) {
        return;
    }
    // The write counts stay with the surfaces while the pixels move: a twin in step with its
    // old surface is in step with the new one.
    Twin& twinA = *foundA->second;
    Twin& twinB = *foundB->second;
    // Example: if a's twin matched a and b's did not, after the swap a's new twin (b's old one)
    // gets all ones and uploads on next use, while b's new twin takes b's count.
    const bool aSynced = twinA.syncedWrites == a.CpuWriteCount();
    const bool bSynced = twinB.syncedWrites == b.CpuWriteCount();
    std::swap(foundA->second, foundB->second);
    a.SetTwin(foundA->second.get());
    b.SetTwin(foundB->second.get());
    foundA->second->syncedWrites = bSynced ? a.CpuWriteCount() : ~std::uint64_t{0};
    foundB->second->syncedWrites = aSynced ? b.CpuWriteCount() : ~std::uint64_t{0};
    GLTwinObjects& objectsA = foundA->second->objects;
    GLTwinObjects& objectsB = foundB->second->objects;
    // The colour textures move with the twins, but the depth renderbuffers are swapped back so
    // each surface keeps its own. Each is then reattached to the framebuffer that now holds it.
    if (objectsA.depth == 0 && objectsB.depth == 0) {
        return;
    }
    std::swap(objectsA.depth, objectsB.depth);
    for (const GLTwinObjects* objects : {&objectsA, &objectsB}) {
        if (objects->framebuffer != 0) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, objects->framebuffer);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, objects->depth);
        }
    }
    // Framebuffer 0 is left bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ForgetAllTwins()
{
    auto& twins = Twins();
    for (auto& [surface, twin] : twins) {
        surface->SetTwin(nullptr);
        surface->SetNewestOnGpu(false);
        // contextGone makes each twin's destructor skip GL deletion when clear() destroys it. The
        // surfaces lose their twin and count their CPU pixels as the newest.
        twin->contextGone = true;
    }
    twins.clear();
}

}  // namespace platform::gl3d
