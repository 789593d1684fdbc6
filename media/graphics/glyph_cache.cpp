// The glyph cache in memory: geometry, slots, batches and the glyph and edge encodings.
#include "media/graphics/glyph_cache.h"

#include <algorithm>
#include <cstring>

#include "media/core/tracked_memory.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/glyph_texture_cache.h"
#include "media/graphics/graphics_backend.h"

namespace {

// A batch is also capped at the font's capacity in CacheStringGlyphs, so one batch never wraps the
// slot ring onto a slot it filled itself.
constexpr int kBatchLimit = 256;

// The discs of edge sizes 2 to 4, row by row.
constexpr const char* kEdgeDisc2[] = {"01110", "11111", "11111", "11111", "01110"};
// Each row is indexed by dy plus the edge size and each column by dx plus the edge size; '1' means
// that offset gets an edge pixel.
constexpr const char* kEdgeDisc3[] = {"0001000", "0111110", "0111110", "1111111",
                                      "0111110", "0111110", "0001000"};
constexpr const char* kEdgeDisc4[] = {"001111100", "011111110", "111111111", "111111111", "111111111",
                                      "111111111", "111111111", "011111110", "001111100"};

// The code the font service takes: lead x 256 + trail, or the byte alone.
std::uint32_t ServiceCode(std::uint16_t code)
{
    // The low byte of a code is the lead and the high byte the trail. Bytes 0x81 0x40 give the
    // code 0x4081, which becomes 0x81*256+0x40 = 0x8140. The byte 0x41 alone stays 0x41.
    const std::uint32_t first = code & 0xFF;
    const std::uint32_t second = code >> 8;
    return second == 0 ? first : first * 256 + second;
}

bool IsSpace(std::uint16_t code)
{
    return code == 0x20 || code == 0x4081;  // the space and the full-width space (0x81 0x40)
}

// Binds one font and slot so that WriteGlyph's bounds tests and byte addresses all refer to the
// same cellSize by cellSize cell. Byte treats x as a byte offset, so it fits the
// one-byte-per-pixel encodings only.
class CellWriter {
public:
    CellWriter(FontRecord& record, const GlyphSlot& slot) : record_(record), slot_(slot) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < record_.cellSize && y < record_.cellSize; }
    std::uint8_t* Byte(int x, int y) const { return CellRow(record_, slot_, y) + x; }

private:
    FontRecord& record_;
    const GlyphSlot& slot_;
};

int Level(const platform::GlyphImage& glyph, int x, int y)
{
    // Gray images keep one byte per pixel, with pitch bytes per row.
    return glyph.bits[static_cast<std::size_t>(y) * glyph.pitch + x];
}

bool BitSet(const platform::GlyphImage& glyph, int x, int y)
{
    // Bitmap images keep one bit per pixel, most significant bit first. For x = 10 this reads bit
    // 5 of byte 1 in the row.
    return ((glyph.bits[static_cast<std::size_t>(y) * glyph.pitch + (x >> 3)] >> (7 - (x & 7))) & 1) != 0;
}

