// Surface data: the image bodies that graphics and their derived graphics share.
#include <algorithm>

#include "media/core/log.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/image/pixel_format.h"
#include "platform/text/sjis_text.h"

SlotTable<SurfaceData> g_surfaceDataTable(HandleKind::SurfaceData, kSurfaceDataSlots);

SlotTable<SurfaceData>& SurfaceDataTable()
{
    return g_surfaceDataTable;
}

SurfaceData* LookupSurfaceData(ObjectHandle handle)
{
    return SurfaceDataTable().Find(handle);
}

namespace {

// The software image of a surface data that has none yet.
int CreateSoftwareBody(SurfaceData& data)
{
    // A blend image gets a single 8-bit layout with no colour key and format code 10.
    if (data.flags.blendImage != 0) {
        if (SetupMemImg(&data.image, data.width, data.height, -1, 0, kLayoutSingle8, 0, 0, 0) != 0) {
            return OutputLogText(SJIS_TEXT("メモリイメージの作成に失敗しました\n"));
        }
        data.formatCode = 10;
        return 0;
    }
    const std::int32_t layout = data.flags.colourBitDepth == 16 ? kLayoutRgb565 : kLayoutXrgb8888;
    const int alpha = data.flags.alphaChannel != 0 ? 1 : 0;
    // 0xFFFF is the key when imageOption is 1; otherwise the draw state's transparent colour is
    // packed at full alpha into the chosen layout.
    std::uint32_t key = 0xFFFF;
    if (data.flags.imageOption != 1) {
        const PixelFormat* format = GetCachedPixelFormat(static_cast<std::uint32_t>(layout), alpha, 0);
        const std::uint32_t colour = TheDrawState().transparentColour;
        key = PackColourToPixel(format, static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                static_cast<std::uint8_t>(colour), 255);
    }
    if (SetupMemImg(&data.image, data.width, data.height, -1, key, layout, data.flags.imageOption == 1 ? 1 : 0, alpha,
                    1) != 0) {
        return OutputLogText(SJIS_TEXT("メモリイメージの作成に失敗しました\n"));
    }
    // Codes are 10 or 11 for RGB565 and 12 or 13 for XRGB8888, plus one with alpha: a 16-bit body
    // with an alpha channel gets 11.
    data.formatCode = (layout == kLayoutRgb565 ? 10 : 12) + alpha;
    return 0;
}

}  // namespace

int CreateSurfaceDataObjects(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    // A body that already has a surface or a set-up memory image is left as it is, so repeated
    // calls create nothing twice.
    if (data->surface != nullptr || data->image.magic == kMemImgMagic) {
        return 0;
    }
    int result = 0;
    if (data->flags.texture != 0) {
        result = BACKEND_DRAW(createSurfaceObject, data);
        if (result != 0) {
            OutputLogText(SJIS_TEXT("テクスチャサーフェスの作成に失敗しました\n"));
            AddLogFormat("DrawValid:%d  AlphaChFlag%d  AlphaTestFlag:%d  ColorBitDepth:%d", data->flags.drawValid,
                         data->flags.alphaChannel, data->flags.alphaTest, data->flags.colourBitDepth);
        }
    } else if (data->softwareImage != 0) {
        result = CreateSoftwareBody(*data);
    } else {
        // The plain DirectDraw road always marks the body drawable, even when its create fails.
        data->formatCode = 9;
        result = BACKEND_DRAW(createSurfaceObject, data);
        if (result != 0) {
            OutputLogText(SJIS_TEXT("標準サーフェスの作成に失敗しました\n"));
        }
        data->flags.drawValid = 1;
    }
    // The Z buffer follows the body so it can take the body's size and road; its failure also
    // undoes the body.
    if (result == 0 && SetSurfaceDataZBuffer(handle, data->zBuffer) != 0) {
        result = -1;
    }
    if (result != 0) {
        // Partial objects are released but the table slot stays, so the caller decides whether to
        // remove it.
        ReleaseSurfaceDataObjects(handle);
        return -1;
    }
    return 0;
}

