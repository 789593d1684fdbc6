// The public font and text functions: each takes the API lock and calls its implementation.
#include <cstdarg>
#include <cstdio>

#include "media/core/api_lock.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphics_api.h"
#include "media/graphics/text_drawing.h"

// The guard holds the API lock until the function returns, so the implementation's whole call,
// result included, runs under it.
int InitFontSystem()
{
    ApiLockGuard lock;
    return InitFontSystemImpl();
}

// Every argument goes to the implementation unchanged, and so does its result: a new FontHandle,
// or -1.
FontHandle CreateFontToHandle(const char* face, int size, int thickness, int fontType, int charSet, int edgeSize,
                              int italic, int slot, int checkCount)
{
    ApiLockGuard lock;
    return CreateFontToHandleImpl(face, size, thickness, fontType, charSet, edgeSize, italic, slot, checkCount);
}

int DeleteFontHandle(FontHandle font)
{
    ApiLockGuard lock;
    return DeleteFontHandleImpl(font);
}

// The pointer is only passed on. The implementation keeps it and writes 1 through it later, so it
// must outlive the font or the next call that replaces it.
int SetFontLostFlagPointer(FontHandle font, int* lostFlag)
{
    ApiLockGuard lock;
    return SetFontLostFlagPointerImpl(font, lostFlag);
}

int GetFontHandleInfo(char* face, int* size, int* thickness, FontHandle font)
{
    ApiLockGuard lock;
    return GetFontHandleInfoImpl(face, size, thickness, font);
}

int GetFontHandleSize(FontHandle font)
{
    ApiLockGuard lock;
    return GetFontHandleSizeImpl(font);
}

int SetDefaultFontSize(int size)
{
    ApiLockGuard lock;
    return SetDefaultFontSizeImpl(size);
}

int SetDefaultFontThickness(int thickness)
{
    ApiLockGuard lock;
    return SetDefaultFontThicknessImpl(thickness);
}

int SetDefaultFontType(int fontType)
{
    ApiLockGuard lock;
    return SetDefaultFontTypeImpl(fontType);
}

int RenderTextDefaultFont(int x, int y, const char* text, ColorValue colour, ColorValue edge)
{
    ApiLockGuard lock;
    return RenderTextDefaultFontImpl(x, y, text, colour, edge);
}

int RenderTextWithFont(int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge,
                       int vertical)
{
    ApiLockGuard lock;
    return RenderTextWithFontImpl(x, y, text, colour, font, edge, vertical);
}

// The text is formatted before the lock is taken. Output longer than 1023 characters is cut, and
// the buffer always ends in a zero. The edge colour is fixed at 0.
int RenderFormattedTextDefaultFont(int x, int y, ColorValue colour, const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    ApiLockGuard lock;
    return RenderTextDefaultFontImpl(x, y, text, colour, 0);
}

// rateX and rateY reach the implementation unchanged. This wrapper applies no limits to them.
int RenderScaledTextWithFont(int x, int y, double rateX, double rateY, const char* text, ColorValue colour,
                             FontHandle font, ColorValue edge, int vertical)
{
    ApiLockGuard lock;
    return RenderScaledTextWithFontImpl(x, y, rateX, rateY, text, colour, font, edge, vertical);
}

int GetTextWidthDefaultFont(const char* text, int length, int vertical)
{
    ApiLockGuard lock;
    return GetTextWidthDefaultFontImpl(text, length, vertical);
}

int GetTextWidthWithFont(const char* text, int length, FontHandle font, int vertical)
{
    ApiLockGuard lock;
    return GetTextWidthWithFontImpl(text, length, font, vertical);
}
