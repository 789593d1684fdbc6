// Archive-aware file set: slots, members and searches inside archives.
#include "media/core/archive_file_access.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "media/core/archive_reader.h"
#include "media/core/log.h"
#include "media/core/lz_codec.h"
#include "media/core/plain_files.h"
#include "media/core/tracked_ptr.h"
#include "platform/clock/calendar.h"
#include "platform/text/sjis_text.h"

namespace {

// One open archive member: its directory entry, the whole unpacked contents when the member is
// packed, and a read position that Seek keeps within 0..entry.size. endOfFile is set only by a
// read that finds nothing left, and is cleared by Seek and by any read that returns bytes.
struct MemberStream {
    ArchiveFileEntry entry;
    TrackedBuffer unpacked;  // none for stored members
    bool endOfFile = false;
    std::uint64_t position = 0;
};

// An open file is either a plain file (plain) or an archive member (place of the archive plus
// member); inArchive selects which one the other functions use.
struct FileSlot {
    bool inArchive = false;
    FileHandle plain = 0;
    int place = -1;
    MemberStream member;
};

// Slots are indexed by the low 28 bits of a handle; openCount counts only opens that succeeded.
struct SetState {
    std::array<TrackedPtr<FileSlot>, kArchiveFileSlots> slots;
    int openCount = 0;
};

SetState& State()
{
    static SetState state;
    return state;
}

// A handle is kArchiveFileHandleTag OR'd with a slot index, so tag|3 gives slots[3]. A value with
// other high bits, an index past the array or an empty slot gives null, and callers then return
// -1.
FileSlot* SlotOf(FileHandle file)
{
    const std::uint64_t value = static_cast<std::uint64_t>(file);
    if ((value & ~std::uint64_t{0x0FFFFFFF}) != kArchiveFileHandleTag) {
        return nullptr;
    }
    const std::uint64_t slot = value & 0x0FFFFFFF;
    return slot < kArchiveFileSlots ? State().slots[slot].get() : nullptr;
}

void FreeSlot(int index)
{
    State().slots[index].reset();
}

// Opens a member; false when it is missing or its data does not lie whole inside the archive.
bool OpenMember(ArchiveRecord& archive, const std::string& inside, MemberStream* member)
{
    if (!LookupArchiveFile(archive, inside, &member->entry)) {
        return false;
    }
    const ArchiveFileEntry& entry = member->entry;
    // Member bytes start at the archive's data offset plus the entry's offset, summed in 64 bits.
    const std::uint64_t start = static_cast<std::uint64_t>(archive.header.dataOffset) + entry.dataOffset;
    // Only archives of version 2 or later pack members, and only when packedSize is not the stored
    // mark; stored members are read straight from the archive on each read.
    const bool packed = archive.header.version >= 2 && entry.packedSize != kArchiveStoredMember;
    const std::uint64_t stored = packed ? entry.packedSize : entry.size;
    // Tests start against fileSize before subtracting, so the bounds check itself cannot wrap.
    if (start > archive.fileSize || archive.fileSize - start < stored) {
        return false;
    }
    member->position = 0;
    member->endOfFile = false;
    if (!packed) {
        return true;
    }
    // The head must agree with the entry, and no stream of this size can unpack to more than
    // this; a damaged entry is refused before its buffer is allocated.
    if (entry.packedSize < kLzHeadBytes || entry.size > (entry.packedSize - kLzHeadBytes) * kLzMaxExpansion) {
        return false;
    }
    member->unpacked.Reset();
    // The packed bytes live only for this call; just the unpacked contents are kept in the member.
    const TrackedBuffer packedBytes = TrackedBuffer::Allocate(entry.packedSize);
    if (!packedBytes || ReadArchiveBytes(archive, packedBytes.data(), start, entry.packedSize) != entry.packedSize) {
        return false;
    }
    LzPackedHead head{};
    // A member claiming far more than its packed bytes has its whole code stream checked before
    // the output is allocated, so a damaged member claiming a size its stream does not make
    // costs no more than a few times its packed bytes; the decode refuses the rest alike.
    if (!ReadLzPackedHead(packedBytes.data(), entry.packedSize, &head) || head.unpackedSize != entry.size ||
        (LzOutputNeedsCheckFirst(entry.size, entry.packedSize) &&
         CheckArchiveData(packedBytes.data(), entry.packedSize) != static_cast<std::int64_t>(entry.size))) {
        return false;
    }
    // An empty packed member still gets a one-byte buffer, so member.unpacked tests true and
    // ArchiveAwareFileRead takes the memory path for it.
    TrackedBuffer unpacked = TrackedBuffer::Allocate(entry.size == 0 ? 1 : entry.size);
    if (!unpacked || DecompressArchiveData(packedBytes.data(), entry.packedSize, unpacked.data(), entry.size) !=
                         static_cast<std::int64_t>(entry.size)) {
        return false;
    }
    member->unpacked = std::move(unpacked);
    return true;
}

// A search: either a plain search or a walk over one archive folder.
struct FindRecord {
    bool inArchive = false;
    FindHandle plain = -1;
    int place = -1;
    ArchiveDirectory folder;
    bool isRoot = true;
    std::string pattern;     // upper-cased last element
    // The record behind a FindHandle; inArchive picks the plain search or the walk over folder.
    std::uint32_t step = 0;  // 0 ".", 1 "..", then entries from 2
};

// Every handle given out by FindFirst is kept here, so FindNext and FindClose reject any pointer
// never handed out or already closed before using it.
std::unordered_set<FindRecord*>& LiveFinds()
{
    static std::unordered_set<FindRecord*> finds;
    return finds;
}

// A zero file time gives an all-zero record rather than a converted date.
DateTimeRecord ToDateTime(std::uint64_t fileTime)
{
    if (fileTime == 0) {
        return DateTimeRecord{};
    }
    const platform::LocalCalendarTime local = platform::ToLocalCalendarTime(FileTimeToUnixTime(fileTime));
    return DateTimeRecord{local.year, local.month, local.day, local.hour, local.minute, local.second};
}

// Dot entries carry only a name and the directory flag; every other field is zero.
void FillDotRecord(const char* name, FindFileRecord* out)
{
    if (out != nullptr) {
        std::memset(out, 0, sizeof(*out));
        std::strcpy(out->name, name);
        out->directory = 1;
    }
}

// Returns 0 with the next match in out (which may be null) or -1 when the folder is done. step
// advances before each test, so a skipped entry is never seen again; "." is offered in every
// folder, ".." only outside the root.
int NextInArchive(FindRecord* find, FindFileRecord* out)
{
    ArchiveRecord* archive = ArchiveAt(find->place);
    if (archive == nullptr) {
        return -1;
    }
    for (;;) {
        const std::uint32_t step = find->step++;
        if (step == 0) {
            if (MatchArchivePattern(find->pattern, ".")) {
                FillDotRecord(".", out);
                return 0;
            }
            continue;
        }
        if (step == 1) {
            if (!find->isRoot && MatchArchivePattern(find->pattern, "..")) {
                FillDotRecord("..", out);
                return 0;
            }
            continue;
        }
        ArchiveFileEntry entry;
        if (step - 2 >= find->folder.entryCount || !archive->tables.ReadEntry(find->folder, step - 2, &entry)) {
            find->step = 0xFFFFFFFFu;
            return -1;
        }
        ArchiveStoredName name;
        // Unreadable names, and names that would not fit out->name with its terminator, are
        // skipped rather than cut short.
        if (!archive->tables.ReadName(entry.nameOffset, &name) || name.written.size() >= sizeof(out->name)) {
            continue;
        }
        // The pattern is matched against the stored upper-case name up to its first zero byte,
        // while out gets the name as written.
        const std::string_view upper(name.upper.data(), strnlen(name.upper.data(), name.upper.size()));
        if (!MatchArchivePattern(find->pattern, upper)) {
            continue;
        }
        if (out != nullptr) {
            std::memset(out, 0, sizeof(*out));
            std::memcpy(out->name, name.written.data(), name.written.size());
            out->directory = entry.IsFolder() ? 1 : 0;
            out->sizeLow = entry.size;
            out->creationTime = ToDateTime(entry.creationTime);
            out->lastWriteTime = ToDateTime(entry.writeTime);
        }
        return 0;
    }
}

// Splits off the last element (after the last backslash that is not a second byte).
void SplitLast(std::string_view path, std::string_view* folder, std::string_view* last)
{
    std::size_t cut = std::string_view::npos;
    for (const platform::SjisChar c : platform::SjisChars(path)) {
        if (!c.IsDoubleByte() && path[c.offset] == '\\') {
            cut = c.offset;
        }
    }
    if (cut == std::string_view::npos) {
        *folder = std::string_view();
        *last = path;
    } else {
        *folder = path.substr(0, cut);
        *last = path.substr(cut + 1);
    }
}

// Only single-byte a-z are raised, so double-byte characters keep both bytes unchanged and the
// pattern compares with the stored upper-case names.
std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    for (const platform::SjisChar c : platform::SjisChars(text)) {
        char& byte = upper[c.offset];
        if (!c.IsDoubleByte() && byte >= 'a' && byte <= 'z') {
            byte = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return upper;
}

}  // namespace

// Byte-for-byte and case-sensitive; '?' takes one byte, even inside a double-byte name character.
// For example, "*.PNG" against "A.PNG": the star moves n to 1, ".PNG" matches the rest, and n
// equals 5, the name's size.
bool MatchArchivePattern(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    while (p < pattern.size()) {
        const unsigned char c = static_cast<unsigned char>(pattern[p]);
        if (c == '*') {
            while (p < pattern.size() && pattern[p] == '*') {
                ++p;
            }
            if (p == pattern.size()) {
                return true;
            }
            // Skips to the first occurrence of the next pattern byte; matching never retries
            // from a later one, so "*.PNG" does not match "A.B.PNG".
            const std::size_t at = name.find(pattern[p], n);
            if (at == std::string_view::npos) {
                return false;
            }
            n = at;
            continue;
        }
        if (c == '?') {
            if (n >= name.size()) {
                return false;
            }
            ++p;
            ++n;
            continue;
        }
        // A double-byte pattern character must match the name's next two bytes together; a name
        // ending after one byte fails.
        if (platform::SjisCharLength(pattern, p) == 2) {
            if (n + 1 >= name.size() || name[n] != pattern[p] || name[n + 1] != pattern[p + 1]) {
                return false;
            }
            p += 2;
            n += 2;
            continue;
        }
        if (n >= name.size() || name[n] != pattern[p]) {
            return false;
        }
        ++p;
        ++n;
    }
    // Every byte of the name must be used up, so "A" does not match "AB".
    return n == name.size();
}

FileHandle ArchiveAwareFileOpen(const char* name, int readAhead, int /*unused*/, int async)
{
    SetState& state = State();
    // The limit is checked on the count of open files before a free slot is searched for.
    if (state.openCount >= kArchiveFileSlots) {
        OutputLogText(SJIS_TEXT("同時に開けるファイルの数が限界を超えました\n"));
        return 0;
    }
    int index = 0;
    while (index < kArchiveFileSlots && state.slots[index] != nullptr) {
        ++index;
    }
    TrackedPtr<FileSlot> made = MakeTracked<FileSlot>();
    if (!made || index == kArchiveFileSlots) {
        OutputLogText(SJIS_TEXT("ファイルの情報を格納するメモリの確保に失敗しました\n"));
        return 0;
    }
    FileSlot* slot = made.get();
    // The slot is placed before the open is tried, so each failure path below frees it through
    // FreeSlot(index).
    state.slots[index] = std::move(made);

    int place = -1;
    std::string inside;
    // A name resolved into an archive is paired with one ReleaseArchive: here on failure,
    // otherwise in ArchiveAwareFileClose.
    if (ResolveArchivePath(name, &place, &inside) == 0) {
        slot->inArchive = true;
        slot->place = place;
        ArchiveRecord* archive = ArchiveAt(place);
        if (archive == nullptr || !OpenMember(*archive, inside, &slot->member)) {
            OutputLogText(SJIS_TEXT("ＱＶＡファイルの中に指定のファイルは見つかりませんでした\n"));
            ReleaseArchive(place);
            FreeSlot(index);
            return 0;  // the archive stands in for the folder: no plain file is tried
        }
    } else {
        slot->plain = PlainFileOpen(name, readAhead, 1, async);
        if (slot->plain == 0) {
            FreeSlot(index);
            return 0;
        }
    }
    // Only successful opens are counted; the failure paths above return before this.
    ++state.openCount;
    // For example, slot 5 gives kArchiveFileHandleTag|5, which SlotOf maps back to slots[5].
    return static_cast<FileHandle>(kArchiveFileHandleTag | static_cast<std::uint32_t>(index));
}

int ArchiveAwareFileClose(FileHandle file)
{
    FileSlot* slot = SlotOf(file);
    if (slot == nullptr) {
        return -1;
    }
    int result = 0;
    if (slot->inArchive) {
        ReleaseArchive(slot->place);
    } else {
        result = PlainFileClose(slot->plain);
    }
    // The slot index is taken from the low 28 bits, as SlotOf does; freeing the slot leaves its
    // handle invalid.
    FreeSlot(static_cast<int>(static_cast<std::uint64_t>(file) & 0x0FFFFFFF));
    --State().openCount;
    return result;
}

std::int64_t ArchiveAwareFileTell(FileHandle file)
{
    FileSlot* slot = SlotOf(file);
    if (slot == nullptr) {
        return -1;
    }
    return slot->inArchive ? static_cast<std::int64_t>(slot->member.position) : PlainFileTell(slot->plain);
}

// whence 0 counts from the start, 1 from the position and 2 from the member's size. For example,
// size 100, position 90, offset 20, whence 1 gives 110, clamped to 100. Archive members return 0
// even for targets outside the member.
int ArchiveAwareFileSeek(FileHandle file, std::int64_t offset, int whence)
{
    FileSlot* slot = SlotOf(file);
    if (slot == nullptr) {
        return -1;
    }
    if (!slot->inArchive) {
        return PlainFileSeek(slot->plain, offset, whence);
    }
    MemberStream& member = slot->member;
    const std::int64_t size = member.entry.size;
    std::int64_t base = 0;
    if (whence == 1) {
        base = static_cast<std::int64_t>(member.position);
    } else if (whence == 2) {
        base = size;
    }
    // Offsets come from the files being read: a sum past the 64-bit range still clamps.
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target)) {
        // On overflow a negative offset lands at 0 and a positive one at the end.
        target = offset < 0 ? 0 : size;
    }
    member.position = static_cast<std::uint64_t>(std::clamp<std::int64_t>(target, 0, size));
    member.endOfFile = false;
    return 0;
}

