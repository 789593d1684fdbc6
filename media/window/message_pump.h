// The main window's message pump. Until the window is built this is a stand-in: there are no
// messages, and the window counts as alive.
#pragma once

// One pass of the message pump without taking the API lock (for library code that holds it):
// 0 while the main window lives, -1 once it is destroyed.
int ProcessMessageImpl();
