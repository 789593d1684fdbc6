// A 64 MiB body from a server thread on 127.0.0.1, downloaded into a file and into memory by
// our HTTP downloads (stepped in a tight loop on the machine's sockets) and by libcurl, the two
// interleaved in each iteration on the same reply. Reports MB/s of ours as the benchmark's
// rate, and "curl_MBps" and "vs_curl" (our speed divided by libcurl's) measured in the same run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/core/log.h"
#include "media/core/tracked_memory.h"
#include "media/network/http_download.h"
#include "media/network/network_driver.h"
#include "media/network/network_lifecycle.h"
#include "platform/paths/windows_paths.h"
#include "tools/lib/loopback_http_server.h"

namespace {

// The body is 64 MiB, or 67,108,864 bytes, and it is also the Content-Length sent and the size
// both clients must receive.
constexpr std::size_t kBodySize = 64u * 1024 * 1024;

// Built once, on the first call, through a function-local static. A 32-bit linear congruential
// generator seeded with 12345 fills it, and each byte takes the state's top 8 bits, so the same
// bytes come back on every run.
const std::string& Body()
{
    static const std::string body = [] {
        std::string bytes(kBodySize, '\0');
        std::uint32_t state = 12345;
        for (char& c : bytes) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    return body;
}

// One reply is a header chunk followed by the body chunk. The Content-Length tells a client the
// size before any body bytes arrive.
loopback_server::Reply BodyReply()
{
    return loopback_server::Reply{{"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kBodySize) + "\r\n\r\n", Body()}};
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Ours: start, then step in a tight loop until the download ends.
double OursOnce(std::uint16_t port, bool toMemory)
{
    // Both clients ask for the same path on the loopback port that the caller's server listens on.
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/body.bin";
    void* block = nullptr;
    const auto start = std::chrono::steady_clock::now();
    // For memory, a null name is passed along with the address of block, which receives the
    // buffer. For a file, an empty string is passed and no block pointer.
    const int slot = StartHttpDownloadImpl(url.c_str(), toMemory ? nullptr : "", toMemory ? &block : nullptr, nullptr);
    // A state of -1 means the download is still running. Each turn pumps the network driver and
    // then advances every download, with no wait between turns.
    while (GetHttpDownloadStateImpl(slot) == -1) {
        RunNetworkPump();
        StepAllHttpDownloads();
    }
    const double seconds = Seconds(start);
    // Success needs state 0 and the full 64 MiB received. A failure is only printed, and its time
    // is still returned and counted.
    if (GetHttpDownloadStateImpl(slot) != 0 || GetHttpDownloadReceivedSizeImpl(slot) != static_cast<int>(kBodySize)) {
        std::fprintf(stderr, "our download failed\n");
    }
    CloseHttpDownloadImpl(slot);
    FreeTracked(block);
    return seconds;
}

// Only one of the two fields is set for a run, and CurlWrite picks the destination by whether file
// is non-null.
struct CurlTarget {
    std::FILE* file = nullptr;
    std::vector<char>* memory = nullptr;
};

// libcurl treats a return value that differs from size times count as an error that stops the
// transfer, so a short fwrite ends the download.
std::size_t CurlWrite(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* target = static_cast<CurlTarget*>(user);
    const std::size_t bytes = size * count;
    if (target->file != nullptr) {
        return std::fwrite(data, 1, bytes, target->file);
    }
    target->memory->insert(target->memory->end(), data, data + bytes);
    return bytes;
}

double CurlOnce(std::uint16_t port, bool toMemory)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/body.bin";
    std::vector<char> memory;
    CurlTarget target;
    const auto start = std::chrono::steady_clock::now();
    if (toMemory) {
        memory.reserve(kBodySize);  // as ours, which knows the size from the header
        target.memory = &memory;
    } else {
        // The relative name lands in the current directory, which Download points at its temporary
        // folder.
        target.file = std::fopen("curl-body.bin", "wb");
    }
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // This matches the HTTP/1.0 reply the server sends.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CurlWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (target.file != nullptr) {
        std::fclose(target.file);
    }
    // The clock stops after cleanup and fclose, so closing the file counts toward libcurl's time.
    const double seconds = Seconds(start);
    if (result != CURLE_OK) {
        std::fprintf(stderr, "curl failed: %s\n", curl_easy_strerror(result));
    }
    return seconds;
}

void Download(benchmark::State& state, bool toMemory)
{
    // The current directory is moved to a fresh temporary folder so that both clients' files land
    // there. Body() is called before the loop so the 64 MiB generation is never timed.
    SetLogFileDisabled(true);
    InstallNetworkDriver(&SocketNetworkDriver());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvarin-bench-http";
    std::filesystem::create_directories(folder);
    const std::string savedDirectory = platform::GetCurrentDirectoryPath().value_or("");
    platform::SetCurrentDirectoryPath(*platform::NativePathToWindows(folder.string()));
    Body();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        // Each iteration gets a new server holding two replies: the first serves our download, the
        // second serves libcurl's.
        loopback_server::Server server({BodyReply(), BodyReply()});
        const double ourSeconds = OursOnce(server.Port(), toMemory);
        theirs += CurlOnce(server.Port(), toMemory);
        ours += ourSeconds;
        // With manual time, only our seconds form the iteration time. libcurl's seconds are summed
        // separately, in theirs.
        state.SetIterationTime(ourSeconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodySize));
    // For example, 8 iterations give 8 × 67.108864 = 536.9 MB. vs_curl above 1 means ours was
    // faster.
    const double megabytes = static_cast<double>(state.iterations()) * kBodySize / 1e6;
    state.counters["curl_MBps"] = megabytes / theirs;
    state.counters["vs_curl"] = theirs / ours;
    // Teardown runs in reverse order of setup, and the directory is restored before its folder is
    // removed.
    TermNetwork();
    InstallNetworkDriver(nullptr);
    platform::SetCurrentDirectoryPath(savedDirectory);
    std::filesystem::remove_all(folder);
}

void BM_HttpDownloadToFile(benchmark::State& state)
{
    Download(state, false);
}
void BM_HttpDownloadToMemory(benchmark::State& state)
{
    Download(state, true);
}

BENCHMARK(BM_HttpDownloadToFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_HttpDownloadToMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv)
{
    // curl_global_init must come before any curl_easy_init, and curl_global_cleanup must come
    // after every benchmark has run.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
