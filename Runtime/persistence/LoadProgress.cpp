/*
 * Advances a load by one step; with total 4 and weight 0.5, the first step publishes 0.125.
 */
#include "Runtime/persistence/LoadProgress.h"

#include <algorithm>

void LoadProgress::Step()
{
    done = std::min(done + 1.0f, total);
    if (destination != nullptr)
        *destination = total == 0.0f ? 1.0f : done * weight / total;
}
