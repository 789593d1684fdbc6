// The Direct3D primitives: filled boxes, lines and box outlines through the device batch, and
// circles by points or rows. While 3D drawing is suspended each hands its arguments to the
// software front end of the same primitive on the road in use. Called through the Direct3D road.
#pragma once

#include <cstdint>

int RenderFilledBoxD3D(int x1, int y1, int x2, int y2, std::uint32_t colour);
int RenderLineD3D(int x1, int y1, int x2, int y2, std::uint32_t colour);
int RenderBoxOutlineD3D(int x1, int y1, int x2, int y2, std::uint32_t colour);
int G_D3D_DrawCircle(int x, int y, int radius, std::uint32_t colour, int fill);
