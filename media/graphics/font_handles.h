// Font handles as the library's own code uses them, without taking the API lock. Until fonts
// are built these are stand-ins: no font is ever made, so there is nothing to delete or lose.
#pragma once

#include "media/graphics/graphics_api.h"

// Makes a font (null or empty face: the default face; -1 picks each default); a FontHandle, or
// -1 when none can be made.
FontHandle CreateFontToHandleImpl(const char* face, int size, int thickness, int fontType,
                                  int charSet, int edgeSize, int italic, int slot, int checkCount);
// Frees a font and sets its owner's lost flag to 1; 0, or -1 for an invalid handle.
int DeleteFontHandleImpl(FontHandle font);
// Clears `lostFlag` now and sets it to 1 when the font is deleted or lost with its glyph cache,
// so that its owner makes it again before the next drawing; 0, or -1 for an invalid handle.
int SetFontLostFlagPointerImpl(FontHandle font, int* lostFlag);
