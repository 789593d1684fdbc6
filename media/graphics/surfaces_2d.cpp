// 2D surfaces: the pieces through which graphics that are not textures draw.
#include <algorithm>

#include "media/core/log.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_backend.h"
#include "platform/text/sjis_text.h"

SlotTable<Surface2D> g_surface2DTable(HandleKind::Surface2D, kSurface2DSlots);

SlotTable<Surface2D>& Surface2DTable()
{
    return g_surface2DTable;
}

Surface2D* LookupSurface2D(ObjectHandle handle)
{
    return Surface2DTable().Find(handle);
}

ObjectHandle AddSurface2D(int width, int height, std::uint16_t value1, std::uint16_t value2, std::int32_t owner,
                          const Surface2D* shareFrom, std::uint16_t x, std::uint16_t y, const CreationFlags& flags)
{
    if (!GraphicsPathUp()) {
        // Nothing is added while the graphics path is down.
        return OutputLogText(SJIS_TEXT("ＱＶライブラリが初期化されていません\n"));
    }
    SlotTable<Surface2D>& table = Surface2DTable();
    if (table.IsFull()) {
        return OutputLogText(SJIS_TEXT("２Ｄグラフィックの量が許容量を越えました\n"));
    }
    // Sides are kept in 16 bits: a piece wider or taller than that, or of a negative size,
    // cannot be made. A piece sharing another's data may be empty.
    if (width < 0 || height < 0 || width > kMaxGraphicSide || height > kMaxGraphicSide ||
        (shareFrom == nullptr && (width == 0 || height == 0))) {
        return OutputLogText(SJIS_TEXT("メモリの確保に失敗しました in AddSurface2D \n"));
    }
    Surface2D* entry = nullptr;
    const ObjectHandle handle = table.Add(&entry);
    if (handle == -1) {
        return OutputLogText(SJIS_TEXT("メモリの確保に失敗しました in AddSurface2D \n"));
    }
    ObjectHandle data = -1;
    if (shareFrom != nullptr) {
        // A shared piece takes a reference on the other piece's data instead of making new data; a
        // failed reference leaves data at -1 and the slot is freed below.
        data = AddSurfaceDataRef(shareFrom->surfaceData) == -1 ? -1 : shareFrom->surfaceData;
    } else {
        // Fresh data starts with one reference, owned by this piece.
        data = CreateSurfaceData(1, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                 TheDrawState().transparentColour, flags);
    }
    if (data == -1) {
        // The slot taken above is returned, so a failure leaves the table as it was.
        table.Remove(handle);
        return OutputLogText(SJIS_TEXT("メモリの確保に失敗しました in AddSurface2D \n"));
    }
    entry->surfaceData = data;
    entry->value1 = value1;
    entry->value2 = value2;
    // x and y are the piece's position inside its data, 0 for fresh data.
    entry->x = x;
    entry->y = y;
    entry->width = static_cast<std::uint16_t>(width);
    entry->height = static_cast<std::uint16_t>(height);
    entry->owner = owner;
    return handle;
}

int SetSurface2DLostFlag(ObjectHandle handle, std::int32_t* lostFlag)
{
    Surface2D* entry = LookupSurface2D(handle);
    if (entry != nullptr) {
        // The watched flag is cleared when it is set; an unknown handle is ignored and still gives
        // 0.
        entry->lostFlag = lostFlag;
        if (lostFlag != nullptr) {
            *lostFlag = 0;
        }
    }
    return 0;
}

int CreateSurface2DForGraphic(GraphicRecord* graphic)
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    graphic->pieceCount = 1;
    // A graphic made directly gets one piece of its own size at the origin of fresh data.
    graphic->pieces[0] = AddSurface2D(graphic->width, graphic->height, 0, 0, graphic->handle, nullptr, 0, 0, graphic->flags);
    return graphic->pieces[0] == -1 ? -1 : 0;
}

int DeriveSurface2DForGraphic(GraphicRecord* graphic, int x, int y, int width, int height, const GraphicRecord* parent)
{
    // Derivation reuses the parent's first piece and its data; a parent with no pieces or a
    // missing first piece cannot be derived from.
    const Surface2D* parentEntry = parent->pieceCount > 0 ? LookupSurface2D(parent->pieces[0]) : nullptr;
    if (parentEntry == nullptr) {
        return -1;
    }
    // The position is inside the parent's piece, which may itself sit inside shared data.
    const ObjectHandle handle =
        AddSurface2D(width, height, 0, 0, graphic->handle, parentEntry, static_cast<std::uint16_t>(parentEntry->x + x),
                     static_cast<std::uint16_t>(parentEntry->y + y), graphic->flags);
    // The piece handle is stored even on failure, so pieces[0] holds -1 then.
    graphic->pieces[0] = handle;
    if (handle == -1) {
        return -1;
    }
    graphic->pieceCount = 1;
    return 0;
}

int RestoreGraphicSurfaces2D(const GraphicRecord* graphic)
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    int result = 0;
    // The piece count is clamped to 0..kMaxGraphicPieces so a bad count cannot walk past the
    // array.
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        const Surface2D* entry = LookupSurface2D(graphic->pieces[i]);
        if (entry == nullptr) {
            return -1;
        }
        // Results are ORed: one -1 among 0s gives -1; a missing piece ends the walk at once with
        // -1.
        result |= RestoreLostSurfaceData(entry->surfaceData);
    }
    return result;
}

int RestoreAllSurfaces2D()
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    // Screen surfaces are restored before the pieces' data.
    BACKEND_DO(restoreLostScreenSurfaces);
    int result = 0;
    SlotTable<Surface2D>& table = Surface2DTable();
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        if (const Surface2D* entry = table.At(slot)) {
            // Data shared by several pieces is visited once per piece that refers to it.
            result |= RestoreLostSurfaceData(entry->surfaceData);
        }
    }
    return result;
}

int FillGraphicSurfaces2D(const GraphicRecord* graphic, int red, int green, int blue, int alpha)
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    // Pending 3D scenes and batched vertices are sent before the fill, so queued draws reach the
    // surface before its pixels are overwritten.
    if (Direct3DActive()) {
        BACKEND_DO(endCurrentScene3D);
    }
    BACKEND_DO(flushCurrentVertexBatch);
    const int count = std::clamp(graphic->pieceCount, 0, kMaxGraphicPieces);
    for (int i = 0; i < count; ++i) {
        const Surface2D* entry = LookupSurface2D(graphic->pieces[i]);
        if (entry == nullptr) {
            return -1;
        }
        // Each piece's fill result is ignored; only a missing piece makes this return -1.
        FillSurfaceData(entry->surfaceData, red, green, blue, alpha);
    }
    return 0;
}

int DeleteSurface2D(ObjectHandle handle)
{
    Surface2D* entry = LookupSurface2D(handle);
    if (entry == nullptr) {
        return 0;
    }
    // The piece drops its reference; the data is deleted only when no piece still refers to it.
    if (ReleaseSurfaceDataRef(entry->surfaceData) == 0) {
        DeleteSurfaceData(entry->surfaceData);
    }
    Surface2DTable().Remove(handle);
    return 0;
}

int DeleteAllSurfaces2D()
{
    if (!GraphicsPathUp()) {
        return -1;
    }
    SlotTable<Surface2D>& table = Surface2DTable();
    for (std::uint32_t slot = 0; slot < table.UsedEnd(); ++slot) {
        if (table.At(slot) != nullptr) {
            // Each used slot is deleted through its handle, so shared data goes once its last
            // piece is gone.
            DeleteSurface2D(table.HandleAt(slot));
        }
    }
    return 0;
}
