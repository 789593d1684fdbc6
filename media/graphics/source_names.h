// Which graphics were loaded from a file whose name or directory did not fit the record: their
// names are stored empty, and the restore only clears their lost flag. Kept by the loaders and
// read by the restore.
#pragma once

#include "media/core/core_api.h"

void MarkSourceNameTooLong(GraphicHandle handle, bool tooLong);
bool IsSourceNameTooLong(GraphicHandle handle);
// Forgets the marks of graphics that no longer exist.
void ForgetDeletedSourceNameMarks();
