// The marks of graphics whose source name did not fit.
#include "media/graphics/source_names.h"

#include <unordered_set>

#include "media/graphics/graphic_tables.h"

namespace {

// A function-local static is built on first use, so the set exists even when another file's static
// initialisers call in first.
std::unordered_set<GraphicHandle>& Marks()
{
    static std::unordered_set<GraphicHandle> marks;
    return marks;
}

}  // namespace

// The set holds each handle at most once: marking twice or clearing an unmarked handle changes
// nothing.
void MarkSourceNameTooLong(GraphicHandle handle, bool tooLong)
{
    if (tooLong) {
        Marks().insert(handle);
    } else {
        Marks().erase(handle);
    }
}

bool IsSourceNameTooLong(GraphicHandle handle)
{
    return Marks().count(handle) != 0;
}

void ForgetDeletedSourceNameMarks()
{
    // A mark whose handle no longer finds a graphic is dropped; RestoreGraphicsFromFiles calls
    // this before reading any marks.
    std::erase_if(Marks(), [](GraphicHandle handle) { return LookupGraphic(handle) == nullptr; });
}
