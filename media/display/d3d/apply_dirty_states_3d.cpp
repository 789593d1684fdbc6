// Turning the device record's cached values into as few device calls as possible: the
// blend-mode factors, the texture-stage setups, the blend graphic's border and range, and the
// preparation every Direct3D draw makes.
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/device_state_3d.h"
#include "platform/gl3d/d3d_device.h"

namespace gl = platform::gl3d;

namespace {

// Entries of −1 in the tables below are skipped by the stage loop in ApplyDirtyStates3D even when
// forced; the stage rows hold, in order, alpha arg 1, alpha arg 2, alpha op, colour arg 1, colour
// arg 2 and colour op, and OFF sets only the two ops to 1.
constexpr std::int16_t L = -1;  // left untouched
#define OFF {L, L, 1, L, L, 1}

// Index = 12 * (blend texture) + 6 * (colour modulation) + 3 * (alpha modulation) + alpha kind.
const StageSetup3D kStageSetups[24] = {
    {1, {{L, 0, 3, 2, L, 2}, OFF, OFF, OFF}},
    {1, {{2, L, 2, 2, L, 2}, OFF, OFF, OFF}},
    {1, {{2, L, 2, 2, L, 2}, OFF, OFF, OFF}},
    {1, {{L, 0, 3, 2, L, 2}, OFF, OFF, OFF}},
    {1, {{2, 0, 4, 2, L, 2}, OFF, OFF, OFF}},
    {1, {{2, 0, 4, 2, L, 2}, OFF, OFF, OFF}},
    {1, {{L, 0, 3, 2, 0, 4}, OFF, OFF, OFF}},
    {1, {{2, L, 2, 2, 0, 4}, OFF, OFF, OFF}},
    {1, {{2, L, 2, 2, 0, 4}, OFF, OFF, OFF}},
    {1, {{L, 0, 3, 2, 0, 4}, OFF, OFF, OFF}},
    {1, {{2, 0, 4, 2, 0, 4}, OFF, OFF, OFF}},
    {1, {{2, 0, 4, 2, 0, 4}, OFF, OFF, OFF}},
    {2, {{2, 3, 7, L, 0, 3}, {1, L, 2, 2, L, 2}, OFF, OFF}},
    {3, {{2, 3, 7, L, 0, 3}, {4, 1, 4, 1, L, 2}, {2, 1, 4, 2, L, 2}, OFF}},
    {2, {{2, 3, 7, L, 0, 3}, {2, 1, 4, 2, L, 2}, OFF, OFF}},
    {2, {{2, 3, 7, L, 0, 3}, {0, 1, 4, 2, L, 2}, OFF, OFF}},
    {4, {{2, 3, 7, L, 0, 3}, {4, 1, 4, 1, L, 2}, {2, 1, 4, 2, L, 2}, {0, 1, 4, 1, L, 2}}},
    {3, {{2, 3, 7, L, 0, 3}, {2, 1, 4, 2, L, 2}, {0, 1, 4, 1, L, 2}, OFF}},
    {2, {{2, 3, 7, L, 0, 3}, {1, L, 2, 2, 0, 4}, OFF, OFF}},
    {3, {{2, 3, 7, L, 0, 3}, {4, 1, 4, 1, L, 2}, {2, 1, 4, 2, 0, 4}, OFF}},
    {2, {{2, 3, 7, L, 0, 3}, {2, 1, 4, 2, 0, 4}, OFF, OFF}},
    {2, {{2, 3, 7, L, 0, 3}, {0, 1, 4, 2, 0, 4}, OFF, OFF}},
    {4, {{2, 3, 7, L, 0, 3}, {4, 1, 4, 1, L, 2}, {2, 1, 4, 2, 0, 4}, {0, 1, 4, 1, L, 2}}},
    {3, {{2, 3, 7, L, 0, 3}, {2, 1, 4, 2, 0, 4}, {0, 1, 4, 1, L, 2}, OFF}},
};
// Untextured draws in mode 3 take diffuse colour and alpha.
const StageSetup3D kMode3Untextured = {1, {{L, 0, 3, 0, L, 2}, OFF, OFF, OFF}};
#undef OFF

// Indexed by blend mode; each entry holds source factor, destination factor and whether blending
// is on. A factor of −1 leaves the cached device value alone. BlendModeFactorsOf sends any mode of
// 10 or more to entry 0.
const BlendModeFactors3D kBlendModes[10] = {
    {-1, -1, 0}, {5, 6, 1}, {5, 2, 1}, {10, 1, 1}, {1, 3, 1},
    {5, 2, 1},   {-1, -1, 0}, {-1, -1, 1}, {1, 2, 1}, {10, 1, 1},
};

// Yields the record only when Direct3D is started, the id is below kDevice3DRecords, and the
// record is in use and holds a device; every entry point in this file turns nullptr into −1.
Device3DState* Usable(int id)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr || id < 0 || id >= kDevice3DRecords) {
        return nullptr;
    }
    Device3DState& record = state.devices[id];
    return record.used != 0 && record.device != nullptr ? &record : nullptr;
}

