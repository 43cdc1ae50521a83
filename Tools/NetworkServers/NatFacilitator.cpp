/*
 * Introduces two connected peers to each other: HandlePacket looks up the wanted GUID among the
 * current connections and, through SendConnectAt, tells each side where the other is. The request
 * count and the unreachable switch are shared with callers under m_StateLock.
 */
#include "Tools/NetworkServers/NatFacilitator.h"

NatFacilitator::~NatFacilitator() { Stop(); }

void NatFacilitator::SetGiveUnreachableAddresses(bool unreachable)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Unreachable = unreachable;
}

int NatFacilitator::GetRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Requests;
}

void NatFacilitator::HandlePacket(Net::Packet& packet)
{
    if (packet.length == 0 || packet.data[0] != Net::ID_NAT_PUNCH_REQUEST)
        return;
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    uint64_t target = 0;
    if (!stream.ReadU64(target))
        return;
    {
        // The lock must end with this block: SendConnectAt takes it again, and a std::mutex can't
        // be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_StateLock);
        ++m_Requests;
    }
    for (const Net::SystemAddress& address : m_Peer.GetConnectionList()) {
        // The requester is passed over, so asking for its own GUID ends in the not-connected
        // answer.
        if (address == packet.systemAddress || m_Peer.GetGuidFromSystemAddress(address).value != target)
            continue;
        SendConnectAt(packet.systemAddress, Net::Guid{target}, address, true);
        SendConnectAt(address, packet.guid, packet.systemAddress, false);
        return;
    }
    Net::BitStream answer;
    answer.WriteByte(Net::ID_NAT_TARGET_NOT_CONNECTED);
    answer.WriteU64(target);
    SendTo(answer, packet.systemAddress);
}

void NatFacilitator::SendConnectAt(const Net::SystemAddress& to, const Net::Guid& otherGuid,
                                   const Net::SystemAddress& other, bool initiator)
{
    // Read for each message, so a change between the two sends reaches the second only.
    bool unreachable;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        unreachable = m_Unreachable;
    }
    Net::BitStream message;
    message.WriteByte(Net::ID_NAT_CONNECT_AT);
    message.WriteU64(otherGuid.value);
    message.WriteU32(other.HostOrderAddress());
    // Port 9 (discard) on loopback: nothing there answers a probe.
    message.WriteU16(unreachable ? 9 : other.port);
    message.WriteByte(initiator ? 1 : 0);
    SendTo(message, to);
}
