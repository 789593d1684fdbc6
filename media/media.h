// The media library's public interface: the one header the engine includes.
// Every function here runs under the library's API lock unless its comment says otherwise;
// all return 0 on success and -1 on failure unless told otherwise. Texts are Shift-JIS bytes.
#pragma once

#include <cstdarg>
#include <cstdint>

// A handle to one object the library owns (graphic, sound, font, ...): kind in bits 27-30,
// check count in bits 16-26, slot in bits 0-15; negative means none.
using ObjectHandle = std::int32_t;
using GraphicHandle = ObjectHandle;
using SoundHandle = ObjectHandle;
using MusicHandle = ObjectHandle;
using FontHandle = ObjectHandle;
using NetworkHandle = ObjectHandle;
using KeyInputHandle = ObjectHandle;

// A handle to an open data file: opaque and non-zero; 0 means failure.
using FileHandle = std::intptr_t;

// Local date and time, as the file layer and the clock report them.
struct DateTimeRecord {
    std::uint32_t year, month, day, hour, minute, second;
};

// ---- Library start and end -------------------------------------------------------------
int InitLibrary();
int EndLibrary();

// ---- Log --------------------------------------------------------------------------------
// Formats printf-style (at most 1023 bytes) and writes the text to the log. Always -1, so a
// failure path can return it.
int OutputLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Data files ---------------------------------------------------------------------------
// Opens a file through the file layer (archives included); 0 when it cannot be opened.
FileHandle OpenDataFile(const char* name, int async);
// The size of a file in bytes, -1 when it cannot be opened.
std::int64_t GetDataFileSize(const char* name);
// Reads up to size bytes; returns the number of whole elements (of size bytes) read.
std::int64_t ReadDataFile(void* buffer, std::int64_t size, FileHandle file);
int CloseDataFile(FileHandle file);

// ---- Archives ---------------------------------------------------------------------------
int SetUseArchive(int use);
int SetArchiveFileExtension(const char* extension);
int SetArchiveKeyText(const char* key);

// ---- Time and waiting -----------------------------------------------------------------------
// The system millisecond clock; wraps at 32 bits.
std::uint32_t GetSystemMilliseconds();
// Waits while pumping messages; takes no lock of its own. Always 0.
int WaitMilliseconds(int milliseconds);
// Waits for all input released, then for any input; the input code, 0 when the window closed.
int WaitForAnyInput();

// ---- Window and input -------------------------------------------------------------------------
// One pass of the message pump: 0 while the main window lives, -1 once it is destroyed.
int ProcessMessage();
// With check flags 7: the key code of the first key down, -1 for pad or mouse input, else 0.
int CheckAnyInput(int checkFlags);

// ---- Pixel formats ------------------------------------------------------------------------
// A rectangle in pixels: right and bottom are exclusive.
struct Rect {
    std::int32_t left, top, right, bottom;
};

// How the pixels of an image are laid out: the bit depth, and for red, green, blue and alpha
// the channel's bits within a pixel value (mask 0 = channel absent). An 8-bit format is a
// palette format: its masks describe a palette entry, and each entry reads 0x00RRGGBB.
struct PixelFormat {
    std::uint16_t depth;          // bits per pixel: 8, 16, 24 or 32
    std::uint16_t bytesPerPixel;  // depth / 8
    std::uint8_t widthR, widthG, widthB, widthA;
    std::uint8_t locationR, locationG, locationB, locationA;
    std::uint32_t maskR, maskG, maskB, maskA;
    std::uint32_t noMaskBits;     // bits inside the depth no channel covers; writers set them
    std::uint32_t palette[256];
    std::uint8_t noMaskLocation, noMaskWidth;
};

// The 32-byte RGB pixel-format record of a display surface.
struct DDPIXELFORMAT {
    std::uint32_t size, flags, fourCC, rgbBitCount;
    std::uint32_t redMask, greenMask, blueMask, alphaMask;
};

// These two take no lock: they only compute on the caller's memory. Both always return 0.
// Fills depth, bytes per pixel, the masks, every channel's location and width and the
// no-mask bits; the palette is left as it was.
int BuildPixelFormatFromMasks(PixelFormat* format, int depth, std::uint32_t maskR,
                              std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA);
