// The display settings the library start reads and sets. Until the display back ends are built
// these are stand-ins holding the defaults: Direct3D allowed, 32-bit colour.
#pragma once

// 1 when the start option forbids Direct3D.
int GetNoDirect3DOption();
// Makes the library draw in software (as SetUseDirectDraw with 0).
void SwitchToSoftwareDrawing();
// The colour depth requested for the screen.
int GetScreenColourDepth();
// Rendering through a temporary primary surface on or off.
void SetUseTempPrimarySurface(int use);
// Whether page flips wait for the vertical blank.
void SetFlipWaitVSync(int wait);
