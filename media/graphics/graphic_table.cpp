// Graphic records: creating, deriving, looking up, deleting and restoring graphics.
#include <algorithm>
#include <cstring>
#include <string>

#include "media/core/fatal_exit.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/tracked_memory.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "media/graphics/movies.h"
#include "platform/text/sjis_text.h"

// Holds every graphic record, at most kGraphicSlots at once. Graphic handles are issued by this
// table.
SlotTable<GraphicRecord> g_graphicTable(HandleKind::Graphic, kGraphicSlots);

SlotTable<GraphicRecord>& GraphicTable()
{
    return g_graphicTable;
}

namespace {

// The requested screen depth, 16 while unset.
int RequestedScreenDepth()
{
    // A depth of 0 means none was requested, and 16 is used instead.
    const int depth = ScreenDepth();
    return depth != 0 ? depth : 16;
}

void CopyText(char* destination, std::size_t size, const char* source)
{
    // At most size - 1 bytes are copied and the result is always terminated, so an overlong name
    // is cut short. A null source stores an empty string.
    const std::size_t length = source != nullptr ? std::min(std::strlen(source), size - 1) : 0;
    if (length > 0) {
        std::memcpy(destination, source, length);
    }
    destination[length] = '\0';
}

void RecordSource(GraphicRecord& graphic, const char* fileName, int loadOption)
{
    std::string directory;
    // The current directory at load time is stored with the file name and load option.
    FileGetDir(directory);
    CopyText(graphic.directory, sizeof graphic.directory, directory.c_str());
    CopyText(graphic.fileName, sizeof graphic.fileName, fileName);
    graphic.loadOption = loadOption;
}

// Frees a record that never got its pieces, as a delete does, so that failures do not fill
// the table.
void DropRecord(GraphicHandle handle)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic != nullptr) {
        // The owned buffer is freed first because Remove discards the record holding its pointer.
        FreeTracked(graphic->ownedBuffer);
        GraphicTable().Remove(handle);
    }
}

}  // namespace

GraphicHandle AddGraphicRecord(int width, int height, int textureRequest, GraphicRecord** out, int alpha,
                               int imageOption)
{
    SlotTable<GraphicRecord>& table = GraphicTable();
    // A full table and a failed add both go to FatalErrorExit.
    if (table.IsFull()) {
        FatalErrorExit(SJIS_TEXT("グラフィックの数が許容量を越えました終了します").c_str());
    }
    GraphicRecord* graphic = nullptr;
    const GraphicHandle handle = table.Add(&graphic);
    if (handle == -1) {
        FatalErrorExit(SJIS_TEXT("メモリの確保に失敗しました").c_str());
    }
    const DrawState& state = TheDrawState();
    graphic->handle = handle;
    graphic->width = width;
    graphic->height = height;
    graphic->movie = -1;
    graphic->blendImageRequest = state.blendImageRequest;
    CreationFlags& flags = graphic->flags;
    // A texture is made only when the caller asks for one, texture graphics are on, Direct3D is
    // active and rendering is not software.
    flags.texture = (textureRequest != 0 && state.textureGraphics != 0 && Direct3DActive() && !SoftwareRenderMode()) ? 1 : 0;
    // In drawable mode the graphic can be a draw target, so it gets no alpha channel, alpha test
    // or blend image whatever was requested.
    if (state.drawableGraphicMode == 1) {
        flags.drawValid = 1;
        flags.alphaChannel = 0;
        flags.alphaTest = 0;
        flags.blendImage = 0;
    } else {
        flags.drawValid = 0;
        flags.alphaChannel = alpha != 0 ? 1 : 0;
        flags.alphaTest = static_cast<std::uint8_t>(state.alphaTestDefault);
        flags.blendImage = static_cast<std::uint8_t>(state.blendImageRequest & 0xFF);
    }
    if (flags.texture != 0) {
        int depth = state.requestedColourDepth;
        // With no requested depth, a texture with alpha is 32-bit and any other texture uses the
        // screen depth, 16 while unset.
        if (depth == 0) {
            depth = alpha == 1 ? 32 : RequestedScreenDepth();
        }
        flags.colourBitDepth = static_cast<std::uint8_t>(depth);
        flags.systemMemory = 0;
        // A blend image request overrides the choices above: the texture becomes 32-bit with an
        // alpha channel and is not drawable.
        if (state.blendImageRequest == 1) {
            flags.colourBitDepth = 32;
            flags.alphaChannel = 1;
            flags.alphaTest = 0;
            flags.drawValid = 0;
        }
        flags.imageOption = 0;
    } else {
        int depth = state.requestedColourDepth;
        // Surfaces use the requested depth only when DirectDraw is used.
        if (depth == 0 || !DirectDrawUsed()) {
            depth = RequestedScreenDepth();
        }
        flags.colourBitDepth = static_cast<std::uint8_t>(depth);
        flags.systemMemory = static_cast<std::uint8_t>(state.systemMemoryDefault);
        flags.imageOption = static_cast<std::uint8_t>(imageOption);
    }
    if (out != nullptr) {
        *out = graphic;
    }
    return handle;
}