// Writes one glyph into its cell in the encoding of the font's type; every write stays inside
// the cell.
void WriteGlyph(FontRecord& record, const GlyphSlot& slot, const platform::GlyphImage& glyph)
{
    // An edge font's glyph is shifted right and down by the edge size, so its outline fits on the
    // left and top.
    const CellWriter cell(record, slot);
    const int edge = (record.type & kFontEdge) != 0 ? record.edgeSize : 0;
    const int rows = glyph.blackBoxY;
    const int columns = glyph.blackBoxX;
    // Type 0 is a plain 1-bit bitmap, 2 is antialiased, and 1 is a bitmap with an edge. Type 3,
    // and any other value, takes the antialiased-with-edge path.
    switch (record.type) {
    case 0:
        // Rows are copied as raw bits. Taking the smaller of pitch and cacheRowBytes keeps the
        // copy from running past either the glyph row or the cell row.
        for (int y = 0; y < rows && y < record.cellSize; ++y) {
            std::memcpy(CellRow(record, slot, y), glyph.bits.data() + static_cast<std::size_t>(y) * glyph.pitch,
                        static_cast<std::size_t>(std::min(glyph.pitch, record.cacheRowBytes)));
        }
        break;
    case 2:
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const int g = Level(glyph, x, y);
                if (g > 0 && cell.Inside(x, y)) {
                    *cell.Byte(x, y) = static_cast<std::uint8_t>(g - 1);
                }
            }
        }
        break;
    case 1:
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                if (!BitSet(glyph, x, y)) {
                    continue;
                }
                // Body pixels become 1 and covered neighbours become 2 unless they are already 1.
                // A later body pixel overwrites a 2, so the body wins over the outline whatever
                // order pixels are visited in.
                const int cx = x + edge, cy = y + edge;
                if (cell.Inside(cx, cy)) {
                    *cell.Byte(cx, cy) = 1;
                }
                for (int dy = -edge; dy <= edge; ++dy) {
                    for (int dx = -edge; dx <= edge; ++dx) {
                        if (EdgeCovers(edge, dx, dy) && cell.Inside(cx + dx, cy + dy) &&
                            *cell.Byte(cx + dx, cy + dy) != 1) {
                            *cell.Byte(cx + dx, cy + dy) = 2;
                        }
                    }
                }
            }
        }
        break;
    default:
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                // The low nibble holds the body level. The high nibble holds the strongest edge
                // level among covering neighbours. With g = 5 the body gets 4, and each neighbour
                // whose high nibble is below 0x40 gets 0x4 there.
                const int g = Level(glyph, x, y);
                if (g <= 0) {
                    continue;
                }
                const int cx = x + edge, cy = y + edge;
                if (cell.Inside(cx, cy)) {
                    *cell.Byte(cx, cy) |= static_cast<std::uint8_t>(g - 1);
                }
                for (int dy = -edge; dy <= edge; ++dy) {
                    for (int dx = -edge; dx <= edge; ++dx) {
                        if (!EdgeCovers(edge, dx, dy) || !cell.Inside(cx + dx, cy + dy)) {
                            continue;
                        }
                        std::uint8_t* byte = cell.Byte(cx + dx, cy + dy);
                        if ((*byte & 0xF0) < (g - 1) * 16) {
                            *byte = static_cast<std::uint8_t>((*byte & 0x0F) | ((g - 1) << 4));
                        }
                    }
                }
            }
        }
        break;
    }
}

int ClampToCell(int value, int cell)
{
    // Sizes with edges added can exceed the cell. A cell of 20 with a black box of 18 and edge 2
    // gives 22, which is cut to 20.
    return std::clamp(value, 0, cell);
}

}  // namespace

bool EdgeCovers(int edgeSize, int dx, int dy)
{
    // An edge size of zero or less, or an offset outside the square of radius edgeSize, covers
    // nothing.
    if (edgeSize <= 0 || dx < -edgeSize || dx > edgeSize || dy < -edgeSize || dy > edgeSize) {
        return false;
    }
    switch (edgeSize) {
    case 1:
        // Only the four direct neighbours are covered: (0,0) and the diagonals compare equal and
        // are excluded.
        return (dx == 0) != (dy == 0);
    case 2:
        return kEdgeDisc2[dy + 2][dx + 2] == '1';
    case 3:
        return kEdgeDisc3[dy + 3][dx + 3] == '1';
    case 4:
        return kEdgeDisc4[dy + 4][dx + 4] == '1';
    default:
        // Sizes above 4 cover the whole (2e+1) by (2e+1) square, centre included.
        return true;
    }
}

std::uint8_t* CellRow(const FontRecord& record, const GlyphSlot& slot, int row)
{
    // Cells are stacked in one column, cellSize rows each. Because cacheRows equals capacity, the
    // modulo leaves indices 0 to capacity-1 as they are. With cell 16, type 0 (2 row bytes), index
    // 3 and row 5, the offset is (3*16+5)*2 = 106.
    const int cellRow = slot.index % record.cacheRows;
    return record.cacheMemory +
           (static_cast<std::size_t>(cellRow) * record.cellSize + row) * static_cast<std::size_t>(record.cacheRowBytes);
}

