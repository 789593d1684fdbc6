// The Direct3D entries of the display driver table, filled from this side's operations, so a
// display driver that runs a Direct3D device adopts them with one call when it builds its
// table.
#pragma once

#include "media/display/display_driver.h"

// Sets the Direct3D-road entries (draws, scenes, states, transforms, texture pieces) of
// `table`; the others are left as they are.
void FillDirect3DEntries(DisplayDriver& table);
