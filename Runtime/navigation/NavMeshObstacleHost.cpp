/*
 * Keeps the installed host in one unowned pointer, which starts out null.
 */
#include "Runtime/navigation/NavMeshObstacleHost.h"

namespace {

NavMeshObstacleHost* g_Host = nullptr;

}  // namespace

NavMeshObstacleHost* NavMeshObstacleHost::Get() { return g_Host; }

void NavMeshObstacleHost::Set(NavMeshObstacleHost* host) { g_Host = host; }
