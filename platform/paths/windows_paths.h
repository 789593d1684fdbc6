// Windows-form paths inside the program, Linux paths at the machine. The program names files
// the way its data does ("Kelvarin\\BasicData\\x.dat", Shift-JIS, backslashes); the Linux root
// is the one virtual drive "Z:" ("Z:\\home\\x" is "/home/x"). Used by platform/files, the
// library's file layer and the engine's system services.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A Windows-form Shift-JIS path as a Linux path in UTF-8: decoded from CP932 first, and only
// then are backslashes turned into slashes (0x5C is also the second byte of characters such as
// "ソ", 83 5C). "Z:\\a" and "\\a" are absolute; "a\\b" and "Z:a" are relative to the current
// directory. nullopt for text that is not CP932, another drive letter, or a network path.
std::optional<std::string> WindowsPathToNative(std::string_view windowsSjis);

// A Linux path (UTF-8) in Windows form: "/home/x" is "Z:\\home\\x", "/" is "Z:\\", a relative
// path keeps its relative form with backslashes. nullopt when a name cannot be held in CP932
// (or holds a backslash, which Windows form cannot tell from a separator).
std::optional<std::string> NativePathToWindows(std::string_view native);

// The Linux path of an existing file or folder. The exact name is tried first; when it is not
// there, each component is matched against its folder's entries without regard to ASCII case
// (game folders unpacked on Linux differ in case from what the data names). When several
// entries match, the first in byte order is taken. nullopt when nothing matches.
std::optional<std::string> ResolveExistingPath(std::string_view windowsSjis);

// The Linux path at which to create a file: the folders are resolved as by ResolveExistingPath
// and must exist; the last name takes the case of an existing entry when one matches, and is
// kept as given otherwise. nullopt when a folder is missing or the text cannot be converted.
std::optional<std::string> ResolvePathForCreate(std::string_view windowsSjis);

// The process's current directory in Windows form without a trailing backslash ("Z:\\" for
// the root). nullopt when it cannot be read or named in CP932.
std::optional<std::string> GetCurrentDirectoryPath();

// Changes the process's current directory; false when the folder does not exist.
bool SetCurrentDirectoryPath(std::string_view windowsSjis);

// The folder for temporary files in Windows form, ending with a backslash ($TMPDIR when it is
// an absolute path CP932 can name, else "/tmp").
std::string GetTempFolderPath();

}  // namespace platform
