// Direct3D start and end, device records and the device-loss steps.
#include "media/display/d3d/direct3d_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/core/screen_colours.h"
#include "media/display/d3d/device_state_3d.h"
#include "media/display/d3d/texture_pieces.h"
#include "platform/gl3d/d3d_device.h"
#include "platform/gl3d/d3d_object.h"
#include "platform/text/sjis_text.h"

namespace gl = platform::gl3d;

namespace {

// Nulls the pointer after release, so a second call does nothing; the failure paths of
// InitDirect3D rely on this.
void ReleaseDirect3DObject()
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D != nullptr) {
        state.direct3D->Release();
        state.direct3D = nullptr;
    }
}

// The address mode the devices use: the chosen one, or clamp while none was chosen.
std::uint32_t AddressMode()
{
    Direct3DState& state = TheDirect3DState();
    // Clamp is written back into the state, so the value returned here is the one later calls and
    // CreateDevice3DRecord read.
    if (state.textureAddressMode == 0) {
        state.textureAddressMode = gl::kAddressClamp;
    }
    return state.textureAddressMode;
}

// A line that carries its own line end, formatted and written as it stands.
template <typename... Args>
void LogLine(const std::string& format, Args... args)
{
    char text[512];
    // snprintf cuts the text at 511 characters; the arguments must match the conversions in the
    // format.
    std::snprintf(text, sizeof text, format.c_str(), args...);
    OutputLogText(text);
}

void LogTextureFormats()
{
    const Direct3DState& state = TheDirect3DState();
    IncreaseLogIndent();
    AddLogFormat(SJIS_TEXT("テクスチャ最大幅:%u 最小幅:%u ").c_str(), state.maxTextureSize, state.minTextureSize);
    const std::uint32_t caps = state.chosenDevice.textureCaps;
    AddLogFormat(SJIS_TEXT("描画制限: D_D3DPTEXTURECAPS_POW2 = %d  D_D3DPTEXTURECAPS_SQUAREONLY = %d ").c_str(),
                 (caps & gl::kTextureCapsPow2) != 0 ? 1 : 0, (caps & gl::kTextureCapsSquareOnly) != 0 ? 1 : 0);
    OutputLogText(SJIS_TEXT("テクスチャピクセルフォーマット\n"));
    OutputLogText(SJIS_TEXT("\t通常グラフィック用\n"));
    // Entries 0 and 1 are logged with colour widths only; the second loop logs entries 2 and 3
    // with alpha width and mask as well.
    for (int i = 0; i < 2; ++i) {
        const PixelFormat& f = state.textureFormats[i].format;
        AddLogFormat("\t\t BIT:%u  RED:%u  GREEN:%u  BLUE:%u ", f.depth, f.widthR, f.widthG, f.widthB);
        LogLine("\t\t RED:%06x GREEN:%06x BLUE:%06x \n", f.maskR, f.maskG, f.maskB);
    }
    OutputLogText(SJIS_TEXT("\tアルファチャンネル付きグラフィック用\n"));
    for (int i = 2; i < 4; ++i) {
        const PixelFormat& f = state.textureFormats[i].format;
        AddLogFormat("\t\t BIT:%u  ALPHA:%u  RED:%u  GREEN:%u  BLUE:%u ", f.depth, f.widthA, f.widthR, f.widthG,
                     f.widthB);
        LogLine("\t\t ALPHA:%08x RED:%08x GREEN:%08x BLUE:%08x \n", f.maskA, f.maskR, f.maskG, f.maskB);
    }
    DecreaseLogIndent();
}

// Clears what InitDirect3D fills; direct3D, the device records, textureAddressMode and drawZ are
// left as they are.
void ZeroStartFields()
{
    Direct3DState& state = TheDirect3DState();
    state.currentDevice = 0;
    state.chosenDevice = gl::DeviceDesc{};
    state.minTextureSize = 0;
    state.maxTextureSize = 0;
    Surface3DTable().Clear();
    state.blendTextureWidth = state.blendTextureHeight = 0.0f;
    state.blendTextureInvWidth = state.blendTextureInvHeight = 0.0f;
    state.diffuseColour = 0;
    std::memset(static_cast<void*>(state.textureFormats), 0, sizeof state.textureFormats);
    state.frontScreenTarget = 0;
    state.drawingSuspended = 0;
    state.zBufferFormat = DDPIXELFORMAT{};
    state.readBackPlain = 0;
    state.readBackAlpha = 0;
    state.started = 0;
}

}  // namespace

