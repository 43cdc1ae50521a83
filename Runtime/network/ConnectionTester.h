#pragma once

#include <cstdint>

#include "Runtime/network/peer/NatPunchthroughClient.h"
#include "Runtime/network/peer/NatTypeDetectionClient.h"
#include "Runtime/network/peer/Peer.h"

class NetworkManager;

// One reachability test of this peer against a connection tester server, on
// a peer of its own. Test mode 1 asks for the NAT type; any other positive
// mode asks the tester to connect back to the manager's listen port (253),
// which it does (the manager then sees a connection from the tester: status
// 2) or answers 254 (status 3). Status codes: -2 failed, 2 reachable or no
// translation, 3 not reachable, 5 to 8 the NAT types 3, 4, 1 and 2.
class ConnectionTester {
public:
    static constexpr int kTimeoutSeconds = 60;

    ConnectionTester(NetworkManager& manager, const Net::SystemAddress& testerAddress);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Starts the tester's peer, connects it to the tester and starts the
    // clock; false (status -2) when the peer cannot start or connect.
    bool Start(int testMode);
    // The per-frame step: the time-out, then the tester's answers. Returns
    // the status (-2 for the frame in which the test timed out).
    int Update();
    void RequestTest();
    // The manager saw the tester connect to it from outside.
    void ReportReachedFromOutside();
    // One packet of the tester's peer, as Update takes them.
    void ProcessPacket(const Net::Packet& packet);

    int GetStatus() const { return m_Status; }
    int GetTestMode() const { return m_TestMode; }
    const Net::SystemAddress& GetAddress() const { return m_Address; }
    Net::Peer& GetPeer() { return m_Peer; }

private:
    void EndTest(int status);

    NetworkManager& m_Manager;
    int m_Status = -1;
    int m_TestMode = 0;
    Net::Peer m_Peer;
    Net::NatPunchthroughClient m_NatPunchthrough;
    Net::NatTypeDetectionClient m_NatTypeDetection;
    Net::SystemAddress m_Address;
    int64_t m_StartTime = 0;
};
