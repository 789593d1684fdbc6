// A function table loads all or nothing: a library that cannot be opened or a function it does
// not have gives no table and a message naming them; a good table resolves once, whichever
// threads ask, and its functions are the library's own. The movie and MIDI tables load the
// FFmpeg and FluidSynth of this machine.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/fluidsynth_functions.h"
#include "platform/movie/ffmpeg_functions.h"
#include "platform/shared_library/function_table.h"

namespace {

using platform::shared_library::LazyFunctionTable;
using platform::shared_library::SymbolBinder;

constexpr const char* kZlib = KELVARIN_SONAME_Z;
constexpr const char* kNoLibrary = "libkelvarin-no-such-library.so.0";

struct ZlibTable {
    decltype(&::zlibVersion) zlibVersion = nullptr;
    decltype(&::crc32) crc32 = nullptr;
};

TEST(FunctionTable, ResolvesEveryFunctionOnceForEveryThread)
{
    LazyFunctionTable<ZlibTable> table([](SymbolBinder& symbols, ZlibTable& t) {
        symbols.Bind(kZlib, t.zlibVersion, "zlibVersion");
        symbols.Bind(kZlib, t.crc32, "crc32");
    });
    std::vector<const ZlibTable*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = table.Get(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const ZlibTable* loaded = table.Get();
    ASSERT_NE(loaded, nullptr) << table.Error();
    EXPECT_EQ(table.Error(), "");
    for (const ZlibTable* other : seen) {
        EXPECT_EQ(other, loaded);
    }
    // The library's own functions, not look-alikes.
    EXPECT_STREQ(loaded->zlibVersion(), zlibVersion());
    const char* text = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(loaded->crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))),
              0x414FA339u);
}

TEST(FunctionTable, GivesNoTableAndNamesWhatIsMissing)
{
    struct Case {
        const char* what;
        void (*bind)(SymbolBinder&, ZlibTable&);
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"a library that is not there",
         [](SymbolBinder& symbols, ZlibTable& t) {
             symbols.Bind(kNoLibrary, t.zlibVersion, "zlibVersion");
             symbols.Bind(kZlib, t.crc32, "crc32");
         },
         {kNoLibrary, "cannot be loaded"}},
        {"a function the library does not have, after one it has",
         [](SymbolBinder& symbols, ZlibTable& t) {
             symbols.Bind(kZlib, t.zlibVersion, "zlibVersion");
             symbols.Bind(kZlib, t.crc32, "kelvarin_no_such_function");
         },
         {kZlib, "kelvarin_no_such_function"}},
        {"a second library missing after a good one",
         [](SymbolBinder& symbols, ZlibTable& t) {
             symbols.Bind(kZlib, t.zlibVersion, "zlibVersion");
             symbols.Bind(kNoLibrary, t.crc32, "crc32");
         },
         {kNoLibrary}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LazyFunctionTable<ZlibTable> table(c.bind);
        EXPECT_EQ(table.Get(), nullptr);
        for (const std::string& name : c.named) {
            EXPECT_NE(table.Error().find(name), std::string::npos) << table.Error();
        }
        // Refused for good: a later call neither retries nor hands out what half-resolved.
        EXPECT_EQ(table.Get(), nullptr);
    }
}

TEST(FunctionTable, LoadsThisMachinesMovieAndMidiLibraries)
{
    std::string error;
    EXPECT_NE(platform::movie::LoadFfmpeg(&error), nullptr) << error;
    EXPECT_NE(platform::midi::LoadFluidSynth(&error), nullptr) << error;
}

}  // namespace
