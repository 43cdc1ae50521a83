#pragma once

#include "Runtime/network/peer/PeerPlugin.h"
#include "Runtime/network/peer/SystemAddress.h"

namespace Net {

// Asks a NAT type detection server (connected already) what kind of address
// translation lies between them; the answer arrives as
// ID_NAT_TYPE_DETECTION_RESULT [u8 type 0 to 4] from the server.
class NatTypeDetectionClient : public PeerPlugin {
public:
    // False when the plug-in is not attached or the request cannot be sent.
    bool DetectNATType(const SystemAddress& server);
};

}  // namespace Net