// Clears the record, then sets size 32, flags 0x40 (RGB), the bit count and the four masks.
int BuildCompactPixelFormat(DDPIXELFORMAT* record, std::uint32_t bitCount, std::uint32_t maskR,
                            std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA);

// ---- Catalogue of the library's other public functions ---------------------------------------
// Declared here as the engine sees them; each is defined by the part of the library that owns
// it (window and input, graphics, display, sound), so a call links once that part is built.

// A colour value in the screen's pixel format, as GetNearestColorValue gives it.
using ColorValue = std::uint32_t;
// The main window as the platform layer knows it; null before the window exists.
using WindowHandle = void*;
// Where drawing goes: -4 the front screen, -2 the back screen, or a drawable graphic.
using DrawTarget = std::int32_t;
constexpr DrawTarget kFrontScreen = -4;
constexpr DrawTarget kBackScreen = -2;

// Window and message pump.
WindowHandle QueryMainWindowHandle();
int IsMainWindowActive();
int ChangeWindowMode(int windowed);
int SetWindowCaption(const char* text);  // at most 255 bytes are kept
int SetLogFileOutput(int enabled);
int SetRunInBackground(int enabled);
int SetWindowIconResource(int resourceId);

// Mouse.
int SetMouseCursorVisible(int visible);
int ReadMousePosition(int* x, int* y);
int MoveMouseCursor(int x, int y);
int GetMouseButtons();
int TakeMouseWheelCount();

// HTTP downloads (slots 0 to 99). A non-null fileTarget writes the body into a file named after
// the URL in the current directory; memoryTarget receives a tracked block holding the body;
// postParameters is a null-terminated list of "name=value" texts, or null for a GET request.
int StartHttpDownload(const char* url, const void* fileTarget, void** memoryTarget,
                      const char* const* postParameters);
int CloseHttpDownload(int slot);
int GetHttpDownloadState(int slot);          // -1 running, 0 done, 2 failed
int GetHttpDownloadTotalSize(int slot);
int GetHttpDownloadReceivedSize(int slot);

// Key input lines; colours are 64-bit so that -1 (all bits set) can mean "keep".
int SetKeyInputColors(std::int64_t text, std::int64_t cursor, std::int64_t imeText,
                      std::int64_t imeCursor, std::int64_t clauseMark, std::int64_t selected,
                      std::int64_t reserved7, std::int64_t edge, std::int64_t selectedEdge,
                      std::int64_t reserved10, std::int64_t candidateFrame,
                      std::int64_t candidateBack);
KeyInputHandle CreateKeyInputHandle(int maxLength, int cancelAllowed, int singleByteOnly,
                                    int digitsOnly);
int DeleteKeyInputHandle(KeyInputHandle handle);
int ActivateKeyInputHandle(KeyInputHandle handle);
int GetKeyInputHandleState(KeyInputHandle handle);  // 0 editing, 1 entered, 2 cancelled
int DrawKeyInputHandleText(int x, int y, KeyInputHandle handle);
int CopyKeyInputHandleText(char* destination, KeyInputHandle handle);

// Keyboard and pads.
int GetKeyboardStateAll(std::uint8_t state[256]);
int GetJoypadInputBits(int inputCode);

// Display.
int RefreshDrawState(int unused);
int SetUseDirectDraw(int use);
const void* GetDisplayModeBlock();
int QueryVideoMemory(std::uint32_t* total, std::uint32_t* available);
ColorValue GetNearestColorValue(int red, int green, int blue);
int PresentBackScreen();
int SetScreenResolution(int width, int height, int colourDepth, int refreshRate);

// Graphics.
GraphicHandle CreateBlankGraphic(int width, int height, int noTexture);
int DeleteGraphic(GraphicHandle graphic, int log);
int GetGraphicCount();
int DeleteAllGraphics(int log);
GraphicHandle LoadGraphicFlagged(const char* fileName);
int RestoreAllGraphics();
int ClearDrawTarget();
int RenderGraphic(int x, int y, GraphicHandle graphic, int transparent);
int RenderGraphicStretched(int x1, int y1, int x2, int y2, GraphicHandle graphic,
                           int transparent);
