// The built program's link exports its own window-size query (platform/window/
// display_connection.cpp), which must stand in front of the display library's for the GL
// driver's libraries that the program loads later: a link that leaves it out (another linker,
// a lost option) builds and runs, and the driver's software rasteriser takes sizes the server
// never gave again. Skipped where the program is not built beside the test program.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/built_program.h"
#include "tests/support/elf_dynamic_symbols.h"

namespace {

using namespace testing_support;

TEST(BuiltProgram, ExportsItsWindowSizeQueryToTheLibrariesItLoads)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    const std::set<std::string> exported = DefinedDynamicSymbols(BuiltProgram());
    ASSERT_FALSE(exported.empty()) << BuiltProgram() << " has no dynamic symbols, or is no 64-bit ELF program";
    EXPECT_EQ(exported.count("XGetGeometry"), 1u) << "the program's own XGetGeometry is not exported";
}

}  // namespace