GraphicHandle CreateGraphic(int width, int height, int textureRequest, int alpha, int imageOption)
{
    // Sides are kept in 16 bits further down: larger or negative ones cannot be made.
    if (width <= 0 || height <= 0 || width > kMaxGraphicSide || height > kMaxGraphicSide) {
        return OutputLogText(SJIS_TEXT("グラフィックの作成に失敗しました\n"));
    }
    GraphicRecord* graphic = nullptr;
    const GraphicHandle handle = AddGraphicRecord(width, height, textureRequest, &graphic, alpha, imageOption);
    // Texture graphics are split into textures by the back end; others get 2D surfaces. On failure
    // the record is dropped so it does not hold a slot.
    const int made = graphic->flags.texture != 0 ? BACKEND_DRAW(divideImageToTextures, graphic)
                                                 : CreateSurface2DForGraphic(graphic);
    if (made != 0) {
        DropRecord(handle);
        return OutputLogText(SJIS_TEXT("グラフィックの作成に失敗しました\n"));
    }
    return handle;
}

GraphicHandle CreateBlankGraphicImpl(int width, int height, int noTexture)
{
    // The noTexture flag is inverted into the texture request, and the alpha setting follows the
    // draw state's default.
    return CreateGraphic(width, height, noTexture == 0 ? 1 : 0, TheDrawState().defaultAlpha, 0);
}

GraphicHandle DeriveGraphicImpl(int x, int y, int width, int height, GraphicHandle parentHandle)
{
    GraphicRecord* parent = LookupGraphic(parentHandle);
    if (parent == nullptr) {
        return -1;
    }
    // The corner must lie inside the parent and the size must not be negative; a size of 0
    // is a valid graphic that draws nothing.
    if (x < 0 || y < 0 || x >= parent->width || y >= parent->height || width < 0 || height < 0) {
        return -1;
    }
    // The size is clipped to what remains of the parent: a parent width of 100, x of 80 and width
    // of 50 give a width of 20.
    width = std::min(width, parent->width - x);
    height = std::min(height, parent->height - y);
    GraphicRecord* graphic = nullptr;
    const GraphicHandle handle =
        AddGraphicRecord(width, height, parent->flags.texture, &graphic, parent->flags.alphaChannel, parent->flags.imageOption);
    graphic->movie = parent->movie;
    std::memcpy(graphic->fileName, parent->fileName, sizeof graphic->fileName);
    std::memcpy(graphic->directory, parent->directory, sizeof graphic->directory);
    // The parent's flags replace those AddGraphicRecord just computed, so a derived graphic
    // matches its parent even if the draw state changed since.
    graphic->flags = parent->flags;
    graphic->loadOption = parent->loadOption;
    // Offsets add up along chains: a child at x 5 of a graphic already 10 into its own parent sits
    // 15 into the root.
    graphic->xInParent = parent->xInParent + x;
    graphic->yInParent = parent->yInParent + y;
    // The parent's texture flag picks the route, so the child is built the same way as the
    // parent's data.
    const int made = parent->flags.texture != 0 ? BACKEND_DRAW(deriveSurface3DData, graphic, x, y, width, height, parent)
                                                : DeriveSurface2DForGraphic(graphic, x, y, width, height, parent);
    if (made != 0) {
        DropRecord(handle);
        return OutputLogText(SJIS_TEXT("グラフィックの派生に失敗しました終了します"));
    }
    return handle;
}

int GetGraphicCountImpl()
{
    return static_cast<int>(GraphicTable().Count());
}

int QueryGraphicSizeImpl(GraphicHandle handle, int* width, int* height)
{
    int w = 0, h = 0;
    // The handles -4 and -2 are the front and back screen, whose size is the screen size.
    if (handle == -4 || handle == -2) {
        ScreenSize(&w, &h);
    } else {
        const GraphicRecord* graphic = LookupGraphic(handle);
        if (graphic == nullptr) {
            return -1;
        }
        w = graphic->width;
        h = graphic->height;
    }
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    return 0;
}

int SetGraphicLostFlagPointer(GraphicHandle handle, std::int32_t* flag)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    // Each graphic holds one flag pointer: registering replaces any earlier one, and a new flag
    // starts at 0.
    graphic->lostFlagPointer = flag;
    if (flag != nullptr) {
        *flag = 0;
    }
    return 0;
}