// Returning 1 lets the enumeration go on and 0 stops it. A device is taken only if it is HAL or
// TnLHal and renders at the screen depth, which must be 16 or 32; at any other depth nothing fits
// and found stays 0.
int EnumDevice3DCallback(const gl::DeviceDesc& device, void* found)
{
    if (device.kind != gl::DeviceKind::kTnLHal && device.kind != gl::DeviceKind::kHal) {
        return 1;
    }
    const int depth = GetScreenColourDepth();
    const bool fits = (depth == 16 && (device.renderBitDepth & gl::DDBD_16) != 0) ||
                      (depth == 32 && (device.renderBitDepth & gl::DDBD_32) != 0);
    if (!fits) {
        return 1;
    }
    *static_cast<std::uint32_t*>(found) = 1;
    TheDirect3DState().chosenDevice = device;
    // A HAL device found first gives way to the TnLHal device; that one is kept.
    return device.kind == gl::DeviceKind::kTnLHal ? 0 : 1;
}

int EnumZBufferFormatCallback(const gl::PixelFormatDesc* format, void* found)
{
    if (format == nullptr) {
        return 0;
    }
    // Only a format whose flags are exactly the Z-buffer flag with 16 bits is taken, and the first
    // one stops the walk; 24- or 32-bit Z formats are passed over.
    if (format->flags == gl::DDPF_ZBUFFER && format->bitCount == 16) {
        TheDirect3DState().zBufferFormat = DDPIXELFORMAT{format->size,    format->flags,     format->fourCC,
                                                         format->bitCount, format->redMask, format->greenMask,
                                                         format->blueMask, format->alphaMask};
        *static_cast<std::uint32_t*>(found) = 1;
        return 0;
    }
    return 1;
}

int InitDirect3D()
{
    Direct3DState& state = TheDirect3DState();
    // A second start while the object is held gives -1 and changes nothing.
    if (state.direct3D != nullptr) {
        return -1;
    }
    OutputLogText(SJIS_TEXT("Direct3D 関連の初期化を行います\n"));
    ZeroStartFields();
    OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトを取得します\n"));
    state.direct3D = gl::QueryDirect3D(GetDirectDrawObject());
    if (state.direct3D == nullptr) {
        // On this failure the result is the log call's return value, and no other state is
        // touched.
        return OutputLogText(SJIS_TEXT("Direct3Dオブジェクトの作成に失敗しました\n"));
    }
    OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトを取得しました\n"));

    std::uint32_t found = 0;
    if (state.direct3D->EnumDevices(EnumDevice3DCallback, &found) != gl::D3D_OK || found == 0) {
        OutputLogText(SJIS_TEXT("現在の画面モードで使用できる描画デバイスが見つかりませんでした\n"));
        ReleaseDirect3DObject();
        return -1;
    }
    found = 0;
    // Z formats are asked of the HAL kind even when the TnLHal device was chosen.
    if (state.direct3D->EnumZBufferFormats(gl::DeviceKind::kHal, EnumZBufferFormatCallback, &found) != gl::D3D_OK ||
        found == 0) {
        OutputLogText(SJIS_TEXT("使用可能なＺバッファが見つかりませんでした\n"));
        ReleaseAllDevices3D();
        ReleaseDirect3DObject();
        return -1;
    }
    // The record id becomes the current device; on failure it is put back to 0 so currentDevice
    // stays a usable index.
    state.currentDevice = CreateDevice3DRecord(GetScreenRenderSurface());
    if (state.currentDevice == -1) {
        ReleaseDirect3DObject();
        state.currentDevice = 0;
        return -1;
    }
    SetRenderTarget3D(state.currentDevice, GetScreenRenderSurface());
    gl::Device* device = state.devices[state.currentDevice].device;
    const std::uint32_t address = AddressMode();
    // Stages go from 3 down to 0 and only a failure on stage 0 ends the start; a failure on a
    // higher stage is ignored.
    for (int stage = 3; stage >= 0; --stage) {
        const gl::Result result = device->SetTextureStageState(static_cast<std::uint32_t>(stage), gl::kTssAddress, address);
        if (stage == 0 && result != gl::D3D_OK) {
            ReleaseAllDevices3D();
            ReleaseDirect3DObject();
            return -1;
        }
    }
    // Cleared again because EnumTextureFormatCallback fills the entries it finds, and only empty
    // entries (depth 0) get the copies below.
    std::memset(static_cast<void*>(state.textureFormats), 0, sizeof state.textureFormats);
    found = 0;
    if (device->EnumTextureFormats(EnumTextureFormatCallback, &found) != gl::D3D_OK || found == 0) {
        OutputLogText(SJIS_TEXT("使用可能なテクスチャフォーマットが見つかりませんでした\n"));
        ReleaseAllDevices3D();
        ReleaseDirect3DObject();
        return -1;
    }
    // Each pair is {target, source}: an empty target takes the source's entry. The order matters:
    // if only 0 and 2 were found, 1 and 6 take 0, 3 and 4 take 2, 5 takes 3 (already 2's), 7 takes
    // 1 (already 0's) and 8 takes 3.
    static const int kCopies[7][2] = {{1, 0}, {3, 2}, {4, 2}, {5, 3}, {6, 0}, {7, 1}, {8, 3}};
    for (const auto& copy : kCopies) {
        TextureFormatEntry& entry = state.textureFormats[copy[0]];
        if (entry.format.depth == 0) {
            entry = state.textureFormats[copy[1]];
        }
    }
    state.frontScreenTarget = 1;
    const gl::DeviceDesc& chosen = state.chosenDevice;
    // The smaller of width and height limits is used for each bound; with a 2048x1024 maximum the
    // size is 1024, and a 0 limit falls back to 32 or 256.
    const std::uint32_t minSide = std::min(chosen.minTextureWidth, chosen.minTextureHeight);
    const std::uint32_t maxSide = std::min(chosen.maxTextureWidth, chosen.maxTextureHeight);
    state.minTextureSize = minSide != 0 ? minSide : 32;
    state.maxTextureSize = maxSide != 0 ? maxSide : 256;
    state.readBackPlain = -1;
    state.readBackAlpha = -1;
    state.drawingSuspended = 0;
    state.drawZ = 0.2f;
    LogTextureFormats();
    OutputLogText(SJIS_TEXT("Direct3D 関連の初期化は正常に終了しました\n"));
    // Set last, so ReleaseDirect3DForRestore and ReacquireDirect3D act only after a start that
    // went all the way through.
    state.started = 1;
    return 0;
}

