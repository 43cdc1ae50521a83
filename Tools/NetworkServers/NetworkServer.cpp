/*
 * Runs a peer on one thread of its own: Start opens the peer and launches Run, Run passes packets
 * to HandlePacket until m_Stop is set, and Stop waits for that thread before shutting the peer
 * down.
 */
#include "Tools/NetworkServers/NetworkServer.h"

#include <chrono>

// After a derived destructor's Stop the thread is already joined, so this call skips the join.
NetworkServer::~NetworkServer() { Stop(); }

bool NetworkServer::Start(uint16_t port, const char* bindAddress, unsigned maxConnections)
{
    // A running server refuses a second Start, leaving its peer untouched.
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
    // Right after traffic the thread polls, so that an answer goes out at
    // once; once quiet for a while it blocks until a packet arrives.
    constexpr auto kBusyWindow = std::chrono::milliseconds(5);
    auto lastPacket = std::chrono::steady_clock::now();
    while (!m_Stop.load(std::memory_order_relaxed)) {
        if (Net::Packet* packet = m_Peer.Receive()) {
            HandlePacket(*packet);
            // The packet is released here, so a handler must copy what it keeps.
            m_Peer.DeallocatePacket(packet);
            lastPacket = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastPacket < kBusyWindow) {
            std::this_thread::yield();
        } else {
            m_Peer.WaitForPacket(5);
        }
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
