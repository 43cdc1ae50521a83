#pragma once

#include "Runtime/devices/GfxDeviceStats.h"
#include "Runtime/player/PlayerFrameCosts.h"

// What the host receives with each presented frame ("callbackPresent:"): the
// frame's costs followed by the graphics device's frame statistics, both
// copied at the moment of presenting.
struct PlayerPresentRecord {
    PlayerFrameCosts frameCosts;
    GfxDeviceStats deviceStats;
};
