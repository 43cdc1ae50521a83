#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/Peer.h"

// A stand-in for one of the servers outside the engine that multiplayer
// games meet, for tests and benchmarks: a peer on its own thread that hands
// every packet it receives to HandlePacket. State a derived server shares
// with its callers is kept under m_StateLock. A derived server stops the
// thread in its own destructor (Stop), before its members go.
class NetworkServer {
public:
    NetworkServer() = default;
    virtual ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    // Port 0: one the system chooses. False when the peer cannot start.
    bool Start(uint16_t port = 0, const char* bindAddress = "127.0.0.1", unsigned maxConnections = 256);
    void Stop();
    Net::SystemAddress GetAddress() const { return m_Peer.GetInternalID(); }
    uint16_t GetPort() const { return m_Peer.GetInternalID().port; }
    Net::Guid GetGuid() const { return m_Peer.GetMyGuid(); }
    Net::Peer& GetPeer() { return m_Peer; }

protected:
    // On the server's thread.
    virtual void HandlePacket(Net::Packet& packet) = 0;
    bool SendTo(const Net::BitStream& stream, const Net::SystemAddress& target);
    bool SendBytesTo(const uint8_t* data, uint32_t length, const Net::SystemAddress& target);

    Net::Peer m_Peer;
    mutable std::mutex m_StateLock;

private:
    void Run();

    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};