// The stage states in the order they are sent, as (device state, index into a setup stage).
struct StageField {
    // Device texture-stage state id sent with the value.
    std::uint32_t state;
    // Position of the value within a six-entry setup stage, matching the copy into setup in
    // ApplyDirtyStates3D.
    int index;
    // Member of the stage cache that holds the last value sent for this state.
    std::int16_t StageStateCache::*cache;
};
// Each op goes out before its two arguments, alpha before colour.
const StageField kStageFields[6] = {
    {gl::kTssAlphaOp, 2, &StageStateCache::alphaOp},       {gl::kTssAlphaArg1, 0, &StageStateCache::alphaArg1},
    {gl::kTssAlphaArg2, 1, &StageStateCache::alphaArg2},   {gl::kTssColorOp, 5, &StageStateCache::colourOp},
    {gl::kTssColorArg1, 3, &StageStateCache::colourArg1},  {gl::kTssColorArg2, 4, &StageStateCache::colourArg2},
};

// No flush here: ApplyDirtyStates3D has already drawn the pending batch before it sends anything.
// The cache is updated even when the value was forced out unchanged.
void SendRenderState(Device3DState& record, std::uint32_t state, std::uint32_t RenderStateCache::*field,
                     std::uint32_t value, bool forced)
{
    if (forced || record.renderStates.*field != value) {
        record.device->SetRenderState(state, value);
        record.renderStates.*field = value;
    }
}

}  // namespace

// The index is not checked; it must be below 24, as built from the formula above the table.
const StageSetup3D& StageSetupEntry(int index)
{
    return kStageSetups[index];
}

const StageSetup3D& Mode3UntexturedSetup()
{
    return kMode3Untextured;
}

const BlendModeFactors3D& BlendModeFactorsOf(std::uint32_t mode)
{
    // Example: mode 12 is out of range and reads entry 0, so both factors stay as cached and
    // blending is off.
    return kBlendModes[mode < 10 ? mode : 0];
}

