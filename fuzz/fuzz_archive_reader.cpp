// Fuzzes the archive reader with arbitrary archive files: the bytes become the archive that
// stands in for a folder, and every entry the searches find is opened, read and sought. A
// damaged archive must count as absent or refuse its members; nothing may crash or read
// outside the file's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "media/core/archive_file_access.h"
#include "media/core/archive_reader.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "platform/paths/windows_paths.h"

namespace {

const std::filesystem::path& WorkFolder()
{
    static const fuzz_support::TemporaryFolder folder("archive");
    return folder.Path();
}

void ReadMember(const std::string& name)
{
    const FileHandle file = FileOpen(name.c_str(), 0, 1, 0);
    if (file == 0) {
        return;
    }
    std::vector<char> buffer(4096);
    while (FileRead(buffer.data(), 1, static_cast<std::int64_t>(buffer.size()), file) > 0) {
    }
    FileSeek(file, -3, 2);
    FileRead(buffer.data(), 2, 4, file);
    FileSeek(file, 1, 0);
    FileRead(buffer.data(), 1, 1, file);
    FileClose(file);
}

void Walk(const std::string& folder, int depth)
{
    FindFileRecord record{};
    const FindHandle find = ActiveFileAccessTable().findFirst((folder + "\\*").c_str(), &record);
    if (find == -1) {
        return;
    }
    int seen = 0;
    do {
        const std::string name = record.name;
        if (name == "." || name == "..") {
            continue;
        }
        if (record.directory != 0) {
            if (depth < 3) {
                Walk(folder + "\\" + name, depth + 1);
            }
        } else {
            ReadMember(folder + "\\" + name);
        }
    } while (++seen < 64 && ActiveFileAccessTable().findNext(find, &record) == 0);
    ActiveFileAccessTable().findClose(find);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetLogFileDisabled(true);
    {
        std::ofstream out(WorkFolder() / "Data.data", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ClearArchiveReaderState();
    InstallFileAccessTable(&ArchiveAwareFileTable());
    SetArchiveFileExtensionImpl("data");
    const std::string folder = *platform::NativePathToWindows(WorkFolder().string()) + "\\Data";
    Walk(folder, 0);
    ReadMember(folder + "\\A.DAT");
    ReadMember(folder + "\\Sub\\..\\B.DAT");
    CloseAllArchiveAwareFiles();
    ClearArchiveReaderState();
    return 0;
}