void SetMemoryCacheGeometry(FontRecord* record)
{
    const int cell = record->cellSize;
    // Capacity is about 327680 pixels divided by the cell area, clamped to 20..2024. Cell 32 gives
    // 320 slots, cell 8 gives 2024, and cell 200 gives 20. cellSize must be positive. The cap of
    // 2024 leaves slots[2024] free for the -1 end marker.
    record->capacity = std::clamp(327680 / (cell * cell), 20, kMaxGlyphCapacity);
    record->cacheWidth = cell;
    record->cacheHeight = record->capacity * cell;
    record->cacheRows = record->capacity;
    // Type 0 keeps 1 bit per pixel and every other type one byte. Row bytes round up: a cell of 20
    // at 1 bit needs 3 bytes.
    record->cacheBits = record->type == 0 ? 1 : 8;
    record->cacheRowBytes = (cell * record->cacheBits + 7) / 8;
}

int AllocateGlyphCacheMemory(FontRecord* record)
{
    // The memory is zeroed, so fresh cells start empty. On failure cacheMemory stays null and
    // RenderGlyphsToCache writes no pixels to memory.
    const std::size_t bytes = static_cast<std::size_t>(record->cacheHeight) * record->cacheRowBytes;
    record->cacheMemory = static_cast<std::uint8_t*>(AllocTrackedZeroed(bytes, __FILE__, __LINE__));
    return record->cacheMemory != nullptr ? 0 : -1;
}

void ResetGlyphCache(FontRecord* record)
{
    // Only the marks are cleared here, not the cell pixels. Each cell is wiped when its slot is
    // next filled. Capacity must already be set by the geometry step.
    std::memset(record->table, 0, sizeof(record->table));
    std::memset(record->slots, 0, sizeof(record->slots));
    for (int i = 0; i < record->capacity; ++i) {
        record->slots[i].index = i;
    }
    record->slots[record->capacity].index = -1;
    record->nextSlot = 0;
}

int ResetFontGlyphCache(FontHandle font)
{
    FontRecord* record = LookupFont(font);
    if (record == nullptr) {
        return -1;
    }
    ResetGlyphCache(record);
    return 0;
}

int IsDoubleByteLead(const char* byte, int charsetKind)
{
    const unsigned char value = static_cast<unsigned char>(*byte);
    // Kind 2 treats any byte with the high bit set as a lead. Other kinds accept leads in
    // 0x81..0x9F and 0xE0..0xFC.
    if (charsetKind == 2) {
        return (value & 0x80) != 0 ? 1 : 0;
    }
    return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC) ? 1 : 0;
}

namespace {

// Walks the characters of the first `length` bytes; a lead byte whose trail would lie at or
// past the end is a character alone.
template <typename Visit>
int WalkCodes(const char* text, int length, int charsetKind, Visit visit)
{
    // -1, or a length past the terminator, means the whole string; nothing after it is read.
    const std::size_t whole = std::strlen(text);
    if (length < 0 || static_cast<std::size_t>(length) > whole) {
        length = static_cast<int>(std::min<std::size_t>(whole, 0x7FFFFFFF));
    }
    int count = 0;
    for (int i = 0; i < length;) {
        std::uint16_t code = static_cast<unsigned char>(text[i]);
        int bytes = 1;
        // The trail must lie before length and be non-zero, so a packed code never has a zero
        // trail. The visitor gets the character index, not the byte offset, so a codes array needs
        // CountGlyphCodes entries.
        if (IsDoubleByteLead(text + i, charsetKind) != 0 && i + 1 < length && text[i + 1] != '\0') {
            code = static_cast<std::uint16_t>(code | (static_cast<unsigned char>(text[i + 1]) << 8));
            bytes = 2;
        }
        visit(count, code);
        ++count;
        i += bytes;
    }
    return count;
}

}  // namespace

// Runs the same walk as CacheStringGlyphs with a visitor that does nothing, so the count it
// returns matches the number of entries CacheStringGlyphs writes to codes.
int CountGlyphCodes(const char* text, int length, int charsetKind)
{
    return WalkCodes(text, length, charsetKind, [](int, std::uint16_t) {});
}

int CacheStringGlyphs(FontRecord* record, const char* text, int length, GlyphCode* codes, int* count)
{
    if (record == nullptr || text == nullptr) {
        return -1;
    }
    GlyphCode batch[kBatchLimit];
    int batchSize = 0;
    const int batchLimit = std::min(kBatchLimit, record->capacity);
    // codes receives every character, cached or not. Uncached codes past the batch limit are left
    // uncached, yet count still reports every character and the result is 0.
    const int characters = WalkCodes(text, length, record->charsetKind, [&](int index, std::uint16_t code) {
        if (codes != nullptr) {
            codes[index] = GlyphCode{code, 0};
        }
        if (record->table[code].cached == 0 && batchSize < batchLimit) {
            batch[batchSize++] = GlyphCode{code, 0};
        }
    });
    if (batchSize > 0) {
        RenderGlyphsToCache(record, batchSize, batch);
    }
    if (count != nullptr) {
        *count = characters;
    }
    return 0;
}

