// The mouse lock on X: four pointer barriers around the window's client area, placed where the
// server has that area now. SDL places its own at its idea of the window's place, which a window
// manager's frame, a move asked of the manager and the manager's end leave wrong, so the pointer
// stopped at lines inside the window or left it. A pointer grab confined to the window would
// follow a move by itself, but it is let go whenever the window is unmapped (a manager's end
// does that) and, while the lock is on, it takes every pointer grab from the window manager and
// the other programs (a window moved from the keyboard, a screenshot's selection). Used by the
// native window, on its window thread (the one that started the video), which alone holds the
// barriers' state.
#pragma once

struct SDL_Window;

namespace platform {

// True when barriers can hold the pointer in `window`: the video runs on X and its server offers
// pointer barriers. Otherwise the caller holds the pointer by SDL's own means.
bool PointerBarriersServe(SDL_Window* window);
// Holds the pointer in the top-left `width` x `height` pixels of the window's client area, as
// far as that area lies on the screen. One question to the server (where the pointer is, and
// with it where the area is); the screen's size is asked again only after the window moved or
// the video reported a change of the displays. The barriers are made again only when the area
// or the screen's size differs from what they were made for, so a request the server refused is
// not sent again until something changed. Whenever the pointer is found outside the area (the
// hold taken with it elsewhere, or another program's jump put it there), it is put at the
// nearest point inside, as a clip to a rectangle keeps it in, or at the area's middle when it is
// on another screen of the display. False, with nothing held, when the server cannot say where
// the window is.
bool HoldPointerInWindow(SDL_Window* window, int width, int height);
// Takes the barriers away; nothing when none are up.
void LetPointerGo();
// The video reported a change of the displays: the screen's size is asked again at the next
// hold. Asks nothing of the server.
void NoteDisplaysChanged();
// Forgets the window's barriers before its connection closes: taken away first unless
// `connectionLost`, when the server has gone and asking anything of it would fail.
void ForgetPointerBarriers(bool connectionLost);

}  // namespace platform
