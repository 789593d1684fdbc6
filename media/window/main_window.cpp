// Stand-in main window: nothing is created, so there is nothing to end or wait for.
#include "media/window/main_window.h"

int CreateMainWindow()
{
    return 0;
}

void TermMainWindow() {}

bool IsMainWindowDestroyed()
{
    return true;
}

int IsWindowedMode()
{
    return 1;
}

int GetDesktopColourBits()
{
    return 32;
}

void ForceWindowForeground() {}
