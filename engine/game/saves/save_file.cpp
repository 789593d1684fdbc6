// Save files: names, head and markers, wrapping, bounded reads and whole-or-nothing writes.
#include "engine/game/saves/save_file.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "engine/base/error_box.h"
#include "engine/base/save_buffer.h"
#include "engine/base/system_services.h"
#include "media/media.h"

namespace {

// The text with its first "%s" replaced by `value` (Shift-JIS never has '%' as a second byte).
std::string WithText(const std::string& format, std::string_view value)
{
    // Only the first "%s" is replaced, and the inserted value is not scanned again; a format
    // without "%s" comes back unchanged, e.g. "%s セーブエラー" with "Game" gives "Game セーブエラー".
    const std::size_t at = format.find("%s");
    if (at == std::string::npos) {
        return format;
    }
    return format.substr(0, at) + std::string(value) + format.substr(at + 2);
}

// True when the last character of `text` is a single-byte `c` (not the second byte of a
// double-byte character).
bool EndsWithChar(std::string_view text, char c)
{
    // The whole text is walked character by character, because only a walk from the start can tell
    // whether the final byte is a lone character or the second byte of a pair; empty text gives
    // false.
    bool last = false;
    for (system_services::SjisChar ch : system_services::SjisChars(text)) {
        last = !ch.IsDoubleByte() && text[ch.offset] == c;
    }
    return last;
}

bool IsSeparator(std::string_view text, system_services::SjisChar ch)
{
    // Double-byte characters are skipped so that a second byte equal to '\\' is not taken as a
    // path separator.
    return !ch.IsDoubleByte() && (text[ch.offset] == '\\' || text[ch.offset] == '/');
}

void ShowFreeSpaceBox()
{
    ShowErrorBox(SJIS_TEXT("システムエラー：ハードディスク容量が足りませんでした"),
                 SJIS_TEXT("不要なデータを削除して、ファイル容量を増やしてください"));
}

}  // namespace

std::string PathUnderStart(std::string_view startDirectory, std::string_view name)
{
    std::string path(startDirectory);
    // A separator is added unless the start directory already ends in a single-byte '\\', e.g.
    // "C:\Game" and "Save" give "C:\Game\Save".
    if (!EndsWithChar(path, '\\')) {
        path += '\\';
    }
    path += name;
    return path;
}

std::string SaveSlotPath(std::string_view startDirectory, int slot, std::string_view baseName)
{
    if (slot == 0) {
        return PathUnderStart(startDirectory, baseName);
    }
    char number[16];
    // "%.2i" pads to at least two digits: slot 7 gives "07.sav" and slot 123 gives "123.sav"; the
    // 16 bytes hold any slot up to 999.
    std::snprintf(number, sizeof number, "%.2i.sav", slot);
    return PathUnderStart(startDirectory, std::string(baseName) + number);
}

bool IsSlotZeroNameAllowed(std::string_view name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/') {
        return false;
    }
    // A drive letter, with or without a separator behind it.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        return false;
    }
    // componentStart marks where the current component begins; each separator tests the component
    // it closes, so "a\..\b" is refused at its second separator while "..x" passes.
    std::size_t componentStart = 0;
    auto isParent = [&](std::size_t end) { return name.substr(componentStart, end - componentStart) == ".."; };
    for (system_services::SjisChar ch : system_services::SjisChars(name)) {
        if (IsSeparator(name, ch)) {
            if (isParent(ch.offset)) {
                return false;
            }
            componentStart = ch.offset + 1;
        }
    }
    // The last component has no separator behind it, so it is tested here, which refuses a plain
    // "..".
    return !isParent(name.size());
}

void BeginSaveBody(SaveBuffer& buffer, std::string_view gameName)
{
    buffer.BeginWrite();
    // The header room is written as zeros; WrapSaveFile fills it in place once the body is
    // complete.
    const std::uint8_t header[kLongDataFileHeader] = {};
    buffer.WriteBytes(header);
    buffer.WriteU8(kSaveBodyMarker);
    // The length counts the zero written after the name, which CheckSaveHead later cuts away.
    buffer.WriteU16(static_cast<std::uint16_t>(gameName.size() + 1));
    buffer.WriteText(gameName);
    buffer.WriteU8(0);
    buffer.WriteU16(kSaveFormatNumber);
}

bool EndSaveBody(SaveBuffer& buffer)
{
    // The overflow flag is checked too, since any earlier write of the state may have set it even
    // when this last byte fits.
    return buffer.WriteU8(kSaveBodyMarker) && !buffer.Overflow();
}

void WrapSaveFile(SaveBuffer& buffer, std::uint32_t calendarSeconds)
{
    WrapDataFileInPlace(buffer.WrittenForChange(), kLongDataFileHeader, calendarSeconds);
}

bool FreeSpaceIsShort(std::uint64_t freeBytes, std::int64_t fileSize)
{
    // For example, a 1000-byte file needs 800 free bytes, so 700 free is short; a file of 200
    // bytes or less is never short.
    const std::int64_t needed = fileSize - kUnreadSaveBytesAllowed;
    return needed > 0 && freeBytes < static_cast<std::uint64_t>(needed);
}

