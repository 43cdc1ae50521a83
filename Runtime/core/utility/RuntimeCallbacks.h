#pragma once

// Process-wide set-up and tear-down of engine modules. Modules register a pair
// from a static initialiser; the engine entry runs the initialise functions
// sorted by order (ascending) and the exit runs the cleanups in reverse.

using RuntimeCallback = void (*)();

// The table holds kMaxRuntimeCallbacks pairs. A registration beyond that is
// reported as an error and not stored. Either function may be null.
constexpr int kMaxRuntimeCallbacks = 128;

void AddRuntimeInitCleanupCallbacks(RuntimeCallback initialize, RuntimeCallback cleanup, int order);
// Sorts the entries by order (stable) and calls every initialise function;
// entries an initialise function adds are run in the same pass.
void RunRuntimeInitCallbacks();
// Calls every cleanup function in the reverse of the sorted order.
void RunRuntimeCleanupCallbacks();
