// Save files and replay segments for tests and fuzz seeds.
#include "tools/lib/save_file_writer.h"

#include "engine/base/system_services.h"
#include "tools/lib/byte_writer.h"

namespace toolkit {

// Writes save bodies and replay segments byte by byte with a ByteWriter. The whole save file wraps
// the body in a data file with a 20-byte header.
std::string SaveGameName()
{
    return system_services::SjisText("新規ゲーム名");
}

std::vector<std::uint8_t> MakeSaveBody(const SaveBodyParts& parts)
{
    ByteWriter w;
    w.U8(parts.firstMarker).String16(parts.gameName).U16(parts.formatNumber);
    w.Bytes(parts.state);
    w.U8(parts.endMarker);
    // Trailing bytes cycle through 0xA0 to 0xA6, so i 0 and i 7 both write 0xA0.
    for (std::size_t i = 0; i < parts.trailingBytes; ++i) {
        w.U8(static_cast<std::uint8_t>(0xA0 + i % 7));
    }
    return w.Take();
}

std::vector<std::uint8_t> MakeSaveFile(const SaveBodyParts& parts, const DataFileSeeds& seeds)
{
    return MakeDataFile(MakeSaveBody(parts), 20, seeds);
}

std::vector<std::uint8_t> MakeReplaySegment(const std::vector<ReplayItemBytes>& items)
{
    ByteWriter w;
    w.U8(1).U32(static_cast<std::uint32_t>(items.size()));
    for (const ReplayItemBytes& item : items) {
        w.U8(item.code).U32(item.wordA);
        // Codes 250 and above carry word A only, so a seed item takes 5 bytes and a run item 9.
        if (item.code < 250) {
            w.U32(item.wordB);
        }
    }
    return w.Take();
}

}  // namespace toolkit
