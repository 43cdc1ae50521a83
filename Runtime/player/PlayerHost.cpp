/*
 * Keeps the installed host pointer without owning it: replacing it deletes nothing.
 */
#include "Runtime/player/PlayerHost.h"

namespace {

PlayerHost* g_PlayerHost = nullptr;

}  // namespace

PlayerHost* PlayerHostInstance()
{
    return g_PlayerHost;
}

void SetPlayerHost(PlayerHost* host)
{
    g_PlayerHost = host;
}