int DeleteGraphicImpl(GraphicHandle handle, int log)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    CloseGraphicMovie(handle);
    // Texture data is freed through the back end. Surfaces go through the back end's hook when it
    // has one, else piece by piece, with the count clamped to the pieces array.
    if (graphic->flags.texture != 0) {
        BACKEND_DO(deleteGraphicTextures, graphic);
    } else if (Backend().deleteGraphicSurfaces != nullptr) {
        Backend().deleteGraphicSurfaces(graphic);
    } else {
        for (int i = 0; i < std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces); ++i) {
            DeleteSurface2D(graphic->pieces[i]);
        }
    }
    if (log != 0) {
        AddLogFormat(SJIS_TEXT("グラフィック %s の削除").c_str(), graphic->fileName);
    }
    DrawState& state = TheDrawState();
    // The back end's target must not stay on the freed pixels: draws fail until a new target
    // is set.
    if (state.drawTarget == handle) {
        BACKEND_DO(setDrawTargetDD, -1, handle);
    }
    FreeTracked(graphic->ownedBuffer);
    // The flag pointer is read before Remove frees the record and set only afterwards, so an owner
    // that sees 1 finds the handle already invalid.
    std::int32_t* lostFlag = graphic->lostFlagPointer;
    GraphicTable().Remove(handle);
    if (lostFlag != nullptr) {
        *lostFlag = 1;
    }
    return 0;
}

int DeleteAllGraphicsImpl(int log)
{
    // Before the library has started, nothing is deleted.
    if (TheDrawState().started == 0) {
        return 0;
    }
    SlotTable<GraphicRecord>& table = GraphicTable();
    // Slots are scanned up to the highest one in use, and empty slots are skipped.
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        if (table.At(slot) != nullptr) {
            DeleteGraphicImpl(table.HandleAt(slot), log);
        }
    }
    return 0;
}

int BltImageToGraphic(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                      const char* fileName, int loadOption, GraphicHandle handle)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    // The source is recorded before the pixels are copied, whatever the copy returns.
    RecordSource(*graphic, fileName, loadOption);
    if (graphic->flags.texture != 0) {
        return BACKEND_DRAW(bltImageToGraphicTextures, image, alpha, source, x, y, graphic);
    }
    return BACKEND_DRAW(bltImageToGraphicSurfaces, image, alpha, source, x, y, graphic);
}

int LoadImageToGraphic(const char* fileName, const GraphImage* image, const GraphImage* alpha, int x, int y,
                       GraphicHandle handle, int loadOption)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    RecordSource(*graphic, fileName, loadOption);
    // A load also sets the graphic's position in its parent to the load position.
    graphic->xInParent = x;
    graphic->yInParent = y;
    if (graphic->flags.texture != 0) {
        return BACKEND_DRAW(loadImageToGraphicTextures, image, alpha, x, y, graphic);
    }
    return BACKEND_DRAW(loadImageToGraphicSurfaces, image, alpha, x, y, graphic);
}

int FillGraphic(GraphicHandle handle, int red, int green, int blue, int alpha)
{
    GraphicRecord* graphic = LookupGraphic(handle);
    if (graphic == nullptr) {
        return -1;
    }
    if (graphic->flags.texture != 0) {
        return BACKEND_DRAW(fillGraphicTextures, graphic, red, green, blue, alpha);
    }
    return FillGraphicSurfaces2D(graphic, red, green, blue, alpha);
}

int RestoreLostSurfaces()
{
    if (TheDrawState().started == 0) {
        return 0;
    }
    // Screen surfaces are restored before any graphic.
    BACKEND_DO(restoreLostScreenSurfaces);
    SlotTable<GraphicRecord>& table = GraphicTable();
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        GraphicRecord* graphic = table.At(slot);
        if (graphic == nullptr) {
            continue;
        }
        // Each graphic is restored by the route that matches its texture flag.
        if (graphic->flags.texture != 0) {
            BACKEND_DO(restoreLostGraphicTextures, graphic);
        } else {
            RestoreGraphicSurfaces2D(graphic);
        }
    }
    return 0;
}

int CheckBlendGraphicSize(const GraphicRecord* graphic)
{
    const GraphicRecord* blend = LookupGraphic(TheDrawState().blendGraphic);
    // The check fails when either graphic is missing or the sizes differ on either side.
    if (blend == nullptr || graphic == nullptr || blend->width != graphic->width || blend->height != graphic->height) {
        return -1;
    }
    return 0;
}

void MarkAllGraphicsLost()
{
    SlotTable<GraphicRecord>& table = GraphicTable();
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        if (GraphicRecord* graphic = table.At(slot)) {
            // Only each record's own lost field is set; flags registered through
            // SetGraphicLostFlagPointer are left untouched.
            graphic->lost = 1;
        }
    }
}
