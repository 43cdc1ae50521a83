#pragma once

// Process-wide set-up and tear-down of engine modules. Modules register a pair
// from a static initialiser; the engine entry runs the initialise functions
// sorted by order (ascending) and the exit runs the cleanups in reverse.

using RuntimeCallback = void (*)();

void AddRuntimeInitCleanupCallbacks(RuntimeCallback initialize, RuntimeCallback cleanup, int order);
void RunRuntimeInitCallbacks();
void RunRuntimeCleanupCallbacks();
