/*
 * Relays packets between registered servers and the clients that name them. HandlePacket picks the
 * path by the first byte: registrations fill m_Servers and m_ClientServers, a server's addressed
 * message is unwrapped and sent on, and other traffic of a known client is wrapped with its
 * address for its server. A server has to register before its clients, since RegisterClient looks
 * it up in m_Servers. m_StateLock guards both tables and the offered port, and is released before
 * a packet is sent.
 */
#include "Tools/NetworkServers/RelayProxy.h"

#include <vector>

namespace {

constexpr uint8_t kInitRequestId = 131;
constexpr uint8_t kProxyInitRequestId = 132;
constexpr uint8_t kRelayHeaderId = 134;
constexpr uint8_t kRelayedMessageId = 135;
constexpr uint8_t kProxyRegistrationId = 136;
// One id byte and the six bytes after it, so an inner message starts at offset 7.
constexpr uint32_t kRelayHeaderSize = 7;

}  // namespace

// Stop() runs while the tables and the lock still exist; they are destroyed once this body ends.
RelayProxy::~RelayProxy() { Stop(); }

void RelayProxy::SetOfferedRelayPort(int port)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_OfferedPort = port;
}

size_t RelayProxy::GetServerCount() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Servers.size();
}

size_t RelayProxy::GetClientCount() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_ClientServers.size();
}

void RelayProxy::HandlePacket(Net::Packet& packet)
{
    if (packet.length == 0)
        return;
    const Net::SystemAddress sender = packet.systemAddress;
    const uint8_t id = packet.data[0];
    if (id == kProxyRegistrationId)
        return RegisterServer(sender);
    if (id == kProxyInitRequestId)
        return RegisterClient(packet);
    if (id == kRelayHeaderId)
        return DeliverToClient(packet);
    Net::SystemAddress server;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        const auto found = m_ClientServers.find(sender);
        if (found == m_ClientServers.end()) {
            if (id == Net::ID_DISCONNECTION_NOTIFICATION || id == Net::ID_CONNECTION_LOST)
                m_Servers.erase(sender);
            return;
        }
        // The address is copied out so that the lock can be released before Forget takes it again;
        // std::mutex is not recursive.
        server = found->second;
    }
    if (id == Net::ID_DISCONNECTION_NOTIFICATION || id == Net::ID_CONNECTION_LOST) {
        const uint8_t leaving = Net::ID_DISCONNECTION_NOTIFICATION;
        ForwardFromClient(sender, server, &leaving, 1);
        Forget(sender);
        return;
    }
    if (id == Net::ID_CONNECTION_REQUEST_ACCEPTED || id == Net::ID_NEW_INCOMING_CONNECTION)
        return;
    ForwardFromClient(sender, server, packet.data, packet.length);
}

void RelayProxy::RegisterServer(const Net::SystemAddress& server)
{
    int port;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        m_Servers.insert(server);
        // A negative value, such as the initial -1, selects the proxy's own port, while 0 is sent
        // as it stands.
        port = m_OfferedPort >= 0 ? m_OfferedPort : GetPort();
    }
    Net::BitStream answer;
    answer.WriteByte(kProxyRegistrationId);
    answer.WriteI32(kProxyVersion);
    answer.WriteU16(static_cast<uint16_t>(port));
    SendTo(answer, server);
}

void RelayProxy::RegisterClient(Net::Packet& packet)
{
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    int32_t version = 0;
    Net::SystemAddress server;
    bool hasPassword = false;
    if (!stream.ReadI32(version) || !Net::ReadRelayAddress(stream, server) || !stream.ReadBool(hasPassword))
        return;
    if (hasPassword) {
        uint64_t length = 0;
        // The length is bounded before it is multiplied: with 80 unread bits 10 passes and 11 is
        // refused, and a length of 2^61 never reaches the product, where it would wrap to 0.
        if (!stream.ReadU64(length) || length > stream.GetNumberOfUnreadBits() / 8 ||
            !stream.IgnoreBits(static_cast<uint32_t>(length * 8)))
            return;
    }
    bool nat = false;
    int32_t protocol = 0;
    if (!stream.ReadBool(nat) || !stream.ReadI32(protocol))
        return;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        if (m_Servers.count(server) == 0)
            return;
        // A client that asks again is moved to the server it named last.
        m_ClientServers[packet.systemAddress] = server;
    }
    Net::BitStream inner;
    inner.WriteByte(kInitRequestId);
    inner.WriteI32(kProxyVersion);
    inner.WriteI32(protocol);
    ForwardFromClient(packet.systemAddress, server, inner.GetData(), inner.GetNumberOfBytesUsed());
}

void RelayProxy::DeliverToClient(Net::Packet& packet)
{
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    Net::SystemAddress client;
    // A length of 7 is refused as well, since no inner message would be left; a length of 8
    // delivers one byte.
    if (packet.length <= kRelayHeaderSize || !Net::ReadRelayAddress(stream, client))
        return;
    SendBytesTo(packet.data + kRelayHeaderSize, packet.length - kRelayHeaderSize, client);
}

void RelayProxy::ForwardFromClient(const Net::SystemAddress& client, const Net::SystemAddress& server,
                                   const uint8_t* data, uint32_t length)
{
    std::vector<uint8_t> wrapped;
    wrapped.reserve(kRelayHeaderSize + length);
    Net::BitStream header;
    header.WriteByte(kRelayedMessageId);
    Net::WriteRelayAddress(header, client);
    wrapped.assign(header.GetData(), header.GetData() + header.GetNumberOfBytesUsed());
    wrapped.insert(wrapped.end(), data, data + length);
    SendBytesTo(wrapped.data(), static_cast<uint32_t>(wrapped.size()), server);
}

void RelayProxy::Forget(const Net::SystemAddress& peer)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_ClientServers.erase(peer);
}
