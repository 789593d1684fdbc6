// The library ended by an exit handler once the process's statics are going: the lines its end
// logs must not read a text that the exit already destroyed. A text first used after the handler
// was registered (the end's own lines, first written by an earlier end) is destroyed before the
// handler runs when it is an ordinary static; it read freed memory then.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/core/log.h"
#include "media/display/drivers/headless_output.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/window/headless_window.h"

namespace library_end_at_exit_test {
namespace {

void StartHeadlessLibrary()
{
    SetDriverSetting(DriverService::Video, "headless");
    SetDriverSetting(DriverService::Audio, "null");
    SetDriverSetting(DriverService::Network, "refuse");
    ResetHeadlessWindow();
    ResetHeadlessDisplay();
    if (InitLibrary() != 0) {
        std::_Exit(3);
    }
}

// In the child, as a fuzz target's world does it: a start, the handler (after what the start
// made), an end (its lines' texts made now, after the handler), a start again, and the exit,
// whose handler ends the library.
[[noreturn]] void EndTheLibraryAtTheExit()
{
    SetLogFileDisabled(true);  // the lines are still made, only not written
    StartHeadlessLibrary();
    std::atexit([] { EndLibrary(); });
    EndLibrary();
    StartHeadlessLibrary();
    std::exit(0);
}

TEST(LibraryEndAtExitDeathTest, AnExitHandlerEndsTheLibraryAfterTheStaticsWentWithoutReadingAFreedText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no text made beforehand
    EXPECT_EXIT(EndTheLibraryAtTheExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace library_end_at_exit_test
