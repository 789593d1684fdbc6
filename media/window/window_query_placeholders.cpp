// Placeholders until the main window answers: never inactive, a 640 x 480 client area at the
// screen's origin.
#include "media/window/window_queries.h"

void WaitWhileInactive() {}

int GetClientRectOnScreen(Rect* rectangle)
{
    if (rectangle != nullptr)
        *rectangle = Rect{0, 0, 640, 480};
    return 0;
}
