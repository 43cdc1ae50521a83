#pragma once

// Peers for the network tests: servers and clients on 127.0.0.1 with ports
// the system chooses, and waits that always end at a deadline.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

#include "Runtime/network/peer/Peer.h"

namespace NetTest {

constexpr const char* kLoopback = "127.0.0.1";

inline bool StartServer(Net::Peer& server, unsigned maxConnections, const char* password = nullptr)
{
    if (!server.Startup(maxConnections, 0, kLoopback))
        return false;
    if (password != nullptr)
        server.SetIncomingPassword(password, static_cast<int>(std::strlen(password)));
    return true;
}

inline uint16_t PortOf(const Net::Peer& peer) { return peer.GetInternalID().port; }

inline Net::SystemAddress AddressOf(const Net::Peer& peer) { return peer.GetInternalID(); }

// Hands every packet that arrives before the deadline to the visitor until it
// returns true; false when the deadline passed first. Packets are given back.
inline bool ReceiveUntil(Net::Peer& peer, int timeoutMs, const std::function<bool(const Net::Packet&)>& visitor)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        while (Net::Packet* packet = peer.Receive()) {
            const bool done = visitor(*packet);
            peer.DeallocatePacket(packet);
            if (done)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The first of the ids to arrive (others are skipped), or -1 at the deadline.
inline int WaitForAny(Net::Peer& peer, std::initializer_list<int> ids, int timeoutMs,
                      Net::SystemAddress* from = nullptr)
{
    int found = -1;
    ReceiveUntil(peer, timeoutMs, [&](const Net::Packet& packet) {
        for (int id : ids) {
            if (packet.data[0] == id) {
                found = id;
                if (from != nullptr)
                    *from = packet.systemAddress;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Connects the client to the server (started already) and waits for both ends
// to report it; false when either does not within the deadline.
inline bool ConnectPair(Net::Peer& server, Net::Peer& client, const char* password = nullptr)
{
    if (!client.IsActive() && !client.Startup(1, 0, kLoopback))
        return false;
    const int length = password != nullptr ? static_cast<int>(std::strlen(password)) : 0;
    if (!client.Connect(kLoopback, PortOf(server), password, length))
        return false;
    return WaitForAny(client, {Net::ID_CONNECTION_REQUEST_ACCEPTED}, 5000) == Net::ID_CONNECTION_REQUEST_ACCEPTED &&
           WaitForAny(server, {Net::ID_NEW_INCOMING_CONNECTION}, 5000) == Net::ID_NEW_INCOMING_CONNECTION;
}

}  // namespace NetTest
