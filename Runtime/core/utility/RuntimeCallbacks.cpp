/*
 * Keeps callback pairs in a fixed table that the initialise pass sorts in place and the clean-up
 * pass walks backwards. Clean-up does not sort, so it relies on RunRuntimeInitCallbacks having
 * run.
 */
#include "Runtime/core/utility/RuntimeCallbacks.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"

namespace {
struct RuntimeCallbackEntry {
    int order;
    RuntimeCallback initialize;
    RuntimeCallback cleanup;
};

// The table and count need no run-time construction, so they are ready for registrations made by
// static initialisers.
RuntimeCallbackEntry s_Entries[kMaxRuntimeCallbacks];
int s_Count = 0;
}  // namespace

void AddRuntimeInitCleanupCallbacks(RuntimeCallback initialize, RuntimeCallback cleanup, int order)
{
    if (s_Count >= kMaxRuntimeCallbacks) {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "Runtime callback table is full (%d entries); the callbacks with order %d are not registered",
                      kMaxRuntimeCallbacks, order);
        ErrorString(message);
        return;
    }
    s_Entries[s_Count++] = {order, initialize, cleanup};
}

void RunRuntimeInitCallbacks()
{
    std::stable_sort(s_Entries, s_Entries + s_Count,
                     [](const RuntimeCallbackEntry& a, const RuntimeCallbackEntry& b) { return a.order < b.order; });
    // s_Count is read again on each turn, so a pair added by a callback is reached at the end,
    // whatever its order.
    for (int i = 0; i < s_Count; ++i)
        if (s_Entries[i].initialize != nullptr)
            s_Entries[i].initialize();
}

void RunRuntimeCleanupCallbacks()
{
    for (int i = s_Count - 1; i >= 0; --i)
        if (s_Entries[i].cleanup != nullptr)
            s_Entries[i].cleanup();
}
