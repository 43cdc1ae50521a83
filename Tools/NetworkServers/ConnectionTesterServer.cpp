/*
 * Plays the far side of a connection test: callers set the outcome from their own thread, and
 * HandlePacket acts it out on the server's thread for each request that arrives. The three
 * settings pass between the threads under m_StateLock, so a change applies from the next packet
 * handled.
 */
#include "Tools/NetworkServers/ConnectionTesterServer.h"

#include <string>
#include <vector>

ConnectionTesterServer::~ConnectionTesterServer() { Stop(); }

void ConnectionTesterServer::SetReachable(bool reachable)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Reachable = reachable;
}

void ConnectionTesterServer::SetNatType(int type)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_NatType = type;
}

void ConnectionTesterServer::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Silent = silent;
}

void ConnectionTesterServer::SendToAll(const std::vector<uint8_t>& bytes)
{
    for (const Net::SystemAddress& address : m_Peer.GetConnectionList())
        SendBytesTo(bytes.data(), static_cast<uint32_t>(bytes.size()), address);
}

void ConnectionTesterServer::HandlePacket(Net::Packet& packet)
{
    if (packet.length == 0)
        return;
    // Copied out together, so one packet sees one consistent set of settings and the lock is free
    // again before the peer is called.
    bool reachable, silent;
    int natType;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        reachable = m_Reachable;
        natType = m_NatType;
        silent = m_Silent;
    }
    if (silent)
        return;
    if (packet.data[0] == kTestRequest) {
        Net::BitStream stream(packet.data + 1, packet.length - 1);
        int32_t port = 0;
        // Ports 1 to 65535 pass, so the cast below loses nothing; 0, 70000 or a request too short
        // for the number gets no answer.
        if (!stream.ReadI32(port) || port <= 0 || port > 65535)
            return;
        if (reachable) {
            const std::string host = packet.systemAddress.ToString(false);
            m_Peer.Connect(host.c_str(), static_cast<uint16_t>(port), "", 0);
        } else {
            const uint8_t answer = kCannotReach;
            SendBytesTo(&answer, 1, packet.systemAddress);
        }
        return;
    }
    if (packet.data[0] == Net::ID_NAT_TYPE_DETECTION_REQUEST) {
        const uint8_t answer[2] = {Net::ID_NAT_TYPE_DETECTION_RESULT, static_cast<uint8_t>(natType)};
        SendBytesTo(answer, sizeof answer, packet.systemAddress);
    }
}
