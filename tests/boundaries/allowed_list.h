// The list of allowed includes (tests/boundaries/allowed_includes.txt) as the boundaries
// checks read it: which folder or module a source belongs to, and what each line allows.
// Shared by the include check and the link check.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace boundaries {

// A source's folder: its directory, except that all of platform/ is one folder.
inline std::string FolderOf(const std::string& path) {
    if (path.starts_with("platform/")) return "platform";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A source's module: its path without the extension (its .h and .cpp together).
inline std::string ModuleOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// True when `path` is `folder` or lies inside it.
inline bool IsUnder(const std::string& path, const std::string& folder) {
    return path == folder || path.starts_with(folder + "/");
}

struct AllowedList {
    std::map<std::string, std::set<std::string>> targets;  // folder or module -> what it may include
};

// Reads the list; malformed lines go into `problems`. False when the file cannot be read.
inline bool ReadList(const std::filesystem::path& file, AllowedList& list, std::vector<std::string>& problems) {
    std::ifstream in(file);
    if (!in) {
        problems.push_back(file.string() + ": cannot read the list of allowed includes");
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string from, arrow, target;
        if (!(words >> from)) continue;
        if (!(words >> arrow) || arrow != "->") {
            problems.push_back(file.string() + ":" + std::to_string(number) +
                               ": expected 'folder -> what it may include'");
            continue;
        }
        std::set<std::string>& into = list.targets[from];
        while (words >> target) into.insert(target);
    }
    return true;
}

}  // namespace boundaries
