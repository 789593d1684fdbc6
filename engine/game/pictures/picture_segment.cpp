// The pictures' save segment.
#include "engine/game/pictures/picture_segment.h"

#include <string>
#include <string_view>

#include "engine/base/save_walk.h"
#include "engine/base/system_services.h"
#include "media/media.h"

namespace {

constexpr std::int32_t kMostStoredPictures = 32767;

// The text field: a u16 length that counts the zero, the bytes, the zero. A text longer than the
// field holds is cut at its last whole Shift-JIS character that fits: one downloaded text shown
// as a picture must not fail every later save.
bool PictureText(SegmentWriter& io, const std::string& text)
{
    std::string_view saved = text;
    if (saved.size() > kLongestPictureText) {
        std::size_t end = 0;
        for (const system_services::SjisChar ch : system_services::SjisChars(saved)) {
            if (ch.offset + ch.length > kLongestPictureText) {
                break;
            }
            end = ch.offset + ch.length;
        }
        OutputLogFormat("A picture's text of %zu bytes is saved cut to its first %zu bytes\n", text.size(), end);
        saved = saved.substr(0, end);
    }
    SaveBuffer& buffer = io.Buffer();
    return buffer.WriteU16(static_cast<std::uint16_t>(saved.size() + 1)) && buffer.WriteText(saved) &&
           buffer.WriteU8(0);
}

// A length of 0 (no room even for the zero) or past the end fails; the text is what comes before
// the first zero byte.
bool PictureText(SegmentReader& io, std::string& text)
{
    DataFileCursor& cursor = io.Buffer().Reader();
    std::uint16_t length = 0;
    if (!cursor.ReadU16(length)) {
        return false;
    }
    if (length == 0 || length > cursor.Remaining()) {
        cursor.MarkFailed();
        return false;
    }
    std::string bytes(length, '\0');
    if (!cursor.ReadBytes(bytes.data(), length)) {
        return false;
    }
    text.assign(bytes.c_str());
    return true;
}

template <typename Io, typename P>
bool WalkPicture(Io& io, P& p)
{
    if (!(io.I32(p.number) && io.U8(p.erasing) && io.U8(p.removed) && io.I16(p.anchor) && io.U8(p.isText))) {
        return false;
    }
    auto& text = p.isText != 0 ? p.text.sourceText : p.fileName;
    return PictureText(io, text) && io.I32(p.x) && io.I32(p.y) && io.I16(p.divisionsX) && io.I16(p.divisionsY) &&
           io.I32(p.cell) && io.I32(p.alpha) && io.I32(p.blend) && io.I32(p.framesLeft) && io.I32(p.framesTotal) &&
           io.I32(p.scaleX) && io.I32(p.scaleY) && io.I32(p.angle) && io.I32(p.colour[0]) && io.I32(p.colour[1]) &&
           io.I32(p.colour[2]) && io.I32(p.startColour[0]) && io.I32(p.startColour[1]) && io.I32(p.startColour[2]);
}

// The start values a save does not keep begin at the destinations, so a change that was running
// goes on from where the picture stands rather than from the corner of the screen.
void StartAtStoredValues(Picture& p)
{
    StartValuesAtDestinations(p);
    p.startAnchor = p.anchor;
}

void ShowLoadedPicture(PictureList& list, Picture& p)
{
    if (p.isText == 0) {
        p.heldImageName = p.fileName;
    }
    if (!list.ReloadPicture(p)) {
        p.removed = 1;
    }
    p.startCellWidth = p.cellWidth;
    p.startCellHeight = p.cellHeight;
    p.hidden = 0;
}

}  // namespace

bool SavePictures(const PictureList& list, SaveBuffer& buffer)
{
    if (list.pictures.size() > static_cast<std::size_t>(kMostStoredPictures)) {
        OutputLogFormat("%zu pictures are more than a save holds; the game is not saved\n", list.pictures.size());
        buffer.SetOverflow();
        return false;
    }
    return WriteSegment(buffer, [&](SegmentWriter& io) {
        if (!io.I16(static_cast<std::int16_t>(list.pictures.size()))) {
            return false;
        }
        for (const Picture& picture : list.pictures) {
            if (!WalkPicture(io, picture)) {
                return false;
            }
        }
        return true;
    });
}

bool LoadPictures(PictureList& list, SaveBuffer& buffer, bool apply)
{
    return ReadSegment(buffer, [&](SegmentReader& io) {
        std::int16_t count = 0;
        if (!io.I16(count) || !io.Buffer().Reader().CheckCount(count, kSmallestStoredPicture)) {
            return false;
        }
        list.pictures.assign(static_cast<std::size_t>(count), Picture{});
        for (Picture& picture : list.pictures) {
            if (!WalkPicture(io, picture)) {
                return false;
            }
            StartAtStoredValues(picture);
            if (apply) {
                ShowLoadedPicture(list, picture);
            }
        }
        return true;
    });
}
