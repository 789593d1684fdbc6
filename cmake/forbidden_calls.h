// Forced into every media and engine source by the build: the C library's ways out to the
// machine (files, environment, clock, shell, process end, the shared random generator) do not
// compile there. platform/ and the engine's system-services module are the doors that may use them.
#pragma once

// First the headers that declare these names or use them in inline code of their own (the
// algorithms' shuffle, the locale's time facets): once they are in, every standard header may
// still be included after the poison.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ios>

#pragma GCC poison fopen freopen popen getenv secure_getenv
#pragma GCC poison time system exit rand srand
