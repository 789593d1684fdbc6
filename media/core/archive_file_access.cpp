// Archive-aware file set (being built: plain files for now).
#include "media/core/file_access.h"

const FileAccessTable& ArchiveAwareFileTable()
{
    return PlainFileTable();
}