ObjectHandle CreateSurfaceData(int referenceCount, std::uint16_t width, std::uint16_t height,
                               std::uint32_t transparentColour, const CreationFlags& flags)
{
    SlotTable<SurfaceData>& table = SurfaceDataTable();
    if (table.IsFull()) {
        return OutputLogText(SJIS_TEXT("サーフェスのデータ数が許容量を越えました。\n"));
    }
    SurfaceData* data = nullptr;
    const ObjectHandle handle = table.Add(&data);
    if (handle == -1) {
        return OutputLogText(SJIS_TEXT("サーフェス用データを保存するメモリ領域の確保に失敗しました\n"));
    }
    // The passed flags are copied and then adjusted. Textures never use system memory and drop
    // alpha testing when drawable or alpha-channelled; other bodies are always drawable, never
    // alpha-tested, and go to system memory when they carry alpha or blend data.
    data->flags = flags;
    data->width = width;
    data->height = height;
    data->transparentColour = transparentColour;
    data->refCount = referenceCount;
    if (data->flags.texture != 0) {
        data->flags.systemMemory = 0;
        if (data->flags.drawValid != 0 || data->flags.alphaChannel != 0) {
            data->flags.alphaTest = 0;
        }
    } else {
        if (data->flags.alphaChannel != 0 || data->flags.blendImage != 0) {
            data->flags.systemMemory = 1;
        }
        data->flags.drawValid = 1;
        data->flags.alphaTest = 0;
    }
    // A software image is used for system-memory bodies, and for every body while software
    // rendering runs at a screen depth other than 8.
    data->softwareImage = (data->flags.systemMemory != 0 || (SoftwareRenderMode() && ScreenDepth() != 8)) ? 1 : 0;
    if (CreateSurfaceDataObjects(handle) != 0) {
        // On failure the slot is freed so a failed create leaves no record behind.
        table.Remove(handle);
        return -1;
    }
    ApplySurfaceColourKey(handle);
    return handle;
}

int ReleaseSurfaceDataObjects(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    // Back-end objects are released together and both pointers cleared; memory images are released
    // separately, so one call covers both roads.
    if (data->surface != nullptr || data->zSurface != nullptr) {
        BACKEND_DO(releaseSurfaceObject, data);
        data->surface = nullptr;
        data->zSurface = nullptr;
    }
    ReleaseMemImg(&data->image);
    ReleaseMemImg(&data->zImage);
    // Lock state is reset so a later lock on the recreated body starts fresh.
    data->lockDepth = 0;
    data->lockPixels = nullptr;
    return 0;
}

int DeleteSurfaceData(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    ReleaseSurfaceDataObjects(handle);
    // The owner's lost flag is raised before removal, so whoever watches it sees the body gone.
    if (data->ownerLostFlag != nullptr) {
        *data->ownerLostFlag = 1;
    }
    SurfaceDataTable().Remove(handle);
    return 0;
}

int AddSurfaceDataRef(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    // Both ref functions return the new count, or -1 for an unknown handle; DeleteSurface2D
    // deletes the data when the release returns 0.
    return data == nullptr ? -1 : ++data->refCount;
}

int ReleaseSurfaceDataRef(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    return data == nullptr ? -1 : --data->refCount;
}