// Archive members return the number of bytes copied, not a count of items.
std::int64_t ArchiveAwareFileRead(void* buffer, std::int64_t size, std::int64_t count, FileHandle file)
{
    FileSlot* slot = SlotOf(file);
    if (slot == nullptr) {
        return -1;
    }
    if (!slot->inArchive) {
        return PlainFileRead(buffer, size, count, slot->plain);
    }
    std::int64_t request = 0;
    // Zero, negative or overflowing sizes return 0 without touching endOfFile.
    if (buffer == nullptr || size <= 0 || count <= 0 || __builtin_mul_overflow(size, count, &request)) {
        return 0;
    }
    MemberStream& member = slot->member;
    // After a read has found the end, every read returns 0 until a seek clears the flag.
    if (member.endOfFile) {
        return 0;
    }
    // The min keeps the subtraction from wrapping should position exceed the size.
    const std::uint64_t remaining = member.entry.size - std::min<std::uint64_t>(member.position, member.entry.size);
    if (remaining == 0) {
        member.endOfFile = true;
        return 0;
    }
    // For example, size 100, position 90 and size 4 times count 5 ask for 20 bytes; n is 10.
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(request), remaining);
    std::uint64_t got = n;
    if (member.unpacked) {
        std::memcpy(buffer, member.unpacked.data() + member.position, n);
    } else {
        ArchiveRecord* archive = ArchiveAt(slot->place);
        if (archive == nullptr) {
            return 0;
        }
        const std::uint64_t at =
            static_cast<std::uint64_t>(archive->header.dataOffset) + member.entry.dataOffset + member.position;
        // Stored members read from the archive file on each call, and got may fall short of n;
        // position moves only by the bytes read.
        got = ReadArchiveBytes(*archive, buffer, at, n);
    }
    member.position += got;
    member.endOfFile = false;
    return static_cast<std::int64_t>(got);
}

