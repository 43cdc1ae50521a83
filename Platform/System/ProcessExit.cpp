/*
 * Prints the reason and flushes all output streams before aborting, since abort need not flush
 * them.
 */
#include "Platform/System/ProcessExit.h"

#include <cstdio>
#include <cstdlib>

void StopProcessNow(const char* reason)
{
    std::fprintf(stderr, "%s\n", reason != nullptr ? reason : "");
    std::fflush(nullptr);
    std::abort();
}
