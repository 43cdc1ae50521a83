/*
 * Follows each punch attempt from the facilitator's message until a probe arrives or the time runs
 * out. OnReceive starts attempts and ends them with success, while Update sends the probes and
 * ends them with failure. Both end an attempt through Finish, which removes it and hands the
 * outcome to the peer as a message. OpenNAT records no attempt itself, and probes and timeouts
 * depend on Update being called regularly.
 */
#include "Runtime/network/peer/NatPunchthroughClient.h"

#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/NetworkClock.h"
#include "Runtime/network/peer/Peer.h"

namespace Net {

bool NatPunchthroughClient::OpenNAT(const Guid& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr)
        return false;
    BitStream request;
    request.WriteByte(ID_NAT_PUNCH_REQUEST);
    request.WriteU64(target.value);
    return m_Peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

bool NatPunchthroughClient::OnReceive(Packet& packet)
{
    if (packet.length == 0)
        return false;
    if (packet.data[0] == ID_NAT_CONNECT_AT) {
        StartAttempt(packet);
        return true;
    }
    if (packet.data[0] != ID_RAW_PROBE)
        return false;
    for (size_t i = 0; i < m_Attempts.size(); ++i) {
        if (m_Attempts[i].address == packet.systemAddress) {
            Finish(i, true);
            break;
        }
    }
    // A probe is consumed even when no attempt matches it, such as one that arrives after its
    // attempt has ended.
    return true;
}

void NatPunchthroughClient::StartAttempt(Packet& packet)
{
    BitStream stream(packet.data + 1, packet.length - 1);
    uint64_t guid = 0;
    uint32_t address = 0;
    uint16_t port = 0;
    uint8_t initiator = 0;
    // A truncated message starts no attempt, though OnReceive still consumes it.
    if (!stream.ReadU64(guid) || !stream.ReadU32(address) || !stream.ReadU16(port) || !stream.ReadByte(initiator))
        return;
    Attempt attempt;
    attempt.address = SystemAddress::FromHostOrder(address, port);
    attempt.guid = Guid{guid};
    attempt.initiator = initiator != 0;
    const uint64_t now = GetTimeMS();
    attempt.deadline = now + kPunchTimeoutMs;
    // The first probe is due at the next Update. An attempt started at 1000 probes from then on
    // and fails at 4000.
    attempt.nextProbe = now;
    m_Attempts.push_back(attempt);
}

void NatPunchthroughClient::Update()
{
    if (m_Peer == nullptr)
        return;
    const uint64_t now = GetTimeMS();
    for (size_t i = 0; i < m_Attempts.size();) {
        Attempt& attempt = m_Attempts[i];
        if (now >= attempt.deadline) {
            // Finish erases entry i and the next one moves into its place, so i must not advance;
            // the attempt reference is no longer usable.
            Finish(i, false);
            continue;
        }
        if (now >= attempt.nextProbe) {
            m_Peer->SendProbe(attempt.address, m_Peer->GetMyGuid().value);
            // Counted from now and not from the missed due time, so a 200 ms pause is followed by
            // one probe, not four.
            attempt.nextProbe = now + kProbeIntervalMs;
        }
        ++i;
    }
}

void NatPunchthroughClient::Finish(size_t index, bool succeeded)
{
    // Copied because the erase below destroys the entry that the result message still needs.
    const Attempt attempt = m_Attempts[index];
    m_Attempts.erase(m_Attempts.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_Peer == nullptr)
        return;
    BitStream result;
    if (succeeded) {
        result.WriteByte(ID_NAT_PUNCHTHROUGH_SUCCEEDED);
        result.WriteByte(attempt.initiator ? 1 : 0);
    } else {
        result.WriteByte(ID_NAT_PUNCHTHROUGH_FAILED);
        // One bit here, but a whole byte on success, so a reader has to tell the two ids apart
        // before reading the flag.
        result.WriteBool(attempt.initiator);
    }
    m_Peer->PushMessage(result.GetData(), result.GetNumberOfBytesUsed(), attempt.address, attempt.guid);
}

void NatPunchthroughClient::OnDetach()
{
    // Attempts still running end here without an outcome message.
    m_Attempts.clear();
    PeerPlugin::OnDetach();
}

}  // namespace Net