// Returns −1 when the device is unusable or nothing is dirty and nothing is forced, else 0 after
// the device matches the record.
int ApplyDirtyStates3D(int id)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    // Set by ReapplyDeviceStates3D, so every cached value is sent again regardless of the cache.
    const bool forced = record->forceApply != 0;
    if (!forced && record->blendStatesDirty == 0 && record->textureDirty == 0) {
        return -1;
    }
    // Only the texture changed: it goes to the stage that reads the drawn piece.
    if (!forced && record->blendStatesDirty == 0) {
        // This short path is safe because SetStageTexture3D also marks the blend states dirty
        // whenever the texture switches between null and non-null, so the stage layout here is
        // still the one last applied. The stage choice matches textures[] further down.
        const std::uint32_t stage =
            record->blendTexture != nullptr ? (record->textureAlpha == 1 ? 2u : 1u) : 0u;
        record->device->SetTexture(stage, record->texture);
        record->stages[stage].texture = record->texture;
        record->textureDirty = 0;
        return 0;
    }
    // Pending vertices are drawn under the old states before any state changes.
    FlushVertexBatch(id);
    record->blendStatesDirty = 0;
    record->textureDirty = 0;
    const BlendModeFactors3D& factors = BlendModeFactorsOf(record->blendMode);
    std::int32_t srcBlend = factors.srcBlend;
    std::int32_t destBlend = factors.destBlend;
    const bool blending = factors.blending != 0;
    // Starting from the cache means any field not assigned below compares equal and is not sent.
    RenderStateCache wanted = record->renderStates;
    wanted.textureFactor = 0xFFFFFFFFu;
    D3DSurface* textures[4] = {};
    StageSetup3D setup{};
    // Texture alpha wins over alpha test: kind 1, then 2, else 0.
    const std::uint32_t alphaKind = record->textureAlpha == 1 ? 1u : record->textureAlphaTest == 1 ? 2u : 0u;
    // Gives 0, 3, 6 or 9, added to 12 for a blend texture and to the alpha kind.
    const std::uint32_t modulation = 6 * (record->colourModulate != 0 ? 1 : 0) + 3 * (record->alphaModulate != 0 ? 1 : 0);

    if (record->texture == nullptr) {
        record->discardBatch = 0;
        if (record->blendMode == 3) {
            setup = kMode3Untextured;
        } else {
            // The record's own setup: what the stages hold now, so nothing is sent again.
            setup.stageCount = record->stageCount;
            // Copying the cache into the setup makes every stage value compare equal, so the stage
            // loop sends nothing unless forced.
            for (int s = 0; s < 4; ++s) {
                const StageStateCache& cache = record->stages[s];
                setup.stages[s][0] = cache.alphaArg1;
                setup.stages[s][1] = cache.alphaArg2;
                setup.stages[s][2] = cache.alphaOp;
                setup.stages[s][3] = cache.colourArg1;
                setup.stages[s][4] = cache.colourArg2;
                setup.stages[s][5] = cache.colourOp;
            }
        }
        wanted.alphaTestEnable = 0;
        // Untextured draws keep whatever texture factor the device already has instead of the
        // all-ones default.
        wanted.textureFactor = record->renderStates.textureFactor;
        wanted.alphaBlendEnable = blending ? 1 : 0;
        // The vertex kind picks the buffer, stride, vertex format and capacity used by the
        // batching setters.
        record->vertexKind = kColourVertexKind;
    } else if (record->blendTexture != nullptr) {
        // Example: colour modulation on, alpha modulation off, texture alpha 1 gives 12 + 6 + 0 +
        // 1 = entry 19.
        setup = kStageSetups[12 + modulation + alphaKind];
        if (!blending) {
            // With the mode's blending off, the factors fall back to the same pair that mode 1
            // uses.
            srcBlend = 5;
            destBlend = 6;
        }
        // A border of 255 makes FlushVertexBatch drop pending vertices instead of drawing them.
        record->discardBatch = record->blendBorder == 255 ? 1 : 0;
        record->vertexKind = kBlendVertexKind;
        textures[0] = record->blendTexture;
        // The drawn texture goes to stage 2 when it has alpha, else stage 1, the same choice as
        // the texture-only path above.
        textures[record->textureAlpha == 1 ? 2 : 1] = record->texture;
        const std::int32_t range = record->blendRange;
        const std::int32_t border = record->blendBorder;
        // A range of 1 or less gives a hard edge: pixels pass the alpha test at the border value,
        // with blending off and the factor's alpha byte zero.
        if (range <= 1) {
            wanted.alphaTestEnable = 1;
            wanted.alphaFunc = gl::kCmpGreaterEqual;
            wanted.alphaRef = static_cast<std::uint32_t>(border);
            if (border == 0 && (record->textureAlpha != 0 || record->textureAlphaTest != 0)) {
                // With a zero border, texels of alpha 0 from a texture with alpha or alpha test
                // would still pass a reference of 0; raising it to 1 rejects them.
                wanted.alphaRef = 1;
            }
            wanted.alphaBlendEnable = 0;
            wanted.textureFactor = 0x00FFFFFFu;
        } else {
            wanted.alphaTestEnable = 0;
            wanted.alphaBlendEnable = 1;
            // The range picks a band: up to 64 gives m 1280, k 1024, stage-1 op 6; up to 128 gives
            // 768, 512, 5; above that 512, 256, 4.
            const int m = range <= 64 ? 1280 : range <= 128 ? 768 : 512;
            const int k = range <= 64 ? 1024 : range <= 128 ? 512 : 256;
            setup.stages[1][2] = static_cast<std::int16_t>(range <= 64 ? 6 : range <= 128 ? 5 : 4);
            // Example: range 100, border 128 gives t = 768 − 98304/255 = 768 − 385 = 383; that is
            // below k 512, so stage 0 gets op 10 and alpha = 255 − 97665/512 = 255 − 190 = 65.
            // Border 0 gives t 768, op 7 and alpha (768 − 512) × 128 / 256 = 128.
            const int t = m - border * m / 255;
            int alpha = 0;
            if (t < k) {
                setup.stages[0][2] = 10;
                alpha = 255 - t * 255 / k;
            } else {
                setup.stages[0][2] = 7;
                alpha = range <= 64 ? (t - 1024) * 64 / 256 : range <= 128 ? (t - 512) * 128 / 256 : (t - 256) * 255 / 256;
            }
            // The alpha goes into the top byte with white colour; 65 from the example becomes
            // 0x41FFFFFF.
            wanted.textureFactor = static_cast<std::uint32_t>(alpha & 0xFF) << 24 | 0xFFFFFFu;
        }
    } else {
        record->discardBatch = 0;
        setup = kStageSetups[modulation + alphaKind];
        textures[0] = record->texture;
        record->vertexKind = kTexturedVertexKind;
        // Alpha-tested textures pass only texels above 16.
        if (record->textureAlphaTest == 1) {
            wanted.alphaTestEnable = 1;
            wanted.alphaRef = 16;
            wanted.alphaFunc = gl::kCmpGreater;
        } else if (record->zEnable != 0) {
            // With Z on, texels of alpha 0 are rejected so they leave the depth buffer untouched.
            wanted.alphaTestEnable = 1;
            wanted.alphaRef = 0;
            wanted.alphaFunc = gl::kCmpGreater;
        } else {
            wanted.alphaTestEnable = 0;
        }
        if (record->textureAlpha == 1 && !blending) {
            srcBlend = 5;
            destBlend = 6;
        }
        wanted.alphaBlendEnable = record->textureAlpha == 1 || blending ? 1 : 0;
    }
    // The vertex kind may have changed above, so no count under the old kind may remain.
    record->pendingCount = 0;

    // SetTextureFilter3D only sets filters on stages below stageCount, so a new count needs them
    // set again; forceApply is raised so the call cannot return early on an unchanged filter, then
    // restored.
    if (setup.stageCount != record->stageCount) {
        record->stageCount = setup.stageCount;
        const std::uint32_t keep = record->forceApply;
        record->forceApply = 1;
        SetTextureFilter3D(id, record->textureFilter);
        record->forceApply = keep;
    }

    SendRenderState(*record, gl::kRsAlphaFunc, &RenderStateCache::alphaFunc, wanted.alphaFunc, forced);
    SendRenderState(*record, gl::kRsAlphaRef, &RenderStateCache::alphaRef, wanted.alphaRef, forced);
    SendRenderState(*record, gl::kRsAlphaTestEnable, &RenderStateCache::alphaTestEnable, wanted.alphaTestEnable,
                    forced);
    SendRenderState(*record, gl::kRsAlphaBlendEnable, &RenderStateCache::alphaBlendEnable, wanted.alphaBlendEnable,
                    forced);
    SendRenderState(*record, gl::kRsTextureFactor, &RenderStateCache::textureFactor, wanted.textureFactor, forced);
    // "Leave" sends nothing, unless forced: then the cached value goes again.
    if (srcBlend >= 0 || forced) {
        SendRenderState(*record, gl::kRsSrcBlend, &RenderStateCache::srcBlend,
                        srcBlend >= 0 ? static_cast<std::uint32_t>(srcBlend) : record->renderStates.srcBlend, forced);
    }
    if (destBlend >= 0 || forced) {
        SendRenderState(*record, gl::kRsDestBlend, &RenderStateCache::destBlend,
                        destBlend >= 0 ? static_cast<std::uint32_t>(destBlend) : record->renderStates.destBlend,
                        forced);
    }

    // One stage more than the count, so the stage after the last one is disabled too.
    for (std::uint32_t s = 0; s <= record->stageCount && s < 4; ++s) {
        // Stage 2 and above are skipped once the previous stage's alpha op holds the OFF value 1.
        if (s >= 2 && setup.stages[s - 1][2] == 1) {
            break;
        }
        StageStateCache& cache = record->stages[s];
        // Stages with no texture in textures[] get null, so a texture left from an earlier setup
        // is unbound.
        if (forced || cache.texture != textures[s]) {
            record->device->SetTexture(s, textures[s]);
            cache.texture = textures[s];
        }
        for (const StageField& field : kStageFields) {
            const std::int16_t value = setup.stages[s][field.index];
            if (value == -1 || (!forced && cache.*field.cache == value)) {
                continue;
            }
            record->device->SetTextureStageState(s, field.state, static_cast<std::uint32_t>(value));
            cache.*field.cache = value;
        }
    }
    return 0;
}

