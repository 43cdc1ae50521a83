#pragma once

#include <cstdint>
#include <vector>

#include "Tools/NetworkServers/NetworkServer.h"

// The connection tester stand-in. On 253 [i32 listen port] it connects back
// to that port at the sender's address, or, when told the port cannot be
// reached, answers 254. A NAT type detection request is answered 108 with
// the NAT type it was told (0 by default).
class ConnectionTesterServer : public NetworkServer {
public:
    static constexpr uint8_t kTestRequest = 253;
    static constexpr uint8_t kCannotReach = 254;

    ~ConnectionTesterServer() override;

    void SetReachable(bool reachable);
    void SetNatType(int type);
    // Answers nothing at all while set.
    void SetSilent(bool silent);
    // Sends the bytes to every peer connected to the tester.
    void SendToAll(const std::vector<uint8_t>& bytes);

protected:
    void HandlePacket(Net::Packet& packet) override;

private:
    bool m_Reachable = true;
    int m_NatType = 0;
    bool m_Silent = false;
};
