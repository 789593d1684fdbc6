// Presenting the back screen once a frame: a page flip in plain full screen, a copy into the
// window's client area in window mode, the software back screen through the bitmap transfers
// in software rendering; and the restore of lost screen surfaces. The engine calls the public
// PresentBackScreen; the window procedure calls FlipScreenToWindow on paint.
#pragma once

// 0, or -1 when neither DirectDraw nor drawing without it is up.
int PresentBackScreenImpl();
// The copy road: 0, -1 like the above, or the vertical-blank wait's result while the draw
// target is the front screen.
int FlipScreenToWindow();
// Restores the screen surfaces that report themselves lost: 0, or -1 without DirectDraw.
int RestoreLostScreenSurfaces();
// Waits for `n` vertical blanks (0: for the next blank to begin) while pumping the window's
// messages: 0, or -1 without DirectDraw or when a pump pass fails. Each poll loop gives up
// after 100 ms, so a raster that stands still cannot hold the game.
int WaitVerticalBlanksPumped(int n);
