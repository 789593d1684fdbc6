// The test programs' entry: GoogleTest's, with a runtime folder ($XDG_RUNTIME_DIR) of the
// process's own. The window's one-copy lock lives
// there, so test processes that run side by side never meet each other's lock, while the tests
// of one process still can.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// Libraries are never unloaded in a test process. Mesa's GL drivers, which SDL loads and unloads
// with each video start, leave allocations behind that the leak checker reports at exit from code
// it can no longer name once they are gone; kept loaded, their globals still hold that memory,
// whichever order the tests of a process run in.
extern "C" int dlclose(void*)
{
    return 0;
}

namespace {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvarin-runtime-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
        }
    }
    ~PrivateRuntimeFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrivateRuntimeFolder runtime;
    return RUN_ALL_TESTS();
}
