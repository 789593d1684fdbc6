// The main window's message pump as the library's own code calls it: one pass through the
// installed window driver.
#pragma once

// One pass of the message pump without taking the API lock (for library code that holds it):
// 0 while the main window lives, -1 once it is destroyed.
int ProcessMessageImpl();