// For an archive member this is 1 only after a read found nothing left, not when the position
// merely reaches the end.
int ArchiveAwareFileEof(FileHandle file)
{
    FileSlot* slot = SlotOf(file);
    if (slot == nullptr) {
        return -1;
    }
    return slot->inArchive ? (slot->member.endOfFile ? 1 : 0) : PlainFileEof(slot->plain);
}

int ArchiveAwareIsIdle(FileHandle file)
{
    FileSlot* slot = SlotOf(file);
    if (slot == nullptr) {
        return -1;
    }
    if (slot->inArchive) {
        return 1;
    }
    return PlainFileIsIdle(slot->plain);
}

// Folder changes and queries go to plain files only.
int ArchiveAwareChangeDir(const char* path)
{
    return PlainFileChangeDir(path);
}

std::int64_t ArchiveAwareGetDir(std::string& out)
{
    return PlainFileGetDir(out);
}

// The handle is the record's address, and the first match is already written to out. For an
// archive, the path is split into a folder and an upper-cased last element used as the pattern.
FindHandle ArchiveAwareFindFirst(const char* pattern, FindFileRecord* out)
{
    if (pattern == nullptr) {
        return -1;
    }
    auto find = std::make_unique<FindRecord>();
    int place = -1;
    std::string inside;
    if (ResolveArchivePath(pattern, &place, &inside) == 0) {
        find->inArchive = true;
        find->place = place;
        std::string_view folderPart;
        std::string_view last;
        SplitLast(inside, &folderPart, &last);
        find->pattern = UpperAscii(last);
        ArchiveRecord* archive = ArchiveAt(place);
        // A missing folder or no first match releases the archive, and the unique_ptr frees the
        // record.
        if (archive == nullptr || !LookupArchiveFolder(*archive, folderPart, &find->folder, &find->isRoot) ||
            NextInArchive(find.get(), out) != 0) {
            ReleaseArchive(place);
            return -1;
        }
    } else {
        find->plain = PlainFileFindFirst(pattern, out);
        if (find->plain == -1) {
            return -1;
        }
    }
    // From here the record is owned through LiveFinds until ArchiveAwareFindClose deletes it.
    FindRecord* raw = find.release();
    LiveFinds().insert(raw);
    return reinterpret_cast<FindHandle>(raw);
}

