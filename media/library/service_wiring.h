// Joins the services that cannot include one another: what the window asks of the graphics
// core, and the network's question whether the library has posted its own close. Run at the
// library start, before the window is made.
#pragma once

void WireServicesTogether();
