/*
 * Stores the process's runtime as a plain pointer; SetRuntime neither takes ownership nor deletes
 * the previous one.
 */
#include "Platform/OcclusionRuntime/OcclusionRuntime.h"

namespace occlusion {

namespace {
Runtime* g_Runtime = nullptr;
}

Runtime* GetRuntime() { return g_Runtime; }

void SetRuntime(Runtime* runtime) { g_Runtime = runtime; }

}  // namespace occlusion