int ArchiveAwareFindNext(FindHandle find, FindFileRecord* out)
{
    auto* record = reinterpret_cast<FindRecord*>(find);
    if (LiveFinds().count(record) == 0) {
        return -1;
    }
    return record->inArchive ? NextInArchive(record, out) : PlainFileFindNext(record->plain, out);
}

int ArchiveAwareFindClose(FindHandle find)
{
    auto* record = reinterpret_cast<FindRecord*>(find);
    if (LiveFinds().erase(record) == 0) {
        return -1;
    }
    if (record->inArchive) {
        ReleaseArchive(record->place);
    } else {
        PlainFileFindClose(record->plain);
    }
    delete record;
    return 0;
}

void CloseAllArchiveAwareFiles()
{
    for (int index = 0; index < kArchiveFileSlots; ++index) {
        if (State().slots[index] != nullptr) {
            ArchiveAwareFileClose(static_cast<FileHandle>(kArchiveFileHandleTag | static_cast<std::uint32_t>(index)));
        }
    }
    // The set is copied first because ArchiveAwareFindClose erases from it during the loop.
    std::vector<FindRecord*> finds(LiveFinds().begin(), LiveFinds().end());
    for (FindRecord* find : finds) {
        ArchiveAwareFindClose(reinterpret_cast<FindHandle>(find));
    }
}

int OpenArchiveAwareFileCount()
{
    return State().openCount;
}

const FileAccessTable& ArchiveAwareFileTable()
{
    // The functions are listed in the order of FileAccessTable's fields, since aggregate
    // initialization assigns them by position.
    static const FileAccessTable table = {
        ArchiveAwareFileOpen,  ArchiveAwareFileClose,  ArchiveAwareFileTell,   ArchiveAwareFileSeek,
        ArchiveAwareFileRead,  ArchiveAwareFileEof,    ArchiveAwareIsIdle,     ArchiveAwareChangeDir,
        ArchiveAwareGetDir,    ArchiveAwareFindFirst,  ArchiveAwareFindNext,   ArchiveAwareFindClose,
    };
    return table;
}
