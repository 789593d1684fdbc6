// Full paths in Windows form: a relative path made absolute against a base folder with "." and
// ".." resolved, as the file layer and the archive reader name files; and the library's
// temporary files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/native_files.h"

// `relative` against `base` (the current directory when null): a path starting with a
// separator starts at the base's drive, "X:" at that drive, anything else at the base. Slashes
// and backslashes both separate; double-byte characters are kept whole (0x5C may be their
// second byte). 0, or -1 for an empty element (two separators in a row).
int BuildFullPath(const char* relative, std::string& out, const char* base);

// A new empty file for writing in the temporary folder, named "tmp" and a unique suffix; its
// full name goes to `name` when given. nullopt on failure.
std::optional<platform::WritableFile> CreateTempFile(std::string* name);
