// The folder the library started in (Windows form, Shift-JIS): read at library start, restored
// at its end, and the folder the log file is written in.
#pragma once

#include <string>
#include <string_view>

// Empty until the library start sets it.
const std::string& GetStartDirectory();
void SetStartDirectory(std::string_view windowsPath);
