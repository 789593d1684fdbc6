// Stand-in for GetKeyboardStateAll until the input functions define it: reads the keys through
// the installed window driver. The input service's own definition replaces this file.
#include <cstring>

#include "media/window/window_api.h"
#include "media/window/window_driver.h"

int GetKeyboardStateAll(std::uint8_t state[256])
{
    std::memset(state, 0, 256);
    ActiveWindowDriver().readKeyboard(state);
    return 0;
}
