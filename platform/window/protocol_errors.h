// Requests the display server refuses (protocol errors: a window manager that went away leaves a
// request about its frame invalid) end nothing: the display library's default ends the process
// from inside the call that met one. Each kind of refusal (error, request and its minor code) is
// logged once on the standard error and the program goes on. Used by the native window.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Sets the hook for refused requests. Called before SDL's x11 video starts: SDL puts its own
// safety net in front of the hook set then, hands every refusal on to it, and sets it back at
// its end, so SDL's own requests are covered to its last. Nothing when the display library is
// not on the machine, or when the hook is set already.
void HookProtocolErrors();
// Sets back the hook that was there before HookProtocolErrors, unless another was set since over
// this one (that one stays). Nothing when not hooked.
void UnhookProtocolErrors();
// Learns the server's extensions from a connection to it (the display library's `Display*`), so
// that a refused request of an extension names it: the hook may ask the server nothing. One round
// trip for the list and one for each extension it names (24 in all on the tests' Xvfb, which
// lists 23); called each time a window opens.
void LearnDisplayExtensions(void* display);
// How many refused requests have been met since the program started.
unsigned DisplayProtocolErrors();

// An extension of the server: its name, request code and first error code (0: none).
struct DisplayExtension {
    std::string name;
    int request = 0;
    int firstError = 0;
};
// The log line of a refusal, without its line feed: `errorText` is the display library's text
// for the error code (the bare number where it has none).
std::string DescribeProtocolError(int errorCode, int requestCode, int minorCode, unsigned long resource,
                                  const std::string& errorText, const std::vector<DisplayExtension>& extensions);

}  // namespace platform
