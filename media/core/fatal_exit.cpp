// The fatal end of the process.
#include "media/core/fatal_exit.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "media/core/log.h"
#include "media/core/number_utils.h"

namespace {
void (*g_endLibrary)() = nullptr;
}

void SetLibraryEndHook(void (*endLibrary)())
{
    g_endLibrary = endLibrary;
}

void FatalErrorExit(const char* message)
{
    OutputLogText(message != nullptr ? message : "");
    OutputLogText("\n");
    if (g_endLibrary != nullptr) {
        g_endLibrary();
    }
    // Other threads may still run: no static destructors, no flushing of shared state.
    std::_Exit(255);
}

void FatalErrorExitFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatTextV(format, arguments);
    va_end(arguments);
    FatalErrorExit(message.c_str());
}
