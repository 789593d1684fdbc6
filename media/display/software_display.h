// The display as the software back end keeps it until the DirectDraw and OpenGL back ends
// exist: software rendering without DirectDraw or Direct3D, the front and back screens as
// software images of the screen mode, and the software road's current draw target. The
// placeholder display start and end (InitDirectDraw, TermDirectDraw) set this mode up.
#pragma once

#include "media/display/display_driver.h"
#include "media/image/memimg.h"

struct SoftwareDisplay {
    int started = 0;
    int softwareRender = 1;
    int noDirectDraw = 1;
    int direct3DActive = 0;
    int windowMode = 1;
    int screenWidth = 0;   // 0 while unset
    int screenHeight = 0;
    int screenDepth = 0;
    MEMIMG frontScreen;
    MEMIMG backScreen;
    // The software road's draw target: the image draws go to (null when none resolves) and
    // the target's second image.
    MEMIMG* targetImage = nullptr;
    MEMIMG* secondImage = nullptr;
};

extern SoftwareDisplay g_softwareDisplay;
inline SoftwareDisplay& SoftwareDisplayState()
{
    return g_softwareDisplay;
}

// Starts the display in `mode` through the installed driver, sets the software mode, makes
// the screens, fills the blend tables and starts the graphics manager. 0, or -1 when the
// driver cannot start the display.
int InitDirectDraw(const ScreenMode& mode);
// Ends the graphics manager (deleting every graphic), the screens and the display; tolerates
// a display never started.
void TermDirectDraw();
// The screen image of a screen target (-4 or -2), null for any other value or before start.
MEMIMG* SoftwareScreenImage(DrawTargetValue target);

// The queries of the software display, for a driver table.
int SoftwareIsSoftwareRenderMode();
int SoftwareIsNoDirectDraw();
int SoftwareHasDirectDrawObject();
int SoftwareIsDirect3DActive();
int SoftwareIsWindowMode();
void SoftwareGetScreenSize(int* width, int* height);
int SoftwareGetScreenDepth();
std::uint32_t SoftwareGetNearestColorValue(int red, int green, int blue);
void SoftwareGetColourComponents(std::uint32_t value, int* red, int* green, int* blue);
