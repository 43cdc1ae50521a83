/*
 * Sends a one-byte request to the given server through the attached peer, reliable and ordered on
 * channel 0.
 */
#include "Runtime/network/peer/NatTypeDetectionClient.h"

#include "Runtime/network/peer/Peer.h"

namespace Net {

bool NatTypeDetectionClient::DetectNATType(const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    const uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return m_Peer->Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

}  // namespace Net
