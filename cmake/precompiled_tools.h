// The standard headers of our writers, the fuzz targets and their seeders: the libraries' set and
// the file and stream headers (<filesystem> alone was a third of a writer's compile time).
#pragma once

#include "precompiled_library.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
