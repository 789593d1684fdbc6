// Loading the display library and its fixes extension by the run-time names the build found.
#include "platform/window/display_functions.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include "platform/shared_library/function_table.h"

namespace platform {
namespace {

void BindDisplay(shared_library::SymbolBinder& symbols, DisplayFunctions& table)
{
// Expands to one Bind per listed function, using the slot's own name as the symbol name; one
// missing symbol leaves the whole table unloaded.
#define KELVARIN_DISPLAY_BIND(name) symbols.Bind(KELVARIN_SONAME_X11, table.name, #name);
    KELVARIN_DISPLAY_FUNCTIONS(KELVARIN_DISPLAY_BIND)
#undef KELVARIN_DISPLAY_BIND
}

void BindFixes(shared_library::SymbolBinder& symbols, DisplayFixesFunctions& table)
{
// The same pattern for the fixes extension, from its own library.
#define KELVARIN_FIXES_BIND(name) symbols.Bind(KELVARIN_SONAME_XFIXES, table.name, #name);
    KELVARIN_FIXES_FUNCTIONS(KELVARIN_FIXES_BIND)
#undef KELVARIN_FIXES_BIND
}

void BindExitHook(shared_library::SymbolBinder& symbols, DisplayExitHookFunctions& table)
{
    // Bound in a table of its own, so a display library without this hook still loads the main
    // table.
    symbols.Bind(KELVARIN_SONAME_X11, table.XSetIOErrorExitHandler, "XSetIOErrorExitHandler");
}

}  // namespace

const DisplayFunctions* LoadDisplayFunctions()
{
    // Each table is bound on the first call, once across threads, and a failed load stays null for
    // the rest of the run.
    static shared_library::LazyFunctionTable<DisplayFunctions> table(BindDisplay);
    return table.Get();
}

const DisplayFixesFunctions* LoadDisplayFixesFunctions()
{
    static shared_library::LazyFunctionTable<DisplayFixesFunctions> table(BindFixes);
    return table.Get();
}

const DisplayExitHookFunctions* LoadDisplayExitHook()
{
    static shared_library::LazyFunctionTable<DisplayExitHookFunctions> table(BindExitHook);
    return table.Get();
}

}  // namespace platform

#endif
