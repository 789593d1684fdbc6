// Finishing a 16 MiB text download (the copy into the target folder through the replacing write,
// the CR LF folding, the string variable) against std::filesystem::copy_file with an fsync of the
// copy and a memcpy of the file's bytes, interleaved in one process (best turn each): reported as
// "vs_peer" (ours divided by the peer's time; the goal is at most 2). And one PollDownload of a
// running transfer on the machine's sockets: its median and 99th percentile in microseconds and
// the allocations it makes (counted; the goal is none). The transfer itself is the library's
// (bench_http_download).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bench/interleaved.h"
#include "engine/game/downloads/download_state.h"
#include "engine/game/downloads/download_work_folder.h"
#include "engine/game/game_session.h"
#include "media/window/network_driver.h"
#include "media/window/network_lifecycle.h"
#include "platform/paths/windows_paths.h"
#include "tools/lib/loopback_http_server.h"

namespace {

std::atomic<std::int64_t> g_allocations{0};

}  // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
// GCC inlines these into the callers of the operator new above and then takes the free for a
// mismatch with it, though that operator new hands out malloc's blocks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

constexpr std::size_t kTextSize = kLargestDownloadText;

std::string TextBody()
{
    std::string text;
    text.reserve(kTextSize);
    std::uint32_t line = 0;
    while (text.size() + 80 < kTextSize) {
        text += "news line " + std::to_string(line++) + ": \x82\xa0\x82\xa2 some text of the day, as a server sends it\r\n";
    }
    text.resize(kTextSize, 'x');
    return text;
}

// A start directory of its own under the temporary folder, the current directory meanwhile.
class StartFolder {
public:
    StartFolder()
        : path_(std::filesystem::temp_directory_path() / ("kelvarin-bench-downloads-" + std::to_string(::getpid()))),
          before_(std::filesystem::current_path())
    {
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
        windows_ = *platform::NativePathToWindows(path_.string());
    }
    ~StartFolder()
    {
        std::filesystem::current_path(before_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Windows() const { return windows_; }

private:
    std::filesystem::path path_;
    std::filesystem::path before_;
    std::string windows_;
};

void FsyncFile(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

void BM_FinishA16MiBTextDownload(benchmark::State& state)
{
    StartGameSession();
    StartFolder start;
    DownloadWorkFolder work;
    const DownloadLinks links{GetVariableStore(), start.Windows(), work};
    const std::string work_path = *work.Ensure(start.Windows());
    const std::filesystem::path workNative = *platform::WindowsPathToNative(work_path);
    const std::filesystem::path source = start.Path() / "source.txt";
    {
        const std::string body = TextBody();
        FILE* file = std::fopen(source.c_str(), "wb");
        std::fwrite(body.data(), 1, body.size(), file);
        std::fclose(file);
    }
    std::filesystem::create_directories(start.Path() / "News");
    std::filesystem::create_directories(start.Path() / "Peer");
    std::vector<char> bytes(kTextSize), copy(kTextSize);
    {
        FILE* file = std::fopen(source.c_str(), "rb");
        std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    DownloadState download;
    auto ours = [&] {
        // The arrived file: a link to the same bytes, as the library leaves it in the work folder.
        std::filesystem::create_hard_link(source, workNative / "news.txt");
        download = DownloadState();
        std::strcpy(download.fileName, "news.txt");
        download.busy = 1;
        download.slot = -1;
        download.total = static_cast<std::int32_t>(kTextSize);
        download.received = static_cast<std::int32_t>(kTextSize);
        download.resultVariable = 3000001;
        download.targetPath = start.Windows() + "\\News\\";
        download.downloadFolder = work_path;
        FinishDownload(download, links);
    };
    auto peer = [&] {
        const std::filesystem::path target = start.Path() / "Peer" / "news.txt";
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        FsyncFile(target);
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    };
    std::vector<double> best;
    for (auto _ : state) {
        best = bench::BestSecondsPerCall({ours, peer});
    }
    if (download.state != 1 || GetVariableStore().GetStringVariable(3000001).size() >= kTextSize) {
        state.SkipWithError("the download did not finish with its folded text");
        return;
    }
    state.counters["ours_ms"] = best[0] * 1000;
    state.counters["peer_ms"] = best[1] * 1000;
    state.counters["vs_peer"] = best[0] / best[1];
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_FinishA16MiBTextDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PollARunningDownload(benchmark::State& state)
{
    StartGameSession();
    StartFolder start;
    InstallNetworkDriver(&SocketNetworkDriver());
    loopback_server::Server server(
        {loopback_server::Reply{{"HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n", std::string(1000, 'p')},
                                loopback_server::Reply::End::Silent}});
    DownloadWorkFolder work;
    const DownloadLinks links{GetVariableStore(), start.Windows(), work};
    DownloadState download;
    DownloadFile(download, links, "http://127.0.0.1:" + std::to_string(server.Port()) + "/big.bin", "", false, 0);
    for (int i = 0; i < 200; ++i) {
        RunNetworkPump();
        StepAllHttpDownloads();
    }
    constexpr int kPolls = 100000;
    std::vector<double> times(kPolls);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = g_allocations.load();
        for (double& time : times) {
            const auto start = std::chrono::steady_clock::now();
            PollDownload(download, links);
            time = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
        allocations = g_allocations.load() - before;
    }
    if (download.busy != 1 || download.state != 0) {
        state.SkipWithError("the transfer was not running");
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[kPolls / 2];
    state.counters["p99_us"] = times[kPolls * 99 / 100];
    state.counters["allocations_per_poll"] = static_cast<double>(allocations) / kPolls;
    server.Release();
    CloseAllHttpDownloads();
    TermNetwork();
    InstallNetworkDriver(nullptr);
}
BENCHMARK(BM_PollARunningDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
