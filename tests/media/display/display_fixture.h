// The display tests' fixture: the display state and the machine's profile fresh, a log in a
// temporary start directory on a test clock, the library counted as running, and the steps
// the display asks of the layers above it written into one trace.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/graphics_restore.h"
#include "media/window/main_window.h"
#include "tests/media/core/log_fixture.h"

namespace display_test {

inline std::vector<std::string>* g_trace = nullptr;

inline int Trace(const char* step)
{
    g_trace->emplace_back(step);
    return 0;
}

class DisplayTest : public LogFixture {
protected:
    DisplayTest()
    {
        g_trace = &trace_;
        ResetDisplayState();
        ResetDisplayMachineProfile();
        ResetHeadlessDisplay();
        InstallDisplayOutput(&HeadlessDisplayOutput());
        MainWindowState().windowMode = 1;
        DisplayUpcalls upcalls;
        upcalls.libraryStartingOrStarted = [] { return 1; };
        upcalls.deleteAllGraphics = [](int) { return Trace("deleteAllGraphics"); };
        upcalls.clearDrawTarget = [] { return Trace("clearDrawTarget"); };
        upcalls.releaseMaskScreen = [] { return Trace("releaseMaskScreen"); };
        upcalls.restoreMaskScreen = [] { return Trace("restoreMaskScreen"); };
        upcalls.reopenAllMovies = [] { Trace("reopenAllMovies"); };
        upcalls.termInput = [] { return Trace("termInput"); };
        upcalls.presentBackScreen = [] { return Trace("presentBackScreen"); };
        upcalls.drawTarget = [] { return -2; };
        upcalls.setDrawTarget = [](int) { return Trace("setDrawTarget"); };
        InstallDisplayUpcalls(upcalls);
    }
    ~DisplayTest() override
    {
        TermDirectDraw();
        InstallDisplayOutput(nullptr);
        InstallDisplayUpcalls({});
        SetDisplayRestoreHandler(nullptr);
        ResetDisplayState();
        ResetDisplayMachineProfile();
        MainWindowState().windowMode = 1;
        g_trace = nullptr;
    }

    // DirectDraw drawing without Direct3D: the road on which the first mode set-up succeeds.
    void StartDirectDrawWithoutDirect3D()
    {
        TheDisplayState().noDirect3DOption = 1;
        ASSERT_EQ(InitDirectDraw(), 0);
    }

    bool Logged(const char* utf8) const { return LogBytes().find(platform::SjisLiteral(utf8)) != std::string::npos; }

    std::vector<std::string> trace_;
};

}  // namespace display_test
