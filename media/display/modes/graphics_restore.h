// The graphics manager seen from the display: its end before every mode change and its start
// after it, the table of 2D surfaces, and the rebuild after the display device was lost.
#pragma once

// The graphics core's manager start and end, through its link. Each 0.
int StartGraphicsManager();
int EndGraphicsManager();
// Deletes every 2D surface: 0, or -1 when neither DirectDraw nor the path without it is up.
int DeleteEverySurface2D();
// Every 2D surface's body released, or made again (its contents come back with the graphics
// restore). Each 0.
int ReleaseSurfaces2DObjects();
int RecreateSurfaces2DObjects();
// A DirectDraw object made again after it was released; a failure ends the process. 0.
int RecreateDirectDrawObject();
// The 8-bit screen's palette given back to the screen. 0.
int RestoreScreenPalette();
// After the device was lost: the display objects rebuilt in order, the screens cleared and
// shown, then the graphics restore (every graphic marked lost, the restore handler, the fonts
// rebuilt) and the masks and movies. 0.
int RestoreGraphicsSystem();
// The graphics core's restore (marks, handler, fonts), which the graphics start registers.
void SetDisplayRestoreHandler(void (*handler)());
