// The character ring and its key-down table.
#include "media/window/char_code_buffer.h"

#include "media/core/log.h"
#include "media/window/message_pump.h"
#include "platform/text/sjis_text.h"
#include "platform/text/sjis_walk.h"

namespace {

// One slot always stays empty so that read == write can only mean empty, which leaves 1024 usable
// bytes.
constexpr std::uint32_t kRingSize = 1025;

struct Ring {
    std::uint8_t bytes[kRingSize] = {};
    std::uint32_t read = 0;
    std::uint32_t write = 0;
};

// The single ring shared by every caller of these functions.
Ring ring;

struct KeyDownRow {
    std::uint32_t virtualKey;
    std::uint8_t code;
};

// Maps virtual keys to ring codes for Delete and the four arrows. The same rows tell GetCharCode
// which bytes are taken alone.
constexpr KeyDownRow kKeyDownTable[] = {
    {0x2E, kCharDelete}, {0x25, kCharLeft}, {0x27, kCharRight}, {0x26, kCharUp}, {0x28, kCharDown},
};

// Wraps 1024 back to 0.
std::uint32_t Next(std::uint32_t index)
{
    return index + 1 == kRingSize ? 0 : index + 1;
}

bool Empty()
{
    return ring.read == ring.write;
}

}  // namespace

int PutCharCode(std::uint8_t code)
{
    // Full when one more byte would make write catch up with read.
    if (Next(ring.write) == ring.read) {
        return -1;
    }
    ring.bytes[ring.write] = code;
    ring.write = Next(ring.write);
    return 0;
}

int GetCharCode(std::uint8_t out[2], int remove)
{
    out[0] = 0;
    out[1] = 0;
    if (Empty()) {
        return 0;
    }
    const std::uint32_t start = ring.read;
    out[0] = ring.bytes[ring.read];
    ring.read = Next(ring.read);
    int length = 1;
    // Delete and arrow codes are always taken as one byte, whatever IsSjisLeadByte says of them.
    if (IsKeyInputControlCode(out[0]) == 0 && platform::IsSjisLeadByte(out[0])) {
        if (Empty()) {
            ring.read = start;  // the lone lead byte waits for its trail byte
            out[0] = 0;
            return 0;
        }
        out[1] = ring.bytes[ring.read];
        ring.read = Next(ring.read);
        length = 2;
    }
    // A peek: read goes back, so the same character is returned next time.
    if (remove == 0) {
        ring.read = start;
    }
    return length;
}

int FlushCharCodeBuffer()
{
    // Bytes are only walked while ProcessMessageImpl returns 0, and each pass between bytes may
    // put more in.
    if (ProcessMessageImpl() == 0) {
        while (!Empty()) {
            const std::uint8_t byte = ring.bytes[ring.read];
            ring.read = Next(ring.read);
            // A 255 byte writes an error text to the log and is dropped like any other byte.
            if (byte == 255) {
                OutputLogText(SJIS_TEXT("文字バッファエラー\n"));
            }
            if (byte == 0 || ProcessMessageImpl() != 0) {
                break;
            }
        }
    }
    // Runs whatever stopped the loop, so bytes left after a 0 byte or a failed pump are dropped
    // too.
    ClearCharCodeRing();
    return 0;
}

void ClearCharCodeRing()
{
    ring.read = 0;
    ring.write = 0;
}

int IsKeyInputControlCode(std::uint8_t code)
{
    for (const KeyDownRow& row : kKeyDownTable) {
        if (row.code == code) {
            return 1;
        }
    }
    return 0;
}

std::uint8_t KeyDownCharCode(std::uint32_t virtualKey)
{
    for (const KeyDownRow& row : kKeyDownTable) {
        if (row.virtualKey == virtualKey) {
            return row.code;
        }
    }
    return 0;
}
