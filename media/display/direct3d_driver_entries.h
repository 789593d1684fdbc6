// The Direct3D entries of the display driver table, filled from this side's operations, so a
// display driver that runs a Direct3D device adopts them with one call when it builds its
// table.
#pragma once

#include "media/display/display_driver.h"

// Sets the Direct3D-road entries (draws, scenes, states, transforms, texture pieces, uploads,
// fills and restores) of `table`; its surface-object entries make texture bodies here and hand
// every other body to the entries the table had. The others are left as they are.
void FillDirect3DEntries(DisplayDriver& table);