int RenderGraphicRotated(int centreX, int centreY, double scale, double angle,
                         GraphicHandle graphic, int transparent, int turn);
int RenderGraphicRotatedAt(int x, int y, int centreX, int centreY, double scale, double angle,
                           GraphicHandle graphic, int transparent, int turn);
int RenderGraphicPart(int x, int y, int sourceX, int sourceY, int width, int height,
                      GraphicHandle graphic, int transparent, int turn);
int RenderGraphicWithBlendGraphic(int x, int y, GraphicHandle graphic, int transparent,
                                  GraphicHandle blendGraphic, int border, int range);
int RenderLine(int x1, int y1, int x2, int y2, ColorValue colour, int thickness);
int RenderBox(int x1, int y1, int x2, int y2, ColorValue colour, int fill);
int RenderCircle(int centreX, int centreY, int radius, ColorValue colour, int fill);
int SetTextureFilter(int mode);
int SetBlendMode(int mode, int parameter);
int SetBrightColour(int red, int green, int blue);
int SetDrawTarget(DrawTarget target);
int SetTextureGraphics(int enabled);
int SetTransparentColour(int red, int green, int blue);
int SetGraphicsRestoreHandler(void (*handler)());
int CaptureDrawTarget(int x1, int y1, int x2, int y2, GraphicHandle graphic, int ownCoordinates);
int QueryGraphicSize(GraphicHandle graphic, int* width, int* height);
// Takes no lock: a pure computation on the caller's rectangles. Always 0.
int ClipRectangle(Rect* rectangle, const Rect* bounds);
GraphicHandle CreateGraphicFromMemoryImage(const void* image, std::int64_t size,
                                           const void* alphaImage, std::int64_t alphaSize,
                                           int mayBeTexture, int mirror);
GraphicHandle DeriveGraphic(int x, int y, int width, int height, GraphicHandle parent);

// Fonts and text.
int InitFontSystem();
FontHandle CreateFontToHandle(const char* face, int size, int thickness, int fontType,
                              int charSet, int edgeSize, int italic, int slot, int checkCount);
int SetDefaultFontSize(int size);
int SetDefaultFontThickness(int thickness);
int SetDefaultFontType(int fontType);
int RenderTextDefaultFont(int x, int y, const char* text, ColorValue colour, ColorValue edge);
int RenderTextWithFont(int x, int y, const char* text, ColorValue colour, FontHandle font,
                       ColorValue edge, int vertical);
// Formats into 1024 bytes before taking the lock; draws with edge colour 0.
int RenderFormattedTextDefaultFont(int x, int y, ColorValue colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int RenderScaledTextWithFont(int x, int y, double rateX, double rateY, const char* text,
                             ColorValue colour, FontHandle font, ColorValue edge, int vertical);
int GetTextWidthDefaultFont(const char* text, int length, int vertical);
int GetTextWidthWithFont(const char* text, int length, FontHandle font, int vertical);

// Sound and music.
int DeleteAllSoundHandles(int log);
SoundHandle CreateSoundFromMemory(const void* image, std::int64_t size, int bufferCount,
                                  SoundHandle streamShare);
SoundHandle CreateSoundFromMemorySingle(const void* image, std::int64_t size,
                                        SoundHandle streamShare);
int DeleteSoundHandle(SoundHandle sound, int log);
int PlaySoundHandle(SoundHandle sound, int playType, int fromTheTop);  // 0 wait, 1 back, 3 loop
int StopSoundHandle(SoundHandle sound);
int CheckSoundPlaying(SoundHandle sound);
int SetSoundVolume(int volume, SoundHandle sound);
int SetSoundFrequency(int frequency, SoundHandle sound);
int SetSoundPlayPositionMs(int milliseconds, SoundHandle sound);
int GetSoundPlayPositionMs(SoundHandle sound);
int GetSoundLengthMs(SoundHandle sound);
int SetSoundLoopStartMs(int milliseconds, SoundHandle sound);
int SetSoundStorageMode(int mode);
int PlayMusicFile(const char* fileName, int playType);
int SetMusicVolume(int volume);
int StopCurrentMusic();
int SetMidiPlayMode(int mode);
