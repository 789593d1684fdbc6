// The display layer's one record: the DirectDraw objects, the screen's format and mode, the
// output surfaces, the flags that choose the present road and the frame timing. Read and
// changed through the accessors below by the display back end and the settings calls.
#pragma once

#include <cstdint>

#include "media/image/image_api.h"
#include "media/image/memimg.h"
#include "platform/ddraw/ddraw_types.h"

namespace platform::ddraw {
class DirectDraw;
class Surface;
class Clipper;
class Palette;
}  // namespace platform::ddraw

// What kind of screen format the display runs in.
enum ScreenFormatKind : std::uint32_t {
    kScreenRgb565 = 0,
    kScreenRgb555 = 1,
    kScreenXrgb8888 = 2,
    kScreenOtherFormat = 3,
};

struct DisplayModeBlock {
    DDPIXELFORMAT screenFormat{};
    std::uint32_t formatKind = 0;
    int width = 0;           // 0: not yet set, read as 640
    int height = 0;          // 0: not yet set, read as 480
    int colourDepth = 0;     // 0: not yet set
    std::uint32_t refreshRate = 0;  // 0: the driver's default
    int requestedDepth = 0;  // the depth graphics and software screens are built in
    std::uint32_t cooperativeFlags = 0;
    int overlayFormatIndex = 0;
    int drawPassWords[2] = {0, 0};
};

struct PaletteEntry {
    std::uint8_t red, green, blue, flags;
};

struct DisplayState {
    platform::ddraw::DirectDraw* directDraw = nullptr;
    platform::ddraw::Clipper* clipper = nullptr;
    platform::ddraw::Palette* palette = nullptr;
    platform::ddraw::DriverCaps driverCaps{};
    PixelFormat screenFormat{};
    DisplayModeBlock mode;
    std::uint32_t softwareScreens = 0;
    std::uint32_t useTempPrimary = 0;
    platform::ddraw::Surface* tempPrimarySurface = nullptr;
    platform::ddraw::Surface* primarySurface = nullptr;
    MEMIMG primaryImage{};
    std::uint32_t frontStale = 0;
    platform::ddraw::Surface* backSurface = nullptr;
    MEMIMG backImage{};
    platform::ddraw::Surface* zBufferSurface = nullptr;
    MEMIMG zBufferImage{};
    // A clear of the back screen asked for zBufferImage at the farthest depth but left the
    // fill to the first draw that reads depth (DepthImageForDraw); most frames have none.
    std::uint32_t zBufferClearPending = 0;
    platform::ddraw::Surface* workSurface1 = nullptr;
    platform::ddraw::Surface* workSurface2 = nullptr;
    platform::ddraw::Surface* drawTargetSurface = nullptr;
    PaletteEntry paletteCopy[256]{};

    // Flags.
    std::uint32_t displayModeChanged = 0;
    std::uint32_t flipWaitVSync = 0;
    std::uint32_t noDirect3DOption = 0;
    std::uint32_t endSceneBefore2D = 0;
    std::uint32_t mmxAvailable = 0;
    std::uint32_t softwareRender = 0;
    std::uint32_t noDirectDraw = 0;
    std::uint32_t gdiDisplayMode = 0;
    int gdiDisplayModeApplied = 0;  // -1: apply again
    std::uint32_t drawingRefused = 0;
    std::uint32_t bitBltFaster = 0;
    std::uint32_t multithreaded = 0;
    std::uint32_t directDrawStarted = 0;

    // Frame timing.
    std::uint64_t frameCount = 0;
    std::uint32_t lastVerticalBlank = 0;
    int frameTime = -1;          // ms, -1: not measured
    int refreshRate = -1;        // Hz, -1: not measured
    int verticalBlankLimit = -1;  // ms, -1: frame time not measured
    std::uint32_t lastModeChange = 0;  // 0: none yet
    int softwarePresentTime = 0;
};

// The record itself (zero at process start).
DisplayState& TheDisplayState();
// Back to the process-start state (tests).
void ResetDisplayState();

// The wait limit from a frame time: two thirds of it less 4 ms, -1 when not measured.
int VerticalBlankLimitFor(int frameTime);

// Accessors; none fails.
int SetFlipWaitVSync(int flag);
int GetFlipWaitVSync();
// Stores `flag`, or 1 whatever `flag` is once the library runs without DirectDraw.
int SetNoDirect3DOption(int flag);
int GetNoDirect3DOption();
int RefreshDrawStateImpl();
// Takes effect only while no DirectDraw object exists.
int SetUseTempPrimarySurface(int flag);
int GetUseTempPrimarySurface();
// Width and height to the non-null pointers, 640 x 480 while unset.
int GetScreenResolution(int* width, int* height);
platform::ddraw::Surface* GetScreenRenderSurface();
platform::ddraw::Surface* GetDrawTargetSurface();
platform::ddraw::Surface* GetBackSurface();
platform::ddraw::Surface* GetWorkSurface();
// 1 in window mode when draws go straight onto the primary surface.
int IsDrawTargetPrimaryInWindow(int windowMode);
platform::ddraw::DirectDraw* GetDirectDrawObject();
int IsDirectDrawUsed();
int IsDisplayModeChanged();
const PixelFormat* GetScreenPixelFormat();
const DisplayModeBlock* GetDisplayModeBlockImpl();
int IsSoftwareRenderMode();
int GetGDIDisplayMode();
// Copies the driver's capabilities, read at the DirectDraw start, into `buffer` (nothing for a
// null one); returns `buffer`.
platform::ddraw::DriverCaps* GetDirectDrawCaps(platform::ddraw::DriverCaps* buffer);
// Total and free local video memory to the non-null pointers: 0, or -1 before DirectDraw.
int QueryVideoMemoryImpl(std::uint32_t* total, std::uint32_t* available);
