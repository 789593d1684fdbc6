// Placeholders until the key-input lines exist: no line can be made, so nothing is typed.
#include "media/window/window_api.h"

// Colours are accepted and ignored.
int SetKeyInputColors(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                      std::int64_t, std::int64_t)
{
    return 0;
}

// -1 is returned here and below, the answer the key-input functions give for an unknown handle.
KeyInputHandle CreateKeyInputHandle(int, int, int, int)
{
    return -1;
}

int DeleteKeyInputHandle(KeyInputHandle)
{
    return -1;
}

int ActivateKeyInputHandle(KeyInputHandle)
{
    return -1;
}

int GetKeyInputHandleState(KeyInputHandle)
{
    return -1;
}

int DrawKeyInputHandleText(int, int, KeyInputHandle)
{
    return -1;
}

int CopyKeyInputHandleText(char* destination, std::size_t destinationSize, KeyInputHandle)
{
    // The destination is emptied when it has room, as CopyKeyInputHandleTextImpl does for an
    // unknown handle.
    if (destination != nullptr && destinationSize > 0)
        destination[0] = '\0';
    return -1;
}
