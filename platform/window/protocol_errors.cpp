// The display library's hook for refused requests, and the names of the server's extensions.
#include "platform/window/protocol_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/window/display_functions.h"

namespace platform {
namespace {

std::atomic<unsigned> g_refusals{0};

// Requests and errors below these codes are the core protocol's.
constexpr int kFirstExtensionRequest = 128;
constexpr int kFirstExtensionError = 128;
// A server offers a few dozen extensions; a longer list is not kept past this.
constexpr std::size_t kMostExtensions = 128;

std::mutex g_extensionsLock;
std::vector<DisplayExtension> g_extensions;

const DisplayExtension* ExtensionOfRequest(int requestCode, const std::vector<DisplayExtension>& extensions)
{
    if (requestCode < kFirstExtensionRequest) {
        return nullptr;
    }
    for (const DisplayExtension& extension : extensions) {
        if (extension.request == requestCode) {
            return &extension;
        }
    }
    return nullptr;
}

// An extension's errors follow its first one, up to the next extension's first.
const DisplayExtension* ExtensionOfError(int errorCode, const std::vector<DisplayExtension>& extensions)
{
    const DisplayExtension* found = nullptr;
    if (errorCode < kFirstExtensionError) {
        return nullptr;
    }
    for (const DisplayExtension& extension : extensions) {
        if (extension.firstError > 0 && extension.firstError <= errorCode &&
            (found == nullptr || extension.firstError > found->firstError)) {
            found = &extension;
        }
    }
    return found;
}

#if defined(SDL_VIDEO_DRIVER_X11)

using ErrorHook = int (*)(Display*, XErrorEvent*);

bool g_hooked = false;
ErrorHook g_before = nullptr;

// An error met at every pass is logged once. Kinds are few (an error, a request and its minor
// code, each a byte); the set stops growing at a bound all the same.
bool FirstOfItsKind(const XErrorEvent& error)
{
    static std::mutex lock;
    static std::set<std::tuple<int, int, int>> seen;
    constexpr std::size_t kMostKinds = 256;
    const std::lock_guard<std::mutex> hold(lock);
    if (seen.size() >= kMostKinds) {
        return false;
    }
    return seen.emplace(error.error_code, error.request_code, error.minor_code).second;
}

// It runs on whichever thread made the request, with the display unlocked, and asks the server
// nothing: the error's text is the library's own table.
int NoteProtocolError(Display* display, XErrorEvent* error)
{
    g_refusals.fetch_add(1);
    if (error == nullptr || !FirstOfItsKind(*error)) {
        return 0;
    }
    char text[160] = "";
    if (const DisplayFunctions* x = LoadDisplayFunctions()) {
        x->XGetErrorText(display, error->error_code, text, static_cast<int>(sizeof text));
    }
    std::string line;
    {
        const std::lock_guard<std::mutex> hold(g_extensionsLock);
        line = DescribeProtocolError(error->error_code, error->request_code, error->minor_code, error->resourceid,
                                     text, g_extensions);
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return 0;
}

#endif

}  // namespace

std::string DescribeProtocolError(int errorCode, int requestCode, int minorCode, unsigned long resource,
                                  const std::string& errorText, const std::vector<DisplayExtension>& extensions)
{
    // The library's text is the bare number for an extension's error it has no name for.
    const bool bare = errorText.empty() || errorText == std::to_string(errorCode);
    std::string error = bare ? "unknown error" : errorText;
    if (const DisplayExtension* extension = ExtensionOfError(errorCode, extensions)) {
        error = extension->name + " error " + std::to_string(errorCode - extension->firstError) +
                (bare ? "" : ": " + errorText);
    }
    std::string request = std::to_string(requestCode) + "." + std::to_string(minorCode);
    if (const DisplayExtension* extension = ExtensionOfRequest(requestCode, extensions)) {
        request = extension->name + " " + std::to_string(minorCode) + " = " + request;
    }
    char resourceText[32];
    std::snprintf(resourceText, sizeof resourceText, "0x%lx", resource);
    return "display: the server refused a request, the game goes on: " + error + " (error " +
           std::to_string(errorCode) + ", request " + request + ", resource " + resourceText + ")";
}

void HookProtocolErrors()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const DisplayFunctions* x = LoadDisplayFunctions();
    if (g_hooked || x == nullptr) {
        return;
    }
    g_before = x->XSetErrorHandler(NoteProtocolError);
    g_hooked = true;
#endif
}

void UnhookProtocolErrors()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const DisplayFunctions* x = LoadDisplayFunctions();
    if (!g_hooked || x == nullptr) {
        return;
    }
    const ErrorHook current = x->XSetErrorHandler(g_before);
    if (current != NoteProtocolError) {
        x->XSetErrorHandler(current);
    }
    g_hooked = false;
    g_before = nullptr;
#endif
}

void LearnDisplayExtensions(void* connection)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* display = static_cast<Display*>(connection);
    const DisplayFunctions* x = LoadDisplayFunctions();
    if (display == nullptr || x == nullptr) {
        return;
    }
    int count = 0;
    char** names = x->XListExtensions(display, &count);
    std::vector<DisplayExtension> learned;
    for (int i = 0; names != nullptr && i < count && learned.size() < kMostExtensions; ++i) {
        int request = 0, firstEvent = 0, firstError = 0;
        if (names[i] != nullptr && x->XQueryExtension(display, names[i], &request, &firstEvent, &firstError) == True) {
            learned.push_back({names[i], request, firstError});
        }
    }
    if (names != nullptr) {
        x->XFreeExtensionList(names);
    }
    const std::lock_guard<std::mutex> hold(g_extensionsLock);
    g_extensions = std::move(learned);
#else
    static_cast<void>(connection);
#endif
}

unsigned DisplayProtocolErrors()
{
    return g_refusals.load();
}

}  // namespace platform
