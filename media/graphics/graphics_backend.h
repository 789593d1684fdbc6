// The graphics core's view of the draw road the display chose: its queries with their answers
// when an entry is absent, and the call of a draw entry that counts as -1 when absent.
#pragma once

#include "media/display/core/draw_road_table.h"

inline const DrawRoad& Backend()
{
    return ActiveDrawRoad();
}

// Calls a draw entry of the draw road; an entry the road does not have gives -1.
#define BACKEND_DRAW(entry, ...) (Backend().entry != nullptr ? Backend().entry(__VA_ARGS__) : -1)
// Calls an entry whose result is not used; an absent one does nothing.
#define BACKEND_DO(entry, ...)                    \
    do {                                          \
        if (Backend().entry != nullptr)           \
            Backend().entry(__VA_ARGS__);         \
    } while (0)

inline int QueryFlag(int (*query)())
{
    return query != nullptr ? query() : 0;
}

inline bool SoftwareRenderMode() { return QueryFlag(Backend().isSoftwareRenderMode) != 0; }
inline bool NoDirectDraw() { return QueryFlag(Backend().isNoDirectDraw) != 0; }
inline bool Direct3DActive() { return QueryFlag(Backend().isDirect3DActive) != 0; }
inline bool DirectDrawUsed() { return Backend().isDirectDrawUsed != nullptr ? Backend().isDirectDrawUsed() != 0 : !NoDirectDraw(); }
// Graphics are up when the library runs without DirectDraw or the DirectDraw object exists.
inline bool GraphicsPathUp() { return NoDirectDraw() || QueryFlag(Backend().hasDirectDrawObject) != 0; }
inline int ScreenDepth() { return QueryFlag(Backend().getScreenDepth); }
// The screen size, 640 x 480 while none is set.
inline void ScreenSize(int* width, int* height)
{
    int w = 0, h = 0;
    if (Backend().getScreenSize != nullptr) {
        Backend().getScreenSize(&w, &h);
    }
    *width = w > 0 ? w : 640;
    *height = h > 0 ? h : 480;
}
// Software front screen rules: software rendering at a depth other than 8.
inline bool SoftwareAbove8() { return SoftwareRenderMode() && ScreenDepth() != 8; }