int CreateDevice3DRecord(D3DSurface* renderSurface)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return -1;
    }
    int id = 0;
    // Takes the first unused of the four records; with all four in use the result is -1.
    while (id < kDevice3DRecords && state.devices[id].used != 0) {
        ++id;
    }
    if (id == kDevice3DRecords) {
        return -1;
    }
    Device3DState& record = state.devices[id];
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    OutputLogText(SJIS_TEXT("３Ｄデバイスを作成します... "));
    // If creation fails the record is zeroed but left unused, and the log call's result is
    // returned.
    if (state.direct3D->CreateDevice(state.chosenDevice.kind, renderSurface, &record.device) != gl::D3D_OK) {
        record.device = nullptr;
        return OutputLogText(SJIS_TEXT("３Ｄデバイスの作成に失敗しました\n"));
    }
    // z and rhw are preset for every vertex of the three batches, and specular for the blend
    // batch, so the writers fill only the remaining fields.
    for (ColourVertex& v : record.colourBuffer) {
        v.z = 0.0f;
        v.rhw = 1.0f;
    }
    for (TexturedVertex& v : record.texturedBuffer) {
        v.z = 0.0f;
        v.rhw = 1.0f;
    }
    for (BlendTexturedVertex& v : record.blendBuffer) {
        v.z = 0.0f;
        v.rhw = 1.0f;
        v.specular = 0xFFFFFFFFu;
    }
    const std::uint32_t address = AddressMode();
    // Address mode, then point filtering, go to all four stages; the results of these calls are
    // not checked.
    for (std::uint32_t stage = 0; stage < 4; ++stage) {
        record.device->SetTextureStageState(stage, gl::kTssAddress, address);
    }
    for (std::uint32_t stage = 0; stage < 4; ++stage) {
        record.device->SetTextureStageState(stage, gl::kTssMagFilter, gl::kFilterPoint);
        record.device->SetTextureStageState(stage, gl::kTssMinFilter, gl::kFilterPoint);
    }
    record.device->SetRenderState(gl::kRsColorKeyBlendEnable, 0);
    record.device->SetRenderState(gl::kRsCullMode, gl::kCullNone);
    record.device->SetRenderState(gl::kRsLighting, 0);
    record.device->SetRenderState(gl::kRsTexturePerspective, 0);
    record.device->SetRenderState(gl::kRsShadeMode, gl::kShadeFlat);
    record.device->SetRenderState(gl::kRsColorKeyEnable, 0);
    record.device->SetRenderState(gl::kRsDitherEnable, 0);

    // The cached values at creation.
    record.blendBorder = -1;
    // The cached values are made to match the states just sent; blendStatesDirty makes the next
    // ApplyDirtyStates3D send the blend states.
    record.blendStatesDirty = 1;
    for (StageStateCache& stage : record.stages) {
        stage = StageStateCache{nullptr, 2, 0, 1, 2, 0, 1};
    }
    record.zEnable = 1;
    record.zFunc = gl::kCmpLessEqual;
    record.shadeMode = gl::kShadeFlat;
    record.textureAddress = address;
    record.vertexKind = kTexturedVertexKind;
    record.defaultTarget = renderSurface;
    record.currentTarget = nullptr;
    // used is set before ReapplyDeviceStates3D, since every operation on an unused record gives
    // -1.
    record.used = 1;
    ReapplyDeviceStates3D(id);
    OutputLogText(SJIS_TEXT("３Ｄデバイスの作成に成功しました\n"));
    return id;
}

