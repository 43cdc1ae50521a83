#pragma once

#include <cstdint>

// The engine's own multiplayer messages (the first byte, or the byte after a
// [27][u64 ms] time stamp).
enum NetworkMessageID : uint8_t {
    kStateUpdate = 127,
    kInitialState = 128,
    kClientInit = 129,
    kRemoveRPCs = 130,
    kInitRequest = 131,
    kProxyInitRequest = 132,
    kProxiedClientMarker = 133,
    kRelayHeader = 134,
    kRelayedMessage = 135,
    kProxyRegistration = 136,
};
