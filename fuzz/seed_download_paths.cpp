// Writes the seed corpus of fuzz_download_paths into the folder given as the first argument: a
// byte giving the URL's length, the URL, then the folder; the URLs and folders of the download
// tests, good and hostile, with text of CR LF and lone CR line ends.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

int main(int argc, char** argv)
{
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:8080/news/today.txt", "a\\b\\"},
        {"http://127.0.0.1:8080/dir/", ".\\News\\"},
        {"http://127.0.0.1:8080", "a"},
        {"http://host/get.php?id=1", "\\x\\\\y\\"},
        {"http://host/a/\x83\x5C.txt", "\x83\x5C\\"},
        {"http://host/..", "..\\"},
        {"http://host/a\\..\\..\\x", "a/../../x\\"},
        {"http://host/c:x", "Z:\\x\\"},
        {"host/file.txt", "C:x\\"},
        {"nothing", "a\x01\\"},
        {"line\r\nline\rlone", "\r\n"},
    };
    std::vector<std::vector<std::uint8_t>> files;
    for (const auto& [url, folder] : cases) {
        std::vector<std::uint8_t> file{static_cast<std::uint8_t>(url.size())};
        file.insert(file.end(), url.begin(), url.end());
        file.insert(file.end(), folder.begin(), folder.end());
        files.push_back(std::move(file));
    }
    return fuzz_support::WriteSeedCorpus(argc, argv, files);
}
