// The link-level boundaries check: reads the symbols of every object file of the program's
// folders with nm and fails, naming the object, the symbol and the folder that defines it, on
// each object that needs a symbol defined in a folder its line does not reach. Includes can keep
// to their lines while calls still run upward (a function declared low and defined high); this
// sees the calls themselves.
//
//   check_links <source root> <allowed_includes.txt> <nm> <object folder>...
//
// An object folder is a target's object directory (build/CMakeFiles/engine.dir): each object's
// path below it is its source's path plus ".o". A folder may use what it may include: its own
// files and sub-folders, and every folder its line reaches, directly or through the lines of the
// folders reached (an allowed header's inline code calls further down). Symbols defined nowhere
// in the program (the C++ runtime, SDL, the decoders) are not checked.
#include <cxxabi.h>
#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/boundaries/allowed_list.h"

namespace fs = std::filesystem;

namespace {

using boundaries::AllowedList;
using boundaries::FolderOf;
using boundaries::IsUnder;
using boundaries::ModuleOf;
using boundaries::ReadList;

struct ObjectFile {
    fs::path path;       // the object on disk
    std::string source;  // its source, from the source root
    std::string folder;
    std::string module;
    std::vector<std::string> needed;  // undefined symbols
};

// The symbol as a reader writes it, with the standard string's long name shortened.
std::string Demangled(const std::string& symbol) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : symbol;
    const std::string longString = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    for (std::size_t at = text.find(longString); at != std::string::npos; at = text.find(longString, at)) {
        text.replace(at, longString.size(), "std::string");
    }
    return text;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs nm once over a batch of objects; each output line is "object: symbol type [value size]".
bool ReadSymbols(const std::string& nm, std::vector<ObjectFile>& objects, std::size_t first, std::size_t last,
                 std::map<std::string, std::set<std::size_t>>& definedBy, std::string& error) {
    std::string command = Quoted(nm) + " -P -A";
    std::map<std::string, std::size_t> byPath;
    for (std::size_t i = first; i < last; ++i) {
        command += ' ';
        command += Quoted(objects[i].path.string());
        byPath[objects[i].path.string()] = i;
    }
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        error = "cannot run " + nm;
        return false;
    }
    std::string line;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        line += buffer;
        if (line.empty() || line.back() != '\n') {
            continue;
        }
        line.pop_back();
        const std::size_t colon = line.find(": ");
        const auto object = colon == std::string::npos ? byPath.end() : byPath.find(line.substr(0, colon));
        if (object == byPath.end()) {
            error = "unexpected nm output: " + line;
            pclose(pipe);
            return false;
        }
        std::istringstream fields(line.substr(colon + 2));
        std::string symbol, type;
        fields >> symbol >> type;
        line.clear();
        if (type == "U") {
            objects[object->second].needed.push_back(symbol);
        } else if (type.size() == 1 && (std::isupper(static_cast<unsigned char>(type[0])) || type == "u")) {
            // Upper case is a global definition (weak ones too); "u" a unique global. Lower case
            // is local to its object and satisfies nobody else.
            definedBy[symbol].insert(object->second);
        }
    }
    const int status = pclose(pipe);
    if (status != 0) {
        error = nm + " failed (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

class Reach {
public:
    explicit Reach(const AllowedList& list) : list_(list) {}

    // Whether objects of `folder` (or of `module`, when it has a line) may use what `target`
    // defines.
    bool Allows(const std::string& folder, const std::string& module, const std::string& target) {
        if (IsUnder(target, folder)) return true;
        for (const std::string& reached : Reached(folder, module)) {
            if (IsUnder(target, reached)) return true;
        }
        return false;
    }

private:
    const std::set<std::string>& Reached(const std::string& folder, const std::string& module) {
        const std::string key = folder + "|" + module;
        if (auto found = cache_.find(key); found != cache_.end()) return found->second;
        std::set<std::string> reached;
        std::deque<std::string> queue;
        auto take = [&](const std::string& from) {
            for (const auto& [lineKey, targets] : list_.targets) {
                // A line of the folder itself, of the module, or of a folder or module inside
                // one already reached.
                if (lineKey != from && !IsUnder(lineKey, from)) continue;
                for (const std::string& target : targets) {
                    if (target.starts_with('<')) continue;
                    // A header allows its folder (and its own module's line, if it has one).
                    const std::string next = target.ends_with(".h") ? FolderOf(target) : target;
                    const std::string nextKey = target.ends_with(".h") ? ModuleOf(target) : target;
                    if (reached.insert(next).second) queue.push_back(next);
                    if (nextKey != next && list_.targets.contains(nextKey)) queue.push_back(nextKey);
                }
            }
        };
        take(folder);
        if (module != folder && list_.targets.contains(module)) take(module);
        std::set<std::string> seen;
        while (!queue.empty()) {
            const std::string next = queue.front();
            queue.pop_front();
            if (seen.insert(next).second) take(next);
        }
        return cache_[key] = std::move(reached);
    }

    const AllowedList& list_;
    std::map<std::string, std::set<std::string>> cache_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: check_links <source root> <allowed_includes.txt> <nm> <object folder>...\n";
        return 2;
    }
    const fs::path root = argv[1];
    const std::string nm = argv[3];
    std::vector<std::string> problems;
    AllowedList list;
    if (!ReadList(argv[2], list, problems) || !problems.empty()) {
        for (const std::string& problem : problems) std::cerr << problem << "\n";
        return 2;
    }

    std::vector<ObjectFile> objects;
    for (int i = 4; i < argc; ++i) {
        const fs::path folder = argv[i];
        if (!fs::is_directory(folder)) {
            std::cerr << folder.string() << ": no such object folder\n";
            return 2;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !name.ends_with(".o")) continue;
            const std::string relative = fs::relative(entry.path(), folder).generic_string();
            const std::string source = relative.substr(0, relative.size() - 2);
            // An object left from a source that moved or went away is not part of the program.
            if (!fs::is_regular_file(root / source)) continue;
            objects.push_back({entry.path(), source, FolderOf(source), ModuleOf(source), {}});
        }
    }
    std::sort(objects.begin(), objects.end(),
              [](const ObjectFile& a, const ObjectFile& b) { return a.source < b.source; });
    if (objects.empty()) {
        std::cerr << "no object files found\n";
        return 2;
    }

    std::map<std::string, std::set<std::size_t>> definedBy;
    constexpr std::size_t kBatch = 200;
    for (std::size_t first = 0; first < objects.size(); first += kBatch) {
        std::string error;
        if (!ReadSymbols(nm, objects, first, std::min(objects.size(), first + kBatch), definedBy, error)) {
            std::cerr << error << "\n";
            return 2;
        }
    }

    Reach reach(list);
    std::size_t crossings = 0;
    for (const ObjectFile& object : objects) {
        for (const std::string& symbol : object.needed) {
            const auto found = definedBy.find(symbol);
            if (found == definedBy.end()) continue;
            bool allowed = false;
            for (const std::size_t definer : found->second) {
                if (reach.Allows(object.folder, object.module, objects[definer].folder)) {
                    allowed = true;
                    break;
                }
            }
            if (allowed) continue;
            const ObjectFile& definer = objects[*found->second.begin()];
            std::cout << object.source << ": needs " << Demangled(symbol) << ", defined in " << definer.source
                      << ": the call " << object.folder << " -> " << definer.folder << " is not in the allowed list\n";
            ++crossings;
        }
    }
    if (crossings > 0) {
        std::cout << crossings << " symbol use(s) cross a boundary; the allowed edges are in " << argv[2] << "\n";
        return 1;
    }
    std::cout << objects.size() << " object files use only what their folders may reach\n";
    return 0;
}
