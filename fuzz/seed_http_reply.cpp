// Writes the seed corpus of fuzz_http_reply into the folder given as the first argument: good
// replies with and without a length, error statuses, long lines and replies cut short, in pieces
// of several sizes.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/http_fuzz_input.h"

int main(int argc, char** argv)
{
    const std::string replies[] = {
        "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nbody without a length",
        "HTTP/1.0 404 Not Found\r\n\r\n",
        "HTTP/1.0 500 Error\r\nContent-Length: 3\r\n\r\nbad",
        "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!",
        "HTTP/1.0 200 OK\r\nContent-Length:5\r\n\r\nhello",
        "HTTP/1.0 200 OK\r\nX-Long: " + std::string(300, 'a') + "\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nshort",
        "HTTP/1.0 200",
    };
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::string& reply : replies) {
        files.push_back(http_fuzz_input::Write(0, {255}, reply));
        files.push_back(http_fuzz_input::Write(4, {1, 3, 7, 2}, reply));
        files.push_back(http_fuzz_input::Write(1 | 16, {13}, reply));
    }
    return fuzz_support::WriteSeedCorpus(argc, argv, files);
}