int SetSurfaceDataZBuffer(ObjectHandle handle, int on)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    const bool has = data->zSurface != nullptr || data->zImage.magic == kMemImgMagic;
    // Asking for the state already present only records the request, even on a body that is not
    // drawable.
    if (has == (on == 1)) {
        data->zBuffer = on;
        return 0;
    }
    // A change is refused on bodies that are not drawable, and zBuffer is then left unchanged.
    if (data->flags.drawValid == 0) {
        return -1;
    }
    data->zBuffer = on;
    if (on != 1) {
        ReleaseMemImg(&data->zImage);
        if (data->zSurface != nullptr) {
            data->zSurface = nullptr;
        }
        return 0;
    }
    if (data->softwareImage != 0) {
        // Software bodies get a 16-bit depth image of the body's size.
        return SetupMemImg(&data->zImage, data->width, data->height, -1, 0, kLayoutDepth16, 0, 0, 0) == 0 ? 0 : -1;
    }
    // Z surfaces of DirectDraw bodies belong to the DirectDraw back end.
    return OutputLogText(SJIS_TEXT("Ｚバッファの作成に失敗しました"));
}

int ApplySurfaceColourKey(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    // Software images carry their transparent value themselves; surfaces get their key from
    // the back end that made them.
    return 0;
}

int RestoreLostSurfaceData(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr || data->surface == nullptr || Backend().restoreLostSurface == nullptr) {
        return 0;
    }
    // Only a back-end result of 1 is reported as failure (-1); missing data, surface or hook count
    // as nothing to restore.
    return Backend().restoreLostSurface(data) == 1 ? -1 : 0;
}

int LockSurfaceData(ObjectHandle handle, std::int32_t* pitch, std::uint8_t** pixels, int /*writeOnly*/,
                    const Rect* rect, const PixelFormat** format)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    // The format is reported even when the lock fails: the body's own format for software images,
    // else the cached screen format.
    if (format != nullptr) {
        *format = data->softwareImage != 0 && data->image.format != nullptr
                      ? data->image.format
                      : GetCachedPixelFormat(ScreenDepth() == 16 ? kFormatRgb565 : kFormatXrgb8888, 0, 0);
    }
    // A nested lock returns the address of the first lock with -2 and deepens the count; each lock
    // needs its own UnlockSurfaceData.
    if (data->lockDepth > 0) {
        *pitch = data->lockPitch;
        *pixels = data->lockPixels;
        ++data->lockDepth;
        return -2;
    }
    if (data->softwareImage == 0 || !MemImgHasPixels(&data->image)) {
        return OutputLogText(SJIS_TEXT("グラフィックのロックに失敗しました"));
    }
    std::int64_t left = 0, top = 0;
    if (rect != nullptr) {
        // Only left and top are used and each is clamped to the image: left -5 becomes 0, left 900
        // on a 640-wide image becomes 640.
        left = std::max<std::int64_t>(0, std::min<std::int64_t>(rect->left, data->image.width));
        top = std::max<std::int64_t>(0, std::min<std::int64_t>(rect->top, data->image.height));
    }
    data->lockPitch = data->image.pitch;
    data->lockPixels = MemImgPixelAddress(data->image, left, top);
    data->lockDepth = 1;
    *pitch = data->lockPitch;
    *pixels = data->lockPixels;
    return 0;
}

int UnlockSurfaceData(ObjectHandle handle)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr || data->lockDepth <= 0) {
        return -1;
    }
    // Pixels are dropped only when the outermost lock ends.
    if (--data->lockDepth == 0) {
        data->lockPixels = nullptr;
    }
    return 0;
}

int FillSurfaceData(ObjectHandle handle, int red, int green, int blue, int alpha)
{
    SurfaceData* data = LookupSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    if (data->softwareImage != 0 && MemImgHasPixels(&data->image)) {
        // An 8-bit image takes red's low byte as the palette index, and green, blue and alpha are
        // ignored.
        const std::uint32_t value = data->image.format->depth == 8
                                        ? static_cast<std::uint32_t>(red & 0xFF)
                                        : PackColourToPixel(data->image.format, static_cast<std::uint8_t>(red),
                                                            static_cast<std::uint8_t>(green),
                                                            static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(alpha));
        FillMemImgRect(&data->image, nullptr, value);
        return 0;
    }
    // Bodies without software pixels are filled by the back end.
    return BACKEND_DRAW(fillSurfaceObject, data, red, green, blue, alpha);
}
