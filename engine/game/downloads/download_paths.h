// Where a download's file may go: its name taken from the URL and the target folders taken from
// a script's folder text, both refused when they could reach outside the game's folder or do not
// fit their fields. Pure code on the caller's text, used by the download and its fuzz target.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Room of the download record's name and folder fields, with their terminating zero.
inline constexpr std::size_t kDownloadNameRoom = 128;
inline constexpr std::size_t kDownloadFolderRoom = 256;

// The name the library saves a URL's body under: with "//", the text after the last "/" of the
// path behind the host ("index.htm" when that is empty or there is no path); without "//", the
// text after the last "/" ("index.htm" when the URL ends in "/", empty when it holds no "/" past
// its first byte).
std::string DownloadFileNameOf(std::string_view url);

// True for a name the download may create and copy: shorter than its field, not empty, "." or
// "..", and no "\\", "/", ":" or control byte among its single-byte characters (Shift-JIS).
bool IsAcceptableDownloadName(std::string_view name);

// The folders a folder text asks for under the start directory (Windows form, no trailing "\\"):
// each component followed by "\\" is made in order, a last one without it is named but not made.
// Components "." and "" are skipped.
struct DownloadTargetPlan {
    std::vector<std::string> foldersToMake;  // absolute, in order, each ending in "\\"
    std::string targetPath;                  // absolute, ending in "\\": where the copy goes
};
// nullopt for a text that does not fit its field, or with a ".." component, or one holding "/",
// ":" or a control byte among its single-byte characters.
std::optional<DownloadTargetPlan> PlanDownloadTarget(std::string_view startDirectory, std::string_view folder);
