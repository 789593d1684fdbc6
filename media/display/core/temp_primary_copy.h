// The copies between the screen and the temporary primary surface: the window's client area
// of the primary into the temporary primary, and back (the front-screen timer's copy).
#pragma once

// Each 0; nothing when either surface is missing.
int CopyScreenToTempPrimary();
int CopyTempPrimaryToScreen();
