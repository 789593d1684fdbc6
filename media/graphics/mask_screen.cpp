// The mask screen and the mask records.
#include "media/graphics/mask_screen.h"

#include <algorithm>
#include <cstring>

#include "media/core/fatal_exit.h"
#include "media/core/object_handles.h"
#include "media/core/tracked_memory.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphics_backend.h"
#include "media/window/window_queries.h"
#include "platform/text/sjis_text.h"

namespace {

// Capacity of the mask record table; DeleteMask rejects any slot at or above it.
constexpr int kMaskSlots = 512;

// One mask's record: inUse marks a live slot, and check must equal the handle's check bits for
// DeleteMask to accept it.
struct MaskRecord {
    std::int32_t check;
    void* data;
    std::int32_t inUse;
};

MaskScreen g_mask;
MaskRecord g_maskRecords[kMaskSlots];

// The area both steps work on: the rectangle clipped to the draw area, and to the mask
// screen, whose buffer and image are screen-sized whatever the target is.
bool StepArea(const Rect& area, Rect* out)
{
    *out = area;
    // Clipped twice because the draw area follows the target while the buffer and image cover only
    // the screen; an empty result skips the step.
    ClipRectangleImpl(out, &TheDrawState().drawArea);
    const Rect screen{0, 0, g_mask.width, g_mask.height};
    ClipRectangleImpl(out, &screen);
    return out->left < out->right && out->top < out->bottom;
}

// The steps run only when the mask applies, the buffer exists, and drawing goes into software
// images above 8 bits with a mask image that has pixels.
bool StepsRun()
{
    if (TheDrawState().maskApplies == 0 || g_mask.buffer == nullptr) {
        return false;
    }
    if (SoftwareAbove8()) {
        return MemImgHasPixels(&g_mask.image) != 0;
    }
    return false;  // mask surfaces belong to the DirectDraw back end
}

// With reversed 0, byte 5 is masked and byte 0 is not; with reversed 1 it is the other way round.
bool Masked(std::uint8_t byte)
{
    return g_mask.reversed != 0 ? byte == 0 : byte != 0;
}

}  // namespace

MaskScreen& TheMaskScreen()
{
    return g_mask;
}

// Repeated calls refresh only the size fields: an existing buffer or image is kept as it is.
int CreateMaskScreen(int withBuffer, int withImage)
{
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    g_mask.width = width;
    g_mask.height = height;
    if (withBuffer != 0 && g_mask.buffer == nullptr) {
        // Rows are rounded up to a multiple of 4 bytes: width 641 gives pitch 644, so the buffer
        // holds 644 * height bytes.
        g_mask.pitch = (width + 3) & ~3;
        const std::size_t bytes = static_cast<std::size_t>(g_mask.pitch) * static_cast<std::size_t>(height);
        g_mask.buffer = static_cast<std::uint8_t*>(AllocTrackedZeroed(bytes, "mask_screen", 0));
        if (g_mask.buffer == nullptr) {
            FatalErrorExit(SJIS_TEXT("マスク用 MEMIMG の作成に失敗しました").c_str());
        }
    }
    // The image is made only in software rendering above 8 bits, as RGB565 at depth 16 and
    // XRGB8888 otherwise.
    if (withImage != 0 && SoftwareAbove8() && g_mask.imageInUse == 0) {
        if (CreateScreenMemImg(&g_mask.image, width, height, ScreenDepth() == 16 ? kLayoutRgb565 : kLayoutXrgb8888) != 0) {
            FatalErrorExit(SJIS_TEXT("マスク用 MEMIMG の作成に失敗しました").c_str());
        }
        g_mask.imageInUse = 1;
    }
    return 0;
}

int ReleaseMaskScreen()
{
    FreeTracked(g_mask.buffer);
    g_mask.buffer = nullptr;
    if (g_mask.imageInUse != 0) {
        ReleaseMemImg(&g_mask.image);
        g_mask.imageInUse = 0;
    }
    return 0;
}

int RestoreMaskScreen()
{
    // Rebuilds both parts only if a mask existed, then enables it again so maskApplies and the
    // client rectangle are worked out anew.
    CreateMaskScreen(g_mask.exists, g_mask.exists);
    if (TheDrawState().maskEnabled != 0 && g_mask.buffer != nullptr) {
        SetMaskEnabled(1);
    }
    return 0;
}