// Rebuilds the device of a record that is still in use after ReleaseDevice3D, replaying its cached
// states; a record that still has a device gives 0 at once.
int Create3DDevice(int id)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr || id < 0 || id >= kDevice3DRecords || state.devices[id].used == 0) {
        return -1;
    }
    Device3DState& record = state.devices[id];
    if (record.device != nullptr) {
        return 0;
    }
    OutputLogText(SJIS_TEXT("３Ｄデバイスを作成します... "));
    if (state.direct3D->CreateDevice(state.chosenDevice.kind, record.defaultTarget, &record.device) != gl::D3D_OK) {
        record.device = nullptr;
        return OutputLogText(SJIS_TEXT("３Ｄデバイスの作成に失敗しました\n"));
    }
    record.device->SetRenderState(gl::kRsDitherEnable, 0);
    OutputLogText(SJIS_TEXT("３Ｄデバイスの作成に成功しました\n"));
    record.forceApply = 1;
    // The cached target is cleared before SetRenderTarget3D so the cached setter sees a change and
    // sends it; a record drawing to its default target needs no call, as the device was made on
    // it.
    if (record.currentTarget != nullptr && record.currentTarget != record.defaultTarget) {
        D3DSurface* target = record.currentTarget;
        record.currentTarget = nullptr;
        SetRenderTarget3D(id, target);
    }
    // The texture and pending vertices belonged to the lost device, so both are dropped before the
    // states are replayed.
    record.texture = nullptr;
    record.pendingCount = 0;
    // The setters are fed their own cached values while forceApply is 1, sending them to the new
    // device.
    SetBlendState3D(id, record.blendMode, record.textureAlpha, record.textureAlphaTest);
    SetCullMode3D(id, record.cullMode);
    SetTextureFilter3D(id, record.textureFilter);
    SetColorKeyEnable3D(id, record.colorKeyEnable);
    SetViewportFromRect(DrawStateFor3D().drawArea);
    ReapplyDeviceStates3D(id);
    // Set once more right before ApplyDirtyStates3D, then kept through the texture re-creation and
    // cleared at the end.
    record.forceApply = 1;
    ApplyDirtyStates3D(id);
    // Every texture surface again; its pixels come back with the graphics restore.
    const SurfaceDataOps& ops = ActiveSurfaceDataOps();
    SlotTable<Surface3DData>& table = Surface3DTable();
    std::uint32_t seen = 0;
    // The walk skips empty slots and stops once as many pieces as the table holds have been seen,
    // or at UsedEnd.
    for (std::uint32_t slot = 0; slot < table.UsedEnd() && seen < table.Count(); ++slot) {
        const Surface3DData* piece = table.At(slot);
        if (piece == nullptr) {
            continue;
        }
        ++seen;
        if (ops.createObjects != nullptr) {
            ops.createObjects(piece->surfaceData);
        }
        if (ops.applyColourKey != nullptr) {
            ops.applyColourKey(piece->surfaceData);
        }
    }
    record.forceApply = 0;
    return 0;
}

