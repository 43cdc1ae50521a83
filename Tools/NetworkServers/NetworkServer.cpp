#include "Tools/NetworkServers/NetworkServer.h"

#include <chrono>

NetworkServer::~NetworkServer() { Stop(); }

bool NetworkServer::Start(uint16_t port, const char* bindAddress, unsigned maxConnections)
{
    if (m_Thread.joinable() || !m_Peer.Startup(maxConnections, port, bindAddress))
        return false;
    m_Peer.SetMaximumIncomingConnections(maxConnections);
    m_Stop.store(false);
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void NetworkServer::Stop()
{
    m_Stop.store(true);
    if (m_Thread.joinable())
        m_Thread.join();
    m_Peer.Shutdown(0);
}

void NetworkServer::Run()
{
    while (!m_Stop.load()) {
        bool idle = true;
        while (Net::Packet* packet = m_Peer.Receive()) {
            idle = false;
            HandlePacket(*packet);
            m_Peer.DeallocatePacket(packet);
        }
        if (idle)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool NetworkServer::SendTo(const Net::BitStream& stream, const Net::SystemAddress& target)
{
    return m_Peer.Send(stream, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, target, false);
}

bool NetworkServer::SendBytesTo(const uint8_t* data, uint32_t length, const Net::SystemAddress& target)
{
    return m_Peer.Send(data, length, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, target, false);
}
