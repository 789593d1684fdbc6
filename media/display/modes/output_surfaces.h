// The output surfaces the display draws into and presents from: the primary and back surfaces,
// the temporary primary, two work surfaces and the Z buffer on DirectDraw, or the primary, back
// and Z software images in software rendering. Made after every mode change and device loss.
#pragma once

#include "media/image/memimg.h"

// 0, or -1 when DirectDraw drawing has no object or a primary exists already, or when the Z
// buffer cannot be made (the surfaces made before it stay until ReleaseOutputSurfaces). Any
// other failure ends the process.
int CreateOutputSurfaces();
// 0, or -1 when neither DirectDraw nor the path without it is up; twice in a row is harmless.
int ReleaseOutputSurfaces();
// A software image of 16-bit depth values: 0, or -1 when its memory cannot be had.
int CreateZBufferMemImg(MEMIMG* image, int width, int height);
// Drops the surface pointers without releasing them: the DirectDraw object that owned them is
// going, and takes them with it.
void ForgetOutputSurfaces();