bool WriteSaveFile(std::string_view path, std::span<const std::uint8_t> file, std::string_view startDirectory)
{
    const std::string pathText(path);
    bool boxShown = false;
    // When the free space cannot be learned, the test is skipped and only the write's own outcome
    // can show the box.
    const std::optional<std::uint64_t> free = system_services::FreeBytes(startDirectory);
    if (free && FreeSpaceIsShort(*free, static_cast<std::int64_t>(file.size()))) {
        ShowFreeSpaceBox();
        boxShown = true;
    }
    switch (system_services::WriteFileReplacingOutcome(path, file)) {
    case system_services::FileWriteOutcome::kWritten:
        return true;
    case system_services::FileWriteOutcome::kDeviceFull:
        OutputLogFormat("Save %s not written: the device is full; the old file is kept\n", pathText.c_str());
        // The box is shown at most once per write, even when both the test before the write and
        // the write itself find too little room.
        if (!boxShown) {
            ShowFreeSpaceBox();
        }
        return false;
    case system_services::FileWriteOutcome::kFailed:
        break;
    }
    OutputLogFormat("Save %s not written; the old file is kept\n", pathText.c_str());
    return false;
}

SaveFileRead ReadSaveFile(std::string_view path, std::vector<std::uint8_t>& bytes)
{
    // Because the bytes are cleared first and resized only after the size checks, every result
    // other than kRead leaves them empty.
    bytes.clear();
    const std::string name(path);
    const FileHandle file = OpenDataFile(name.c_str(), 0);
    if (file == 0) {
        return system_services::FileExists(path) ? SaveFileRead::kUnreadable : SaveFileRead::kMissing;
    }
    const std::int64_t size = GetDataFileSize(name.c_str());
    if (size < 0) {
        CloseDataFile(file);
        return SaveFileRead::kUnreadable;
    }
    // The size is checked before the resize, so an oversized file allocates nothing.
    if (size > kLargestSaveFile) {
        CloseDataFile(file);
        return SaveFileRead::kTooLarge;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // A plain file answers 1 for a whole read; a member of an archive answers the bytes read.
    const std::int64_t read = size > 0 ? ReadDataFile(bytes.data(), size, file) : size;
    CloseDataFile(file);
    if (read != 1 && read != size) {
        bytes.clear();
        return SaveFileRead::kUnreadable;
    }
    return SaveFileRead::kRead;
}

SaveHeadCheck CheckSaveHead(DataFileCursor& cursor, std::string_view gameName, std::uint16_t& formatNumber)
{
    std::int16_t length = 0;
    // CheckCount refuses a negative length or one longer than the bytes left, so the string below
    // is never sized from such a value.
    if (!cursor.ReadI16(length) || !cursor.CheckCount(length, 1)) {
        return SaveHeadCheck::kShort;
    }
    std::string name(static_cast<std::size_t>(length), '\0');
    if (!cursor.ReadBytes(name.data(), length) || !cursor.ReadU16(formatNumber)) {
        return SaveHeadCheck::kShort;
    }
    // The name is cut at its first zero; a name with no zero is kept whole.
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    if (name != gameName) {
        ShowErrorBox(WithText(SJIS_TEXT("%s セーブエラー"), gameName),
                     WithText(SJIS_TEXT("異なるゲーム「%s」のセーブデータをロードしようとしました"), name));
        return SaveHeadCheck::kOtherGame;
    }
    return SaveHeadCheck::kOurs;
}

SaveOpening OpenSaveBody(std::vector<std::uint8_t>&& file, SaveBuffer& buffer, std::string_view gameName,
                         DataFileHeader& header)
{
    header = DataFileHeader{};
    // The buffer takes the file whether or not unscrambling worked, and its reader starts just
    // past the header.
    const bool unwrapped = UnscrambleDataFile(file, kLongDataFileHeader, header);
    buffer.BeginRead(std::move(file), kLongDataFileHeader);
    std::uint8_t marker = 0;
    if (!unwrapped || !buffer.Reader().ReadU8(marker)) {
        buffer.SetOverflow();
        return SaveOpening::kShort;
    }
    if (marker != kSaveBodyMarker) {
        return SaveOpening::kCorrupt;
    }
    std::uint16_t formatNumber = 0;
    switch (CheckSaveHead(buffer.Reader(), gameName, formatNumber)) {
    case SaveHeadCheck::kOurs:
        return SaveOpening::kOpened;
    case SaveHeadCheck::kShort:
        buffer.SetOverflow();
        return SaveOpening::kShort;
    case SaveHeadCheck::kOtherGame:
        break;
    }
    return SaveOpening::kOtherGame;
}

SaveClosing CloseSaveBody(SaveBuffer& buffer)
{
    DataFileCursor& in = buffer.Reader();
    // Remaining is counted before the end marker is read, so 201 bytes left (the marker and 200
    // more) already count as corrupt.
    if (buffer.Overflow() || in.Remaining() > kUnreadSaveBytesAllowed) {
        return SaveClosing::kCorrupt;
    }
    std::uint8_t marker = 0;
    if (!in.ReadU8(marker)) {
        buffer.SetOverflow();
        return SaveClosing::kShort;
    }
    return marker == kSaveBodyMarker ? SaveClosing::kWhole : SaveClosing::kCorrupt;
}

void VerifySaveFileOrEnd(SaveBuffer& buffer, const DataFileHeader& header, std::string_view path)
{
    // The check covers the bytes up to the reader's position, that is, through the end marker;
    // unread trailing bytes are left out.
    if (VerifyDataFile(buffer.Loaded(), kLongDataFileHeader, buffer.Reader().Position(), header)) {
        return;
    }
    ShowErrorBox(WithText(SJIS_TEXT("ファイル %s が改竄されたか、破損している可能性があります。\nロードを中止します。"),
                          path),
                 "");
    // On a mismatch the process ends here, and this function does not return.
    system_services::ExitProcess(1);
}

void ShowCorruptSaveBox(int slot, std::int32_t value)
{
    char line[128];
    // The text itself is the format; slot 5 prints as "05", and snprintf cuts anything past 128
    // bytes.
    std::snprintf(line, sizeof line, SJIS_TEXT("セーブデータ%.2iが破損しています %d秒").c_str(), slot, value);
    ShowErrorBox(line, "");
}
