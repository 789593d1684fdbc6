// The graphics core's public functions: graphics, draw state, drawing, fonts and text.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"
#include "media/display/display_api.h"
#include "media/image/image_api.h"

// Where drawing goes: -4 the front screen, -2 the back screen, or a drawable graphic.
using DrawTarget = std::int32_t;
constexpr DrawTarget kFrontScreen = -4;
constexpr DrawTarget kBackScreen = -2;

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
// 1: graphics made from now on can be draw targets (and have no alpha channel); 0 ends that.
int SetDrawableGraphicMode(int flag);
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
// Frees a font and sets the flag its owner registered to 1; 0, or -1 for an invalid handle.
int DeleteFontHandle(FontHandle font);
// Registers the owner's flag (null: none): cleared now, set to 1 when the font is deleted or
// lost; 0, or -1 for an invalid handle.
int SetFontLostFlagPointer(FontHandle font, int* lostFlag);
// The face (a buffer of 256 bytes, or null), size and thickness the font was made with; 0, or
// -1 for an invalid handle, which writes nothing.
int GetFontHandleInfo(char* face, int* size, int* thickness, FontHandle font);
// The font's character size, or -1 for an invalid handle.
int GetFontHandleSize(FontHandle font);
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