// Returns −1 when the current device is unusable, else 0. A null piece means an untextured draw.
int PrepareDrawStates3D(const Surface3DData* piece, std::uint32_t flags)
{
    Direct3DState& state = TheDirect3DState();
    const int id = state.currentDevice;
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    const DrawState& draw = DrawStateFor3D();
    const SurfaceData* data = piece != nullptr ? LinkedSurfaceData(piece->surfaceData) : nullptr;
    D3DSurface* texture = data != nullptr ? static_cast<D3DSurface*>(data->surface) : nullptr;
    std::uint32_t colourKey = 0;
    std::uint32_t alphaTest = 0;
    std::uint32_t alphaChannel = 0;
    const auto mode = static_cast<std::uint32_t>(draw.blendMode);
    // Only transparent draws of a textured piece change these: a surface with neither alpha
    // channel nor alpha test uses the colour key; blend modes other than 0 and 8, or the linear
    // filter on a non-integral draw, force alpha-channel blending; otherwise the surface's own
    // flags are used.
    if (data != nullptr && (flags & kDraw3DTransparent) != 0) {
        if (data->flags.alphaChannel == 0 && data->flags.alphaTest == 0) {
            colourKey = 1;
        } else if ((mode != 0 && mode != 8) || ((flags & kDraw3DIntegral) == 0 && draw.textureFilter == 1)) {
            alphaChannel = 1;
        } else {
            alphaTest = data->flags.alphaTest;
            alphaChannel = data->flags.alphaChannel;
        }
    }
    const std::uint32_t colourModulate =
        (flags & kDraw3DColourModulate) != 0 || (draw.brightColour & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    // Any blend mode other than 0 turns alpha modulation on.
    const std::uint32_t alphaModulate = (flags & kDraw3DAlphaModulate) != 0 || mode != 0 ? 1 : 0;
    const std::uint32_t shade = (flags & kDraw3DGouraud) != 0 ? gl::kShadeGouraud : gl::kShadeFlat;
    const std::uint32_t perspective = (flags & kDraw3DPerspective) != 0 ? 1 : 0;

    // These setters only mark state dirty or send plain render states; the one ApplyDirtyStates3D
    // call below then settles the stages and blend states together.
    SetTexturePerspective3D(id, perspective);
    SetColourModulate3D(id, colourModulate);
    SetAlphaModulate3D(id, alphaModulate);
    SetStageTexture3D(id, texture);
    SetShadeMode3D(id, shade);
    // Culling is always turned off for these draws.
    SetCullMode3D(id, 0);
    // The compare only saves a call: SetBlendState3D makes the same compare itself.
    if (record->blendMode != mode || record->textureAlpha != alphaChannel || record->textureAlphaTest != alphaTest) {
        SetBlendState3D(id, mode, alphaChannel, alphaTest);
    }
    if (record->blendStatesDirty != 0 || record->textureDirty != 0) {
        ApplyDirtyStates3D(id);
    }
    // Sent after the blend states are applied, through its own cache.
    SetColorKeyEnable3D(id, colourKey);
    if ((flags & kDraw3DUseZ) != 0) {
        // The draw state keeps only the Z write switch: Z is on, compared less-or-equal.
        SetZEnable3D(id, 1);
        SetZWriteEnable3D(id, draw.zWrite != 0 ? 1 : 0);
        SetZFunc3D(id, gl::kCmpLessEqual);
    } else if (record->zEnable != 0) {
        FlushVertexBatch(id);
        record->device->SetRenderState(gl::kRsZEnable, 0);
        record->zEnable = 0;
    }
    return 0;
}

// Sends every fixed stage and render state without comparing to the cache; used by
// ReapplyDeviceStates3D.
int ApplyFixedDeviceStates3D(int id)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    FlushVertexBatch(id);
    // With a blend texture, stage 0 holds it and stage 1 or 2 holds the drawn texture, so those
    // read a different coordinate set.
    static const std::uint32_t kCoordSets[4] = {0, 1, 1, 0};
    for (std::uint32_t s = 0; s < 4; ++s) {
        record->device->SetTextureStageState(s, gl::kTssAddress, record->textureAddress);
    }
    for (std::uint32_t s = 0; s < 4; ++s) {
        record->device->SetTextureStageState(s, gl::kTssTexCoordIndex, kCoordSets[s]);
    }
    record->device->SetRenderState(gl::kRsTexturePerspective, record->texturePerspective);
    record->device->SetRenderState(gl::kRsShadeMode, record->shadeMode);
    record->device->SetRenderState(gl::kRsColorKeyEnable, record->colorKeyEnable);
    record->device->SetRenderState(gl::kRsLighting, record->lighting);
    // The cull cache is not touched here; ReapplyDeviceStates3D sends the cached cull mode
    // afterwards.
    record->device->SetRenderState(gl::kRsCullMode, gl::kCullNone);
    record->device->SetRenderState(gl::kRsDitherEnable, 0);
    return 0;
}

// With forceApply raised, each setter below sends its cached value even when unchanged. The
// viewport goes first, and SetViewport3D ends any open scene and returns −1 while no render target
// is set.
int ReapplyDeviceStates3D(int id)
{
    Device3DState* record = Usable(id);
    if (record == nullptr) {
        return -1;
    }
    record->forceApply = 1;
    SetViewport3D(id, record->cachedViewport);
    SetColorKeyEnable3D(id, record->colorKeyEnable);
    SetColorKeyEnable3D(id, 0);
    ApplyFixedDeviceStates3D(id);
    // The filter is sent before the stages so every stage below the cached count gets it.
    SetTextureFilter3D(id, record->textureFilter);
    ApplyDirtyStates3D(id);
    SetZEnable3D(id, record->zEnable);
    SetZWriteEnable3D(id, record->zWriteEnable);
    SetZFunc3D(id, record->zFunc);
    SetCullMode3D(id, record->cullMode);
    SetTexturePerspective3D(id, record->texturePerspective);
    SetShadeMode3D(id, record->shadeMode);
    // Cleared last so every call above ran forced.
    record->forceApply = 0;
    return 0;
}
