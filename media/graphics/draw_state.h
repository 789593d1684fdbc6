// The one draw state and its setters: draw target and area, blend mode, blend graphic, bright
// and transparent colours, defaults for new graphics, and the world, view and projection
// matrices. Read by every draw path; reset when the graphics manager starts.
#pragma once

#include "media/display/core/graphics_records.h"

extern DrawState g_drawState;
inline DrawState& TheDrawState()
{
    return g_drawState;
}
// The start values of the 3D device's words: texture address 3 (clamp), Z function 4
// (less-or-equal; read only once the Z-buffer flag is set, which nothing does).
constexpr std::int32_t kStartTextureAddressMode = 3;
constexpr std::int32_t kStartZFunction = 4;
// The start defaults of the graphics manager (the restore handler is kept elsewhere).
void ResetDrawState();

int SetDrawTargetImpl(std::int32_t target);
std::int32_t GetDrawTarget();
int SetClipArea(int x1, int y1, int x2, int y2);
int GetClipArea(Rect* out);
int ClipRectangleImpl(Rect* rect, const Rect* clip);
int NormaliseRectangle(Rect* rect);
int GetRectangleExtent(const Rect* rect, int* width, int* height);
int SetBlendModeImpl(int mode, int parameter);
int SetBlendGraphic(GraphicHandle handle, int parameter, int range);
int SetBrightColourImpl(int red, int green, int blue);
int SetTextColourAsBright(std::uint32_t colour);
int SetTransparentColourImpl(int red, int green, int blue);
int SetTextureFilterImpl(int filter);
int GetTextureFilter();
int SetTextureGraphicsImpl(int on);
int IsTextureGraphicsActive();
int SetDrawableGraphicModeImpl(int flag);
int SetSystemMemoryDefault(int flag);
int SetGraphicCreationFlag(int flag);
int SetWindowClientRect(const Rect& rect);
int QueryScreenMode(int* width, int* height, int* depth);
int SetWorldMatrixImpl(const float matrix[16]);
int SetViewMatrixImpl(const float matrix[16]);
int SetProjectionMatrixImpl(const float matrix[16]);
void SetIdentityMatrix(float matrix[16]);
void BuildLookAtMatrix(float matrix[16], const float eye[3], const float at[3], const float up[3]);
int BuildPerspectiveMatrix(float matrix[16], float fieldOfView, float nearPlane, float farPlane);