// Releases only the device: the record stays in use with its cached states, so Create3DDevice can
// rebuild it.
int ReleaseDevice3D(int id)
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr || id < 0 || id >= kDevice3DRecords || state.devices[id].used == 0) {
        return -1;
    }
    Device3DState& record = state.devices[id];
    if (record.device == nullptr) {
        return 0;
    }
    // The texture surfaces go with the device; their records stay for the re-creation.
    const SurfaceDataOps& ops = ActiveSurfaceDataOps();
    SlotTable<Surface3DData>& table = Surface3DTable();
    // Every occupied slot up to UsedEnd is visited, with no early stop by count.
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        if (table.At(slot) != nullptr && ops.releaseObjects != nullptr) {
            ops.releaseObjects(table.At(slot)->surfaceData);
        }
    }
    record.device->Release();
    record.device = nullptr;
    OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄデバイスを削除しました\n"));
    return 0;
}

// Releases each used record's device and zeroes the record, which leaves it unused; always returns
// 0.
int ReleaseAllDevices3D()
{
    Direct3DState& state = TheDirect3DState();
    for (Device3DState& record : state.devices) {
        if (record.used == 0) {
            continue;
        }
        if (record.device != nullptr) {
            record.device->Release();
        }
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        OutputLogText(SJIS_TEXT("３Ｄデバイスの削除は正常に終了しました\n"));
    }
    return 0;
}

int TermDirect3D()
{
    Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return -1;
    }
    OutputLogText(SJIS_TEXT("Direct3D 関連の終了処理を行います\n"));
    // The scene is ended and any pending batch drawn before the pieces, devices and object go, in
    // that order.
    EndDeviceScene3D(state.currentDevice);
    state.frontScreenTarget = 0;
    Device3DState* record = CurrentDevice3D();
    if (record != nullptr && (record->texture != nullptr || record->forceApply != 0)) {
        FlushVertexBatch(state.currentDevice);
        record->textureDirty = 1;
        if (record->texture != nullptr) {
            record->blendStatesDirty = 1;
        }
        record->texture = nullptr;
    }
    DeleteAllSurface3DData();
    ReleaseAllDevices3D();
    ReleaseDirect3DObject();
    OutputLogText(SJIS_TEXT("Direct3D 関連の終了処理は正常に終了しました\n"));
    state.started = 0;
    return 0;
}

// Only after a full start; releases the current device and the object but keeps started and the
// records, which ReacquireDirect3D needs.
int ReleaseDirect3DForRestore()
{
    Direct3DState& state = TheDirect3DState();
    if (state.started != 1) {
        return -1;
    }
    ReleaseDevice3D(state.currentDevice);
    OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトを解放します\n"));
    if (state.direct3D == nullptr) {
        OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトは既に解放されています\n"));
        return 0;
    }
    ReleaseDirect3DObject();
    OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトを解放しました\n"));
    return 0;
}

// The object is queried again and the current record's device rebuilt on the present screen and
// draw-target surfaces.
int ReacquireDirect3D()
{
    Direct3DState& state = TheDirect3DState();
    if (state.started != 1) {
        return 0;
    }
    OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトを取得します\n"));
    if (state.direct3D != nullptr) {
        OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトは既に取得されていますn"));
        return 0;
    }
    state.direct3D = gl::QueryDirect3D(GetDirectDrawObject());
    if (state.direct3D == nullptr) {
        return OutputLogText(SJIS_TEXT("Direct3Dオブジェクトの作成に失敗しました\n"));
    }
    OutputLogText(SJIS_TEXT("Ｄｉｒｅｃｔ３Ｄオブジェクトは正常に取得されました\n"));
    Device3DState& record = state.devices[state.currentDevice];
    record.defaultTarget = GetScreenRenderSurface();
    record.currentTarget = GetDrawTargetSurface();
    Create3DDevice(state.currentDevice);
    return 0;
}

// Besides the check, deletes every texture piece when the object is held.
int IsDirect3DUsable()
{
    if (TheDirect3DState().direct3D == nullptr) {
        return -1;
    }
    DeleteAllSurface3DData();
    return 0;
}

// No checks here: it reads the current record directly, and gives null after the device was
// released.
gl::Device* GetDirect3DDevice()
{
    Direct3DState& state = TheDirect3DState();
    return state.devices[state.currentDevice].device;
}

int DeleteAllSurface3DData()
{
    if (TheDirect3DState().direct3D == nullptr) {
        return -1;
    }
    SlotTable<Surface3DData>& table = Surface3DTable();
    // UsedEnd is read once; each occupied slot is then deleted through its handle.
    const std::uint32_t end = table.UsedEnd();
    for (std::uint32_t slot = 0; slot < end; ++slot) {
        if (table.At(slot) != nullptr) {
            DeleteSurface3DData(table.HandleAt(slot));
        }
    }
    return 0;
}
