// The boundaries check: reads every #include in the program's folders and fails, naming the
// file, line and include, on each one that crosses a boundary the build keeps.
//
//   check_includes <source root> <allowed_includes.txt>
//
// The allowed folder-to-folder edges come from the list; the rules on system headers and on the
// engine's two narrow doors (media/media.h and its system-services module) are fixed here.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/boundaries/allowed_list.h"

namespace fs = std::filesystem;

namespace {

using boundaries::AllowedList;
using boundaries::FolderOf;
using boundaries::IsUnder;
using boundaries::ModuleOf;
using boundaries::ReadList;

// A line target that starts with '<' is a token, not a path. A line carrying <system> accepts
// every header outside the tree, and <decoders> accepts the decoding libraries' headers; the cycle
// walk skips both.
constexpr std::string_view kSystemToken = "<system>";
constexpr std::string_view kDecodersToken = "<decoders>";
constexpr std::string_view kUmbrella = "media/media.h";
// Only these top folders are scanned, each one whole. A missing one is skipped, and nothing else
// under the root, tests/ included, is read.
const char* const kScannedFolders[] = {"platform", "media", "engine", "app"};

// Each entry names a header by its exact name or, ending in '/', a folder of headers.
bool MatchesAny(std::string_view name, std::initializer_list<std::string_view> patterns) {
    for (std::string_view pattern : patterns) {
        // A trailing '/' makes the pattern a prefix, so "sys/" matches "sys/stat.h"; without it
        // the name must match exactly, so "glad.h" does not cover "glad/gl.h".
        if (pattern.ends_with('/') ? name.starts_with(pattern) : name == pattern) return true;
    }
    return false;
}

// Headers of the machine itself: windowing, GL and POSIX. Only platform/ may use them.
bool IsMachineHeader(std::string_view name) {
    // This is a prefix test, so any name beginning with SDL counts, whether or not it sits in a
    // folder.
    if (name.starts_with("SDL")) return true;  // SDL.h, SDL_*.h, SDL2/...
    return MatchesAny(name, {"GL/", "GLES/", "GLES2/", "GLES3/", "EGL/", "KHR/", "glad/", "glad.h",
                             "unistd.h", "sys/", "iconv.h", "dlfcn.h", "pthread.h", "fcntl.h",
                             "dirent.h", "poll.h", "netdb.h", "arpa/", "netinet/", "linux/",
                             "sched.h", "semaphore.h", "spawn.h", "termios.h", "pwd.h"});
}

// Headers of the image, sound and font decoding libraries.
bool IsDecoderHeader(std::string_view name) {
    // The libav prefix also catches libav folders the list does not name.
    return MatchesAny(name, {"png.h", "pngconf.h", "jpeglib.h", "jerror.h", "vorbis/", "ogg/",
                             "mpg123.h", "fluidsynth.h", "fluidsynth/", "ft2build.h", "freetype/",
                             "fontconfig/", "libavcodec/", "libavformat/", "libavutil/",
                             "libswresample/", "libswscale/"}) ||
           name.starts_with("libav");
}

// The list must run one way: a cycle among folders would let two layers lean on each other.
void CheckListHasNoCycle(const AllowedList& list, std::vector<std::string>& problems) {
    // The walk is depth-first with three states. Meeting a target that is still on the path closes
    // a cycle.
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    auto visit = [&](auto&& self, const std::string& folder) -> void {
        state[folder] = 1;
        path.push_back(folder);
        if (auto found = list.targets.find(folder); found != list.targets.end()) {
            for (const std::string& target : found->second) {
                // Tokens and a line naming its own folder are not edges. A header target stands
                // for its folder, so "engine/base -> media/media.h" is the edge engine/base ->
                // media.
                if (target.starts_with('<') || target == folder) continue;
                const std::string next = target.ends_with(".h") ? FolderOf(target) : target;
                if (state[next] == 1) {
                    std::string cycle;
                    auto start = std::find(path.begin(), path.end(), next);
                    // Example: with the walk at a -> b and b's line naming a, the text runs from a
                    // to the end of the path and then repeats a, giving "a -> b -> a".
                    for (auto it = start; it != path.end(); ++it) cycle += *it + " -> ";
                    problems.push_back("the allowed list has a cycle: " + cycle + next);
                } else if (state[next] == 0) {
                    self(self, next);
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
    };
    // Every key starts a walk unless an earlier walk already finished it, so each edge is looked
    // at once.
    for (const auto& [folder, targets] : list.targets) {
        if (state[folder] == 0) visit(visit, folder);
    }
}

// A line goes stale when its folder or module moves; say so rather than keep a dead door.
void CheckLinesNameSomething(const fs::path& root, const AllowedList& list,
                             std::vector<std::string>& problems) {
    for (const auto& [from, targets] : list.targets) {
        // A key may name a folder or a module, and a module counts if either its .h or its .cpp
        // exists.
        const bool isFolder = fs::is_directory(root / from);
        const bool isModule = fs::exists(root / (from + ".h")) || fs::exists(root / (from + ".cpp"));
        if (!isFolder && !isModule) {
            problems.push_back("the allowed list has a line for " + from +
                               ", which is neither a folder nor a module of the source tree");
        }
    }
}

// One #include as found: its line number, whether brackets or quotes delimit it, and the text
// between them.
struct Include {
    int line;
    bool angled;
    std::string name;
};

// True when the code of `line` from `at` on leaves a block comment open: a "/*" outside string
// and character literals and before any "//", with no "*/" after it on the line.
bool LeavesBlockCommentOpen(const std::string& line, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at; i < line.size(); ++i) {
        const char c = line[i];
        // Inside a literal, a backslash skips the next character, so an escaped quote does not end
        // the literal.
        if (quote != 0) {
            if (c == '\\') {
                ++i;
            } else if (c == quote) {
                quote = 0;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            return false;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            const std::size_t end = line.find("*/", i + 2);
            if (end == std::string::npos) return true;
            i = end + 1;
        }
    }
    return false;
}

// Every #include line of a file; a line inside a block comment does not count.
std::vector<Include> ReadIncludes(const fs::path& file) {
    std::vector<Include> found;
    std::ifstream in(file);
    std::string line;
    int number = 0;
    bool inComment = false;
    while (std::getline(in, line)) {
        ++number;
        std::size_t at = 0;
        if (inComment) {
            const std::size_t end = line.find("*/");
            if (end == std::string::npos) continue;
            inComment = false;
            at = end + 2;
        }
        at = line.find_first_not_of(" \t", at);
        if (at != std::string::npos && line.compare(at, 2, "/*") == 0) {
            const std::size_t end = line.find("*/", at + 2);
            if (end == std::string::npos) {
                inComment = true;
                continue;
            }
            at = line.find_first_not_of(" \t", end + 2);
        }
        // A line that is not a directive may still open a comment that hides the includes below
        // it.
        if (at == std::string::npos || line[at] != '#') {
            inComment = at != std::string::npos && LeavesBlockCommentOpen(line, at);
            continue;
        }
        // Blanks may stand between '#' and include, as in "#  include".
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
        at = line.find_first_not_of(" \t", at + 7);
        // An include through a macro, or one with no closing delimiter, is passed over without a
        // report.
        if (at == std::string::npos || (line[at] != '<' && line[at] != '"')) continue;
        const char close = line[at] == '<' ? '>' : '"';
        const std::size_t end = line.find(close, at + 1);
        if (end == std::string::npos) continue;
        found.push_back({number, line[at] == '<', line.substr(at + 1, end - at - 1)});
    }
    return found;
}

// Holds the root and the list for every file, and remembers which folders were already reported
// for lacking a line.
class Checker {
public:
    Checker(fs::path root, AllowedList list) : root_(std::move(root)), list_(std::move(list)) {}

    void CheckFile(const std::string& path, std::vector<std::string>& problems) {
        const std::string folder = FolderOf(path);
        const std::string module = ModuleOf(path);
        // insert(...).second is true only the first time, so a folder is reported once, on its
        // first file in sorted order, while every file's includes are still judged.
        if (!list_.targets.contains(folder) && reportedFolders_.insert(folder).second) {
            problems.push_back(path + ": the folder " + folder +
                               " has no line in the list of allowed includes");
        }
        for (const Include& include : ReadIncludes(root_ / path)) {
            const std::string where = path + ":" + std::to_string(include.line) + ": #include " +
                                      (include.angled ? "<" : "\"") + include.name +
                                      (include.angled ? ">" : "\"") + ": ";
            const std::string reason = Judge(folder, module, include);
            if (!reason.empty()) problems.push_back(where + reason);
        }
    }

private:
    // Checks exact membership of a token or name in the line of the file's folder or in the line
    // of its module; either line may grant it.
    bool Allows(const std::string& folder, const std::string& module, std::string_view target) const {
        for (const std::string* key : {&folder, &module}) {
            auto found = list_.targets.find(*key);
            if (found != list_.targets.end() && found->second.contains(std::string(target))) return true;
        }
        return false;
    }

    // The file's own folder and its sub-folders are always allowed. Beyond them, a header target
    // allows only that exact header, and a folder target allows that folder and everything below
    // it. For example, a line "engine/game -> engine/base media/media.h" admits engine/base/log.h
    // and media/media.h but not media/decoder.h.
    bool AllowsPath(const std::string& folder, const std::string& module, const std::string& path) const {
        if (IsUnder(FolderOf(path), folder)) return true;
        for (const std::string* key : {&folder, &module}) {
            auto found = list_.targets.find(*key);
            if (found == list_.targets.end()) continue;
            for (const std::string& target : found->second) {
                if (target == path) return true;
                if (!target.ends_with(".h") && IsUnder(FolderOf(path), target)) return true;
            }
        }
        return false;
    }

    // Returns why the include is refused, or nothing when it may stay.
    std::string Judge(const std::string& folder, const std::string& module, const Include& include) const {
        // A file of the source tree counts as one whichever brackets name it.
        const bool inTree = fs::is_regular_file(root_ / include.name);
        if (!inTree) {
            // A line carrying <system> accepts any outside header, machine and decoder ones
            // included, so the checks below only bind folders without it.
            if (Allows(folder, module, kSystemToken)) return {};
            if (IsMachineHeader(include.name)) return "a system header outside platform/";
            if (IsDecoderHeader(include.name) && !Allows(folder, module, kDecodersToken)) {
                return "a decoding library's header outside the folders that decode";
            }
            // Tree headers are written from the root, so a quoted name not found there is an
            // error. An angled name that survives the checks above is accepted, as standard
            // headers are.
            if (!include.angled) return "names no file of the source tree (write it from the source root)";
            return {};
        }
        const std::string& target = include.name;
        // These two narrower rules apply only to folders below engine/. The edge check after them
        // still applies, so even media/media.h needs a line that reaches it.
        if (folder.starts_with("engine/")) {
            if (target.starts_with("media/") && target != kUmbrella) {
                return "the engine reaches the library only through media/media.h";
            }
            // Only the bare token "platform" on the line opens this door; a line naming a single
            // platform header does not.
            if (target.starts_with("platform/") && !Allows(folder, module, "platform")) {
                return "the engine reaches platform/ only through its system-services module";
            }
        }
        // The message names the folder edge, not the single header.
        if (!AllowsPath(folder, module, target)) {
            return "the edge " + folder + " -> " + FolderOf(target) + " is not in the allowed list";
        }
        return {};
    }

    fs::path root_;
    AllowedList list_;
    std::set<std::string> reportedFolders_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: check_includes <source root> <allowed_includes.txt>\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::string> problems;
    AllowedList list;
    // ReadList returns false only after pushing its message, so front() exists. Malformed lines
    // are not fatal here and are printed with the other problems.
    if (!ReadList(argv[2], list, problems)) {
        std::cerr << problems.front() << "\n";
        return 2;
    }
    // Both list checks must run before the Checker takes the list by move.
    CheckListHasNoCycle(list, problems);
    CheckLinesNameSomething(root, list, problems);

    std::vector<std::string> files;
    for (const char* top : kScannedFolders) {
        if (!fs::is_directory(root / top)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file()) continue;
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp" && extension != ".inl") continue;
            // Paths are made relative to the root and written with forward slashes, so they line
            // up with the list's keys and with include names written from the root.
            files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // Sorting fixes the report's order whatever order the directory walk yields.
    std::sort(files.begin(), files.end());
    Checker checker(root, std::move(list));
    for (const std::string& file : files) checker.CheckFile(file, problems);

    for (const std::string& problem : problems) std::cout << problem << "\n";
    // Any problem gives exit code 1, list problems included; usage errors and an unreadable list
    // gave 2 above.
    if (!problems.empty()) {
        std::cout << problems.size() << " include(s) cross a boundary; the allowed edges are in "
                  << argv[2] << "\n";
        return 1;
    }
    std::cout << files.size() << " files keep to the allowed includes\n";
    return 0;
}
