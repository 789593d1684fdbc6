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
// Starts the whole library in its fixed order; -1 when a step fails, in which case whatever had
// started is ended again, so the caller needs no clean-up.
int InitLibrary();
// Ends every service, closes every file, archive and library thread, and restores the start
// directory. Always 0.
int EndLibrary();

// ---- Log --------------------------------------------------------------------------------
// Formats printf-style (at most 1023 bytes) and writes the text to the log. Always -1, so a
// failure path can return it.
int OutputLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Data files ---------------------------------------------------------------------------
// Opens a file through the file layer (archives included, once the library has started; plain
// files before that). A relative name counts from the current directory; ASCII case is not
// significant. 0 when it cannot be opened. Non-zero `async` reads through a file-access thread.
FileHandle OpenDataFile(const char* name, int async);
// The size of a file in bytes, -1 when it cannot be opened.
std::int64_t GetDataFileSize(const char* name);
// Reads `size` bytes from the current position. A plain file returns 1 when all of them were
// read and 0 otherwise (fewer bytes left: nothing is read); a file inside an archive returns
// the number of bytes read (up to the end of the file).
std::int64_t ReadDataFile(void* buffer, std::int64_t size, FileHandle file);
int CloseDataFile(FileHandle file);

// ---- Archives ---------------------------------------------------------------------------
// Non-zero: a folder may be replaced by an archive file of its name with the archive extension
// (the default once the library has started); 0: plain files only. A table installed by the
// caller stays. 0.
int SetUseArchive(int use);
// The archive extension ("QVA" when null, empty or 64 bytes or longer). Set it after the start,
// which clears it. 0.
int SetArchiveFileExtension(const char* extension);
// The archive key text (at most 12 bytes count; null: none) for archives opened from now on.
// Set it after the start, which clears it. 0.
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
