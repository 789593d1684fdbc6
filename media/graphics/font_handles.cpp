// Stand-in font handles: there is no font system yet, so no font is made and every handle is
// refused as the handle rules refuse one that names nothing.
#include "media/graphics/font_handles.h"

FontHandle CreateFontToHandleImpl(const char* /*face*/, int /*size*/, int /*thickness*/,
                                  int /*fontType*/, int /*charSet*/, int /*edgeSize*/,
                                  int /*italic*/, int /*slot*/, int /*checkCount*/)
{
    return -1;
}

int DeleteFontHandleImpl(FontHandle /*font*/)
{
    return -1;
}

int SetFontLostFlagPointerImpl(FontHandle /*font*/, int* /*lostFlag*/)
{
    return -1;
}
