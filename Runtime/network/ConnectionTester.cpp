/*
 * Runs one test as a small state machine: Start opens the connection, Update drains the packets
 * each frame, and ProcessPacket either sends the request once connected or turns an answer into a
 * status. A positive m_TestMode means a test is running; EndTest stores the status, sets the mode
 * to 0 and shuts the peer down. In the modes other than 1, success does not come through a packet
 * here but through ReportReachedFromOutside.
 */
#include "Runtime/network/ConnectionTester.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkWallClock.h"
#include "Runtime/network/peer/BitStream.h"

namespace {

constexpr uint8_t kTesterRequest = 253;
constexpr uint8_t kTesterCannotReach = 254;

}  // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const Net::SystemAddress& testerAddress)
    : m_Manager(manager), m_Address(testerAddress)
{
    m_Peer.AttachPlugin(&m_NatPunchthrough);
    m_Peer.AttachPlugin(&m_NatTypeDetection);
}

// The plugins are declared after m_Peer and so are destroyed before it; detaching them first
// leaves the peer no pointer to a dead plugin.
ConnectionTester::~ConnectionTester()
{
    m_Peer.DetachPlugin(&m_NatPunchthrough);
    m_Peer.DetachPlugin(&m_NatTypeDetection);
    m_Peer.Shutdown(0);
}

bool ConnectionTester::Start(int testMode)
{
    m_TestMode = testMode;
    m_StartTime = NetworkWallClockTime();
    const std::string host = m_Address.ToString(false);
    // A peer still active from an earlier test is not started again.
    if ((!m_Peer.IsActive() && !m_Peer.Startup(1, 0)) ||
        !m_Peer.Connect(host.c_str(), m_Address.port, "", 0, 12, 500)) {
        EndTest(-2);
        return false;
    }
    return true;
}

int ConnectionTester::Update()
{
    // The comparison is strict: a difference of 60 still waits, 61 ends the test.
    if (m_TestMode > 0 && NetworkWallClockTime() - m_StartTime > kTimeoutSeconds) {
        LogString("Timeout during connection test");
        m_TestMode = 0;
        return -2;
    }
    if (!m_Peer.IsActive() || m_TestMode <= 0)
        return m_Status;
    // ProcessPacket can end the test, so the mode is tested before each Receive.
    while (m_TestMode > 0) {
        Net::Packet* packet = m_Peer.Receive();
        if (packet == nullptr)
            break;
        ProcessPacket(*packet);
        m_Peer.DeallocatePacket(packet);
    }
    return m_Status;
}

void ConnectionTester::ProcessPacket(const Net::Packet& packet)
{
    if (packet.length == 0)
        return;
    const std::string sender = packet.systemAddress.ToString();
    switch (packet.data[0]) {
        case Net::ID_ALREADY_CONNECTED:
            m_Manager.LogInfo("Already connected to connection tester, attempting to trigger new test.");
            [[fallthrough]];
        case Net::ID_CONNECTION_REQUEST_ACCEPTED:
            RequestTest();
            return;
        case Net::ID_CONNECTION_ATTEMPT_FAILED:
            m_Manager.LogInfo("Failed to connect to connection tester at %s", sender.c_str());
            return EndTest(-2);
        case Net::ID_NO_FREE_INCOMING_CONNECTIONS:
            m_Manager.LogError(0, "The connection tester is not accepting new connections, test finished.");
            return EndTest(-2);
        case Net::ID_DISCONNECTION_NOTIFICATION:
            m_Manager.LogInfo("Disconnected from connection tester.");
            return EndTest(-2);
        case Net::ID_CONNECTION_LOST:
            m_Manager.LogError(0, "Lost connection to connection tester.");
            return EndTest(-2);
        case Net::ID_CONNECTION_BANNED:
            m_Manager.LogInfo("The connection tester has banned this connection.");
            return EndTest(-2);
        // The detected type indexes the table: type 3 gives status 5. A packet without a second
        // byte gives -1 and fails like a type above 4.
        case Net::ID_NAT_TYPE_DETECTION_RESULT: {
            static constexpr int kStatusOfType[] = {2, 7, 8, 5, 6};
            const int type = packet.length > 1 ? packet.data[1] : -1;
            if (type < 0 || type > 4) {
                m_Manager.LogError(0, "Connection Tester returned invalid NAT type.");
                return EndTest(-2);
            }
            return EndTest(kStatusOfType[type]);
        }
        case kTesterCannotReach:
            return EndTest(3);
        // An unknown message leaves the test running, so the time-out still bounds it.
        default:
            m_Manager.LogInfo("Received invalid message type %d from connection tester at %s", packet.data[0],
                              sender.c_str());
    }
}

void ConnectionTester::RequestTest()
{
    // The answer to DetectNATType comes back to ProcessPacket as ID_NAT_TYPE_DETECTION_RESULT.
    if (m_TestMode == 1) {
        m_Manager.LogInfo("Starting NAT connection test.");
        m_NatTypeDetection.DetectNATType(m_Address);
        return;
    }
    const int port = m_Manager.GetListenPort();
    Net::BitStream request;
    request.WriteByte(kTesterRequest);
    request.WriteI32(port);
    m_Peer.Send(request, Net::HIGH_PRIORITY, Net::RELIABLE, 0, m_Address, false);
    m_Manager.LogInfo("Connection Tester requesting test on external IP and port %d", port);
}

void ConnectionTester::ReportReachedFromOutside() { EndTest(2); }

void ConnectionTester::EndTest(int status)
{
    m_Status = status;
    // Ends the loop in Update, which returns m_Status from then on.
    m_TestMode = 0;
    m_Peer.Shutdown(200);
}
