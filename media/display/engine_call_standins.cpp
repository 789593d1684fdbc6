// Stand-in for the present the frame calls, until the display's present roads exist: the
// software back screen shown through the installed display driver. The display service's own
// definition replaces this file.
#include "media/display/display_api.h"
#include "media/display/display_driver.h"
#include "media/display/software_display.h"
#include "media/image/memimg.h"

int PresentBackScreen()
{
    MEMIMG* back = SoftwareScreenImage(-2);
    if (back == nullptr) {
        return -1;
    }
    const DisplayFrame frame{back->pixels, back->width, back->height, back->pitch, back->format->bytesPerPixel};
    return ActiveDisplayDriver().present(frame);
}
