#pragma once

#include <cstdint>

#include "Tools/NetworkServers/NetworkServer.h"

// The NAT facilitator stand-in. A connected peer's ID_NAT_PUNCH_REQUEST
// [u64 target GUID] is answered 69 [u64 target GUID] when no connected peer
// has that GUID; otherwise both are sent ID_NAT_CONNECT_AT with the other's
// GUID and address as this side sees it (the requester as initiator), and
// probe each other.
class NatFacilitator : public NetworkServer {
public:
    ~NatFacilitator() override;

    // Hands out addresses nobody answers at, so that every punch fails.
    void SetGiveUnreachableAddresses(bool unreachable);
    int GetRequestCount() const;

protected:
    void HandlePacket(Net::Packet& packet) override;

private:
    void SendConnectAt(const Net::SystemAddress& to, const Net::Guid& otherGuid, const Net::SystemAddress& other,
                       bool initiator);

    bool m_Unreachable = false;
    int m_Requests = 0;
};
