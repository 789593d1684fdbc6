// The Direct3D start and end as the display's mode change and device-loss restore call them.
// Direct3D is not built yet: its start fails, so the first mode set-up falls back to software
// drawing; the others have nothing to end or take back.
#pragma once

// -1: no Direct3D device can be made.
int InitDirect3D();
int TermDirect3D();
// The device and Direct3D object released for a device-loss restore, and made again after it.
int ReleaseDirect3DForRestore();
int ReacquireDirect3D();