int FreeMaskScreen()
{
    WaitWhileInactive();
    // Disabling comes before the release because SetMaskEnabled returns -1 without doing anything
    // once the buffer is gone.
    if (TheDrawState().maskEnabled != 0) {
        SetMaskEnabled(0);
    }
    ReleaseMaskScreen();
    g_mask.exists = 0;
    TheDrawState().maskApplies = 0;
    return 0;
}

int SetMaskEnabled(int on)
{
    if (g_mask.buffer == nullptr) {
        return -1;
    }
    DrawState& state = TheDrawState();
    state.maskEnabled = on;
    // maskApplies needs both the request and an existing mask, so enabling before a mask exists
    // leaves it 0.
    state.maskApplies = (on != 0 && g_mask.exists != 0) ? 1 : 0;
    // Only a non-applying mask on target -4, in window mode, without a temporary primary surface
    // and outside software rendering above 8 bits takes the window's client rectangle on screen.
    if (state.maskApplies == 0 && state.drawTarget == -4 && QueryFlag(Backend().useTempPrimarySurface) == 0 &&
        QueryFlag(Backend().isWindowMode) != 0 && !SoftwareAbove8()) {
        GetClientRectOnScreen(&state.windowClientRect);
    } else {
        state.windowClientRect = Rect{0, 0, state.targetWidth, state.targetHeight};
    }
    if (Direct3DActive()) {
        BACKEND_DO(setViewportFromRect, state.drawArea);
    }
    BACKEND_DO(refreshDrawState, 0);
    return 0;
}

int IsMaskEnabled()
{
    return TheDrawState().maskEnabled;
}

MEMIMG* GetMaskImage()
{
    return &g_mask.image;
}

int BeginMaskedDraw(const Rect& area, const GraphImage* target)
{
    Rect clipped{};
    // Nothing is done unless the steps run, a target is given and the clipped area is non-empty.
    if (!StepsRun() || target == nullptr || !StepArea(area, &clipped)) {
        return 0;
    }
    BACKEND_DO(endCurrentScene3D);
    // Saves the target's pixels of the clipped area into the mask image at the same coordinates;
    // EndMaskedDraw later edits this copy and writes it back.
    ConvertGraphImageToMemImg(target, nullptr, &g_mask.image, clipped.left, clipped.top, clipped.right - clipped.left,
                              clipped.bottom - clipped.top, clipped.left, clipped.top, 1);
    return 0;
}

int EndMaskedDraw(const Rect& area, const GraphImage* target)
{
    Rect clipped{};
    if (!StepsRun() || target == nullptr || !StepArea(area, &clipped)) {
        return 0;
    }
    BACKEND_DO(endCurrentScene3D);
    const int bytes = g_mask.image.format->bytesPerPixel;
    for (std::int32_t y = clipped.top; y < clipped.bottom; ++y) {
        const std::uint8_t* maskRow = g_mask.buffer + static_cast<std::size_t>(y) * static_cast<std::size_t>(g_mask.pitch);
        for (std::int32_t x = clipped.left; x < clipped.right; ++x) {
            // Each masked pixel of the saved image is overwritten with keyValue, in the image's
            // bytes per pixel.
            if (Masked(maskRow[x])) {
                StorePixelBytes(MemImgPixelAddress(g_mask.image, x, y), bytes, g_mask.keyValue);
            }
        }
    }
    GraphImage* destination = const_cast<GraphImage*>(target);
    // Copies the edited image back over the same area, passing keyValue, the value the masked
    // pixels were just set to.
    CopyMemImgToGraphImage(destination, &g_mask.image, clipped.left, clipped.top, clipped.right - clipped.left,
                           clipped.bottom - clipped.top, clipped.left, clipped.top, g_mask.keyValue, 1);
    return 0;
}

int DeleteMask(ObjectHandle handle)
{
    // A handle passes only with the mask kind, a slot under 512, a live record and a matching
    // check; any other handle gives -1.
    if (handle < 0 || HandleKindBits(handle) != static_cast<std::uint32_t>(HandleKind::Mask)) {
        return -1;
    }
    const std::uint32_t slot = HandleSlotOf(handle);
    if (slot >= kMaskSlots || g_maskRecords[slot].inUse == 0 ||
        static_cast<std::uint32_t>(g_maskRecords[slot].check) != HandleCheckOf(handle)) {
        return -1;
    }
    FreeTracked(g_maskRecords[slot].data);
    g_maskRecords[slot] = MaskRecord{};
    return 0;
}

int DeleteAllMasks()
{
    for (MaskRecord& record : g_maskRecords) {
        if (record.inUse != 0) {
            FreeTracked(record.data);
            record = MaskRecord{};
        }
    }
    return 0;
}
