// The test programs' entry: GoogleTest's, with a temporary folder of the process's own ($TMPDIR)
// and a runtime folder inside it ($XDG_RUNTIME_DIR). Whatever the tests and the programs they
// start make under either goes with the process's end, and the window's one-copy lock lives in
// the runtime folder, so test processes that run side by side never meet each other's lock, while
// the tests of one process still can.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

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

// Made by the process that runs the tests and removed by it once they have run. A death test's
// child ends with _exit and removes nothing: it keeps its parent's folders, which it has in its
// environment (a child of the "threadsafe" style starts this program again), and its parent
// removes what it left there.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder()
    {
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvarin-tests-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        path_ = pattern;
        const std::string runtime = path_ + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("TMPDIR", path_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~PrivateTemporaryFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrivateTemporaryFolder temporary;
    return RUN_ALL_TESTS();
}