GlyphSlot* RenderGlyphsToCache(FontRecord* record, int count, const GlyphCode* codes)
{
    // Returning null here renders and caches nothing, so the codes stay uncached for a later call.
    if (record == nullptr || TheDrawState().drawingSuppressed != 0 || !GraphicsPathUp() || record->font == nullptr) {
        return nullptr;
    }
    const int edge = (record->type & kFontEdge) != 0 ? record->edgeSize : 0;
    const int format = (record->type & kFontAntialias) != 0 ? platform::kGlyphGray : platform::kGlyphBitmap;
    GlyphSlot* last = nullptr;
    platform::GlyphImage glyph;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t code = codes[i].code;
        // nextSlot cycles through 0 to capacity-1. Reusing a slot first unmarks the table entry
        // that pointed at it, so the table and the slots stay consistent.
        GlyphSlot& slot = record->slots[record->nextSlot];
        if (slot.inUse != 0 && slot.entry != nullptr) {
            slot.entry->cached = 0;
            slot.entry->slot = nullptr;
        }
        GlyphCacheEntry& entry = record->table[code];
        entry.cached = 1;
        entry.slot = &slot;
        slot.entry = &entry;
        slot.inUse = 1;
        // The old cell has to be wiped because the encodings OR into bytes, keep maxima and skip
        // empty pixels, so leftover pixels would show through.
        const bool memoryCache = record->textureCache == 0 && record->cacheMemory != nullptr;
        if (memoryCache) {
            for (int row = 0; row < record->cellSize; ++row) {
                std::memset(CellRow(*record, slot, row), 0, static_cast<std::size_t>(record->cacheRowBytes));
            }
        }
        slot.originX = 0;
        slot.top = 0;
        slot.width = 0;
        slot.height = 0;
        // A failed render leaves an empty image. The slot is still marked cached with that image's
        // advance, so the code is not retried until it is evicted or the cache is reset.
        if (!record->font->RenderGlyph(ServiceCode(code), format, &glyph)) {
            glyph = platform::GlyphImage{};
        }
        slot.advance = static_cast<std::int16_t>(glyph.cellIncX);
        // A space, and a glyph without pixels (control characters, some missing glyphs), keeps
        // only its advance.
        if (!IsSpace(code) && glyph.blackBoxX > 0 && glyph.blackBoxY > 0 && glyph.pitch > 0 &&
            glyph.bits.size() >= static_cast<std::size_t>(glyph.pitch) * glyph.blackBoxY) {
            slot.originX = static_cast<std::int16_t>(glyph.originX);
            // With ascent 14 and originY 11, top is 3.
            slot.top = static_cast<std::int16_t>(record->ascent - glyph.originY);
            slot.width = static_cast<std::int16_t>(glyph.blackBoxX);
            slot.height = static_cast<std::int16_t>(glyph.blackBoxY);
            if (record->textureCache != 0) {
                WriteGlyphTexels(*record, slot, glyph);
            } else if (memoryCache) {
                WriteGlyph(*record, slot, glyph);
            }
        }
        // This step also runs for spaces. With edge 2, a 10 by 12 box with advance 11 becomes 14
        // by 16 with advance 15.
        if (edge != 0) {
            slot.advance = static_cast<std::int16_t>(slot.advance + edge * 2);
            slot.width = static_cast<std::int16_t>(slot.width + edge * 2);
            slot.height = static_cast<std::int16_t>(slot.height + edge * 2);
        }
        slot.width = static_cast<std::int16_t>(ClampToCell(slot.width, record->cellSize));
        slot.height = static_cast<std::int16_t>(ClampToCell(slot.height, record->cellSize));
        record->nextSlot = record->nextSlot + 1 >= record->capacity ? 0 : record->nextSlot + 1;
        last = &slot;
    }
    // The result is the last slot filled, or null when count is zero or less.
    return last;
}
