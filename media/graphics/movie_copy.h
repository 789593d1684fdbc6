// The temporary copy a movie plays from when its file cannot be opened by name (a member of an
// archive): read through the file layer, written to a new temporary file.
#pragma once

#include <string>

// Copies `fileName` into a new temporary file in chunks of 1 MB; the copy's path in `copyPath`.
// False when the file cannot be opened, the buffer cannot be had or the temporary file cannot
// be made (no file is left behind then). A short write ends the copy early, as a full disk would.
bool CopyMovieToTempFile(const char* fileName, std::string* copyPath);
// Deletes a temporary copy.
void DeleteMovieCopy(const std::string& copyPath);
