// The mask screen: a screen-sized byte mask through which drawing shows while the mask
// applies. Nothing in the program makes one, so the mask stays inert; the two steps around a
// draw and the mask records are kept for when one exists.
#pragma once

#include "media/display/core/graphics_records.h"

struct MaskScreen {
    std::uint8_t* buffer = nullptr;  // one byte per screen pixel, rows of `pitch` bytes
    std::int32_t pitch = 0;
    std::int32_t width = 0, height = 0;
    MEMIMG image;                    // the mask screen in the screen layout
    std::int32_t imageInUse = 0;
    std::uint32_t keyValue = 0;
    std::int32_t exists = 0;
    std::int32_t reversed = 0;       // 1: mask byte 0 is masked; else non-zero is masked
};

MaskScreen& TheMaskScreen();

// Makes what is asked and missing at the screen size: the zeroed buffer and the mask image.
int CreateMaskScreen(int withBuffer, int withImage);
int ReleaseMaskScreen();
int RestoreMaskScreen();
int FreeMaskScreen();
// 0, or -1 when there is no mask buffer.
int SetMaskEnabled(int on);
int IsMaskEnabled();
MEMIMG* GetMaskImage();
// The steps before and after a draw while the mask applies; `target` describes the locked
// draw target. Both 0.
int BeginMaskedDraw(const Rect& area, const GraphImage* target);
int EndMaskedDraw(const Rect& area, const GraphImage* target);
int DeleteMask(ObjectHandle handle);
int DeleteAllMasks();
