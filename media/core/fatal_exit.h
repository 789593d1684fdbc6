// Ending the process from any depth of the library after an unrecoverable failure. The library
// start installs the hook that ends the library first, so the lower layers that call this need
// not know the services above them.
#pragma once

// Installs the function that ends the library before the process ends (null: none).
void SetLibraryEndHook(void (*endLibrary)());

// Logs the message, ends the library and ends the process with status 255.
[[noreturn]] void FatalErrorExit(const char* message);
[[noreturn]] void FatalErrorExitFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
