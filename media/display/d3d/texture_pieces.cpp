// Cutting texture graphics into pieces, deriving pieces and deleting them.
#include "media/display/d3d/texture_pieces.h"

#include <algorithm>

#include "media/core/log.h"
#include "media/display/core/display_state.h"
#include "media/display/core/graphics_core_link.h"
#include "media/display/d3d/direct3d_start.h"
#include "platform/gl3d/d3d_types.h"
#include "platform/text/sjis_text.h"

namespace {

// Filled by InstallSurfaceDataOps. Each use in these files checks the member it calls for null
// first.
SurfaceDataOps g_ops;

// 1 for a corner on or above the line from the graphic's bottom-left to its top-right corner.
std::uint8_t DiagonalFlag(float cx, float cy, int graphicWidth, int graphicHeight)
{
    // A zero or negative width gives 0, which avoids dividing by zero.
    if (graphicWidth <= 0) {
        return 0;
    }
    const double h = graphicHeight;
    // Example: a 100×50 graphic and corner (40, 20) give 50 - 40 × 0.5 = 30 ≥ 20, so 1.
    return h - static_cast<double>(cx) * (h / graphicWidth) >= static_cast<double>(cy) ? 1 : 0;
}

void SetDiagonalFlags(Surface3DData& piece, int graphicWidth, int graphicHeight)
{
    // The corner order is top-left, top-right, bottom-left, bottom-right, the same order
    // AddSurface3DData uses for the vertex corners.
    const float xs[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float ys[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        const float cx = static_cast<float>(piece.x) + xs[i] * piece.width;
        const float cy = static_cast<float>(piece.y) + ys[i] * piece.height;
        piece.diagonal[i] = DiagonalFlag(cx, cy, graphicWidth, graphicHeight);
    }
}

}  // namespace

void InstallSurfaceDataOps(const SurfaceDataOps& ops)
{
    // Replaces the whole set; members left null switch their steps off.
    g_ops = ops;
}

const SurfaceDataOps& ActiveSurfaceDataOps()
{
    return g_ops;
}

Surface3DData* LookupSurface3DData(ObjectHandle handle)
{
    return Surface3DTable().Find(handle);
}

// Fails with whatever OutputLogText returns when Direct3D is missing or the table is full. With a
// parent, the piece shares the parent's surface data and the parent's texture and source offsets
// are added. Without one, new texture surface data of textureWidth × textureHeight is created with
// the draw state's transparent colour; a null request gives -1.
ObjectHandle AddSurface3DData(int textureWidth, int textureHeight, int x, int y, int width, int height, int sourceX,
                              int sourceY, std::uint32_t owner, const Surface3DData* parent, int textureX,
                              int textureY, const CreationFlags* request)
{
    if (TheDirect3DState().direct3D == nullptr) {
        return OutputLogText(SJIS_TEXT("３Ｄグラフィックエンジンが初期化されていません\n"));
    }
    SlotTable<Surface3DData>& table = Surface3DTable();
    if (table.IsFull()) {
        return OutputLogText(SJIS_TEXT("３Ｄグラフィックの数が許容量を越えました。\n"));
    }
    ObjectHandle surfaceData = -1;
    if (parent != nullptr) {
        // The shared surface data's reference is taken before the piece exists; a missing addRef
        // or a negative result gives -1.
        if (g_ops.addRef == nullptr || g_ops.addRef(parent->surfaceData) < 0) {
            return -1;
        }
        surfaceData = parent->surfaceData;
    } else {
        const DrawState& draw = DrawStateFor3D();
        surfaceData = g_ops.createTextureSurfaceData != nullptr && request != nullptr
                          ? g_ops.createTextureSurfaceData(textureWidth, textureHeight, draw.transparentColour, *request)
                          : -1;
        if (surfaceData == -1) {
            return -1;
        }
    }
    Surface3DData* piece = nullptr;
    const ObjectHandle handle = table.Add(&piece);
    // The table is full after all: the reference just taken is released, or the surface data just
    // created is deleted, before logging.
    if (handle == -1) {
        if (parent != nullptr && g_ops.releaseRef != nullptr) {
            g_ops.releaseRef(surfaceData);
        } else if (g_ops.deleteSurfaceData != nullptr) {
            g_ops.deleteSurfaceData(surfaceData);
        }
        return OutputLogText(SJIS_TEXT("メモリの確保に失敗しました in AddSurface3DData \n"));
    }
    // Stored as 16-bit values, so numbers outside 0..65535 wrap.
    piece->x = static_cast<std::uint16_t>(x);
    piece->y = static_cast<std::uint16_t>(y);
    piece->width = static_cast<std::uint16_t>(width);
    piece->height = static_cast<std::uint16_t>(height);
    piece->textureX = static_cast<std::uint16_t>(textureX + (parent != nullptr ? parent->textureX : 0));
    piece->textureY = static_cast<std::uint16_t>(textureY + (parent != nullptr ? parent->textureY : 0));
    piece->sourceX = static_cast<std::uint16_t>(sourceX + (parent != nullptr ? parent->sourceX : 0));
    piece->sourceY = static_cast<std::uint16_t>(sourceY + (parent != nullptr ? parent->sourceY : 0));
    piece->owner = owner;
    piece->surfaceData = surfaceData;
    // The corners from the texture surface's own size.
    const SurfaceData* data = LinkedSurfaceData(surfaceData);
    // Inverse texture sizes; with no data or a zero size they are 0, so every UV becomes 0.
    const float invW = data != nullptr && data->width != 0 ? 1.0f / static_cast<float>(data->width) : 0.0f;
    const float invH = data != nullptr && data->height != 0 ? 1.0f / static_cast<float>(data->height) : 0.0f;
    // Example: texture width 256, textureX 0, piece width 200 gives u from 0 to 0.78125.
    const float left = static_cast<float>(piece->textureX) * invW;
    const float right = static_cast<float>(piece->textureX + piece->width) * invW;
    const float top = static_cast<float>(piece->textureY) * invH;
    const float bottom = static_cast<float>(piece->textureY + piece->height) * invH;
    const float px[4] = {0, 1, 0, 1};
    const float py[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        TexturedVertex& corner = piece->corners[i];
        // Each vertex sits at the piece's place in the graphic, with z 0, rhw 1 and opaque white
        // colour.
        corner.x = static_cast<float>(piece->x) + px[i] * piece->width;
        corner.y = static_cast<float>(piece->y) + py[i] * piece->height;
        corner.z = 0.0f;
        corner.rhw = 1.0f;
        corner.colour = 0xFFFFFFFFu;
        corner.u = px[i] != 0 ? right : left;
        corner.v = py[i] != 0 ? bottom : top;
    }
    return handle;
}

int DeleteSurface3DData(ObjectHandle handle)
{
    Surface3DData* piece = Surface3DTable().Find(handle);
    if (piece == nullptr) {
        return -1;
    }
    // A release that returns 0 is taken as the last reference, and only then is the surface data
    // deleted.
    if (g_ops.releaseRef != nullptr && g_ops.releaseRef(piece->surfaceData) == 0 && g_ops.deleteSurfaceData != nullptr) {
        g_ops.deleteSurfaceData(piece->surfaceData);
    }
    // Sets the holder's flag to 1 so it can tell that the piece is gone.
    if (piece->lostFlag != nullptr) {
        *piece->lostFlag = 1;
    }
    Surface3DTable().Remove(handle);
    return 0;
}

// The graphic must not be null. pieceCount is left as it was, and handles that are already gone
// return -1 from DeleteSurface3DData without stopping the loop.
int DeleteGraphicTextures(GraphicRecord* graphic)
{
    if (TheDirect3DState().direct3D == nullptr) {
        return -1;
    }
    for (int i = 0; i < graphic->pieceCount && i < kMaxGraphicPieces; ++i) {
        DeleteSurface3DData(graphic->pieces[i]);
    }
    return 0;
}

int SplitLengthToTextureSizes(int length, std::vector<int>& sizes, int flag)
{
    sizes.clear();
    const Direct3DState& state = TheDirect3DState();
    const int minSide = static_cast<int>(state.minTextureSize);
    const int maxSide = static_cast<int>(state.maxTextureSize);
    const int m = std::max(minSide, 32);
    // A short length gets one tile, halved from m while the half still covers it, but never below
    // minSide. Example: minSide 8, length 10 gives 32 then 16; 8 would not cover it.
    if (length <= m) {
        int s = m;
        while (s > minSide && s / 2 >= length) {
            s /= 2;
        }
        sizes.push_back(s);
        return 1;
    }
    int screenWidth = 0;
    int screenHeight = 0;
    GetScreenResolution(&screenWidth, &screenHeight);
    int largest = maxSide;
    // Unless flag is 1 or the screen is wider than maxSide, the largest tile is the first power of
    // two from 8 upward that reaches the screen width. Example: 800 gives 1024.
    if (flag != 1 && screenWidth <= maxSide) {
        largest = 8;
        while (largest < screenWidth) {
            largest *= 2;
        }
    }
    int s = largest;
    // Halves until the tile fits within the length, stopping early once it reaches m. Example:
    // largest 1024, length 300 gives 256.
    while (s > length) {
        s /= 2;
        if (s <= m) {
            break;
        }
    }
    // One tile is enough when double the size still fits within largest and either flag is 1 or
    // the length is below the screen width. Example: 300 gives 2 × 256 = 512.
    if (2 * s <= largest && (flag == 1 || length < screenWidth)) {
        sizes.push_back(s < length ? 2 * s : s);
        return 1;
    }
    // Otherwise the length is covered by a run of tiles. Example: largest 1024, length 1300 gives
    // 1024, then 256 for the 276 left, then 32 for the 20 left.
    int remaining = length;
    for (;;) {
        sizes.push_back(s);
        remaining -= s;
        if (remaining <= 0) {
            break;
        }
        // A remainder above three quarters of the tile is covered by doubling the tile just added
        // instead of adding smaller ones.
        if (remaining > 3 * s / 4 && s < largest) {
            sizes.back() = 2 * s;
            break;
        }
        // The next tile is the largest halving that does not exceed the remainder, but never below
        // m.
        while (remaining < s && s > m) {
            s /= 2;
        }
    }
    const std::size_t n = sizes.size();
    // Two equal trailing tiles merge into one of double size when it fits within largest. Example:
    // 512, 256, 256 becomes 512, 512.
    if (n >= 2 && sizes[n - 1] == sizes[n - 2] && 2 * sizes[n - 1] <= largest) {
        sizes.pop_back();
        sizes.back() *= 2;
    }
    return static_cast<int>(sizes.size());
}

int DivideImageToTextures(GraphicRecord* graphic, int singleTexture)
{
    const Direct3DState& state = TheDirect3DState();
    if (state.direct3D == nullptr) {
        return -1;
    }
    // A drawable graphic or a singleTexture request switches the splitting to flag 1.
    const int flag = (graphic->flags.drawValid | singleTexture) != 0 ? 1 : 0;
    std::vector<int> widths;
    std::vector<int> heights;
    SplitLengthToTextureSizes(graphic->width, widths, flag);
    SplitLengthToTextureSizes(graphic->height, heights, flag);
    struct Cut {
        int x, y, width, height;
    };
    std::vector<Cut> cuts;
    auto tooMany = [](std::size_t count) {
        if (count > static_cast<std::size_t>(kMaxGraphicPieces)) {
            AddLogFormat(SJIS_TEXT("エラー：画像の分割数が最大数の %d を超えました").c_str(), kMaxGraphicPieces);
            return true;
        }
        return false;
    };
    if (tooMany(widths.size() * heights.size())) {
        return -1;
    }
    // Cuts are laid out row by row, with x running over the widths inside each row of heights.
    int y = 0;
    for (int h : heights) {
        int x = 0;
        for (int w : widths) {
            cuts.push_back(Cut{x, y, w, h});
            x += w;
        }
        y += h;
    }
    // On square-only devices, each non-square cut shrinks to a square of its shorter side, and the
    // rest of its longer side is appended as further squares. Example: 256×64 gives four 64×64
    // squares at x, x + 64, x + 128, x + 192. The count is taken first, so appended squares are
    // not split again.
    if ((state.chosenDevice.textureCaps & platform::gl3d::kTextureCapsSquareOnly) != 0) {
        const std::size_t count = cuts.size();
        for (std::size_t i = 0; i < count; ++i) {
            Cut& cut = cuts[i];
            if (cut.width < cut.height) {
                const Cut tall = cut;
                cut.height = tall.width;
                for (int k = 1; k < tall.height / tall.width; ++k) {
                    cuts.push_back(Cut{tall.x, tall.y + k * tall.width, tall.width, tall.width});
                }
            } else if (cut.width > cut.height) {
                const Cut wide = cut;
                cut.width = wide.height;
                for (int k = 1; k < wide.width / wide.height; ++k) {
                    cuts.push_back(Cut{wide.x + k * wide.height, wide.y, wide.height, wide.height});
                }
            }
        }
        // The square split can pass the piece list's 64 entries: checked again.
        if (tooMany(cuts.size())) {
            return -1;
        }
    }
    // pieceCount is reset to 0 before any piece is created.
    graphic->pieceCount = 0;
    for (const Cut& cut : cuts) {
        // The texture has the cut's full size, but the piece is clipped to the graphic's edge.
        // Example: graphic width 300 and a cut at x 256, 64 wide give a piece 44 wide. The
        // graphic's flags are the creation request.
        const ObjectHandle handle =
            AddSurface3DData(cut.width, cut.height, cut.x, cut.y, std::min(cut.width, graphic->width - cut.x),
                             std::min(cut.height, graphic->height - cut.y), cut.x, cut.y,
                             static_cast<std::uint32_t>(graphic->handle), nullptr, 0, 0, &graphic->flags);
        if (handle == -1) {
            // The pieces made so far stay counted, so the graphic's deletion frees them.
            return -1;
        }
        graphic->pieces[graphic->pieceCount++] = handle;
        // The diagonal flags use the whole graphic's size.
        SetDiagonalFlags(*LookupSurface3DData(handle), graphic->width, graphic->height);
    }
    return 0;
}

int DeriveSurface3DData(GraphicRecord* graphic, int x, int y, int width, int height, const GraphicRecord* parent)
{
    // The derived graphic's piece list is rebuilt from empty; every added piece shares its parent
    // piece's surface data.
    graphic->pieceCount = 0;
    auto add = [&](int nx, int ny, int w, int h, int sx, int sy, const Surface3DData* from, int ox, int oy) {
        const ObjectHandle handle = AddSurface3DData(0, 0, nx, ny, w, h, sx, sy, static_cast<std::uint32_t>(graphic->handle),
                                                     from, ox, oy, nullptr);
        if (handle == -1) {
            return false;
        }
        graphic->pieces[graphic->pieceCount++] = handle;
        SetDiagonalFlags(*LookupSurface3DData(handle), graphic->width, graphic->height);
        return true;
    };
    // A single-piece parent gives one piece covering the whole rectangle, offset by (x, y) into
    // the parent piece's texture and source.
    if (parent->pieceCount == 1) {
        const Surface3DData* only = LookupSurface3DData(parent->pieces[0]);
        return only != nullptr && add(0, 0, width, height, x, y, only, x, y) ? 0 : -1;
    }
    bool failed = false;
    // Pieces are visited only up to kMaxGraphicPieces, and the loop stops once an add has failed.
    for (int i = 0; i < parent->pieceCount && i < kMaxGraphicPieces && !failed; ++i) {
        const Surface3DData* piece = LookupSurface3DData(parent->pieces[i]);
        if (piece == nullptr) {
            failed = true;
            break;
        }
        // One side of the overlap: new position, offset into the piece, source position, size.
        auto cut = [](int p, int size, int start, int length, int& at, int& offset, int& source, int& extent) {
            // The piece starts inside the range: it lands at its distance from the range start.
            // Example: range 100 to 300, piece at 128, 256 wide gives at 28, offset 0, extent
            // min(256, 172) = 172.
            if (p >= start && p < start + length) {
                at = p - start;
                offset = 0;
                source = p;
                extent = std::min(size, start + length - p);
                return true;
            }
            // The piece starts before the range but reaches into it: it lands at 0, and the part
            // before the range is skipped. Example: range 100 to 300, piece at 64, 64 wide gives
            // offset 36, extent 28.
            if (p < start && p + size > start) {
                at = 0;
                offset = start - p;
                source = start;
                extent = std::min(length, p + size - start);
                return true;
            }
            return false;
        };
        int nx = 0, ox = 0, sx = 0, w = 0;
        int ny = 0, oy = 0, sy = 0, h = 0;
        // A piece that overlaps the rectangle on only one axis, or on neither, adds nothing.
        if (!cut(piece->x, piece->width, x, width, nx, ox, sx, w) ||
            !cut(piece->y, piece->height, y, height, ny, oy, sy, h) || w <= 0 || h <= 0) {
            continue;
        }
        failed = !add(nx, ny, w, h, sx, sy, piece, ox, oy);
    }
    if (!failed) {
        return 0;
    }
    // Only the pieces this derivation made: later entries may name other graphics' pieces.
    for (int i = 0; i < graphic->pieceCount; ++i) {
        DeleteSurface3DData(graphic->pieces[i]);
    }
    // Resetting the count leaves the graphic with no pieces after the rollback, so the -1 means no
    // pieces were kept.
    graphic->pieceCount = 0;
    return -1;
}
