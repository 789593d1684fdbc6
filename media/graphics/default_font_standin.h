// The default-font settings the font stand-ins keep until the font service defines their
// functions. Used by the *_standin.cpp files of this folder only.
#pragma once

struct DefaultFontStandIn {
    int size = 16;
    int type = 0;
    int textDraws = 0;  // texts drawn with the default font since the start
};

DefaultFontStandIn& TheDefaultFontStandIn();
