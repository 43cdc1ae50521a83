// The network manager's aids for peers behind address translation: the
// facilitator and NAT punch-through, the internal connect by ping, the
// connection tester, the proxy's host name and the ping thread.
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/network/ConnectionTester.h"
#include "Runtime/network/NetworkBroadcast.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkWallClock.h"
#include "Runtime/network/PingTime.h"
#include "Runtime/scene/InternalMessages.h"

namespace {

// With the interval below, this gives each connection started in this file about 12 x 500 ms = 6
// seconds of tries.
constexpr unsigned kAidConnectAttempts = 12;
constexpr unsigned kAidConnectIntervalMs = 500;
constexpr int64_t kInternalConnectSeconds = 5;
// Enough connections for a client: the facilitator and the server.
constexpr unsigned kClientConnections = 4;
const char* const kConnectFailedText =
    "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.";

void AidError(const std::string& text) { ErrorString(text.c_str()); }

// The address, or when its host part is 0 the host name looked up into it.
bool ResolveAidAddress(Net::SystemAddress& address, const std::string& hostName)
{
    // A successful look-up is written back to the caller's field, so later calls return here
    // without another one until the host part is 0 again, as after QuitAids.
    if (address.binaryAddress != 0)
        return true;
    // Resolving into a temporary leaves the caller's address unchanged on failure, so its port is
    // kept and the next call tries the look-up again.
    Net::SystemAddress resolved;
    if (!Net::ResolveHostAddress(hostName.c_str(), address.port, resolved))
        return false;
    address = resolved;
    return true;
}

}  // namespace

// ---- The per-frame part and quitting ----

void NetworkManager::UpdateAids()
{
    // The comparison is strict: a difference of exactly 5 still waits. The flag is cleared before
    // the failure is reported, so one attempt fails once rather than on every frame, and a pong
    // arriving afterwards is ignored.
    if (m_NatConnectPending && NetworkWallClockTime() - m_NatConnectStart > kInternalConnectSeconds) {
        m_NatConnectPending = false;
        LogError(0, "Unable to connect internally to NAT target(s), no response.");
        FailToConnect(-5);
    }
    if (m_ConnectionTester)
        m_TesterStatus = m_ConnectionTester->Update();
    // Pings run first in, first out. A new one starts only after the previous thread has ended, so
    // m_RunningPing is never overwritten while that thread may still read it.
    if (!m_PingQueue.empty() && !m_PingThread.IsRunning()) {
        m_PingThread.Join(false);
        // Must be set before Start, because RunPingThread picks the record up from this field. The
        // queue itself is touched only by the main thread.
        m_RunningPing = m_PingQueue.front();
        m_PingQueue.pop_front();
        m_PingThread.Start(&NetworkManager::RunPingThread, this);
    }
}

void NetworkManager::QuitAids()
{
    DetachNatPlugin();
    m_FacilitatorAddress = Net::SystemAddress{0, kDefaultFacilitatorPort};
    m_ConnectionTesterAddress = Net::SystemAddress{0, kDefaultConnectionTesterPort};
    m_ConnectionTester.reset();
    m_TesterStatus = -1;
    m_PlayerLimit = 0;
    // The ping thread works through a pointer to this manager, so it is joined before the rest is
    // torn down. The record it was running has already left the queue and is not released by the
    // loop below, which balances the Retain in QueuePing for pings that never started.
    m_PingThread.Join(true);
    for (PingTime* record : m_PingQueue)
        record->Release();
    m_PingQueue.clear();
    m_ProxyAddress = Net::SystemAddress{0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// ---- Messages ----

bool NetworkManager::HandleAidPacket(int id, const Net::SystemAddress& sender)
{
    // The result tells the caller whether the id was consumed here. A new incoming connection
    // counts as consumed even when no tester exists.
    switch (id) {
        case Net::ID_NEW_INCOMING_CONNECTION:
            // The tester reached this peer from outside.
            if (m_ConnectionTester) {
                m_ConnectionTester->ReportReachedFromOutside();
                // Makes the result visible at once; the next UpdateAids replaces it with whatever
                // the tester's own Update returns.
                m_TesterStatus = 2;
            }
            return true;
        case Net::ID_NAT_TARGET_NOT_CONNECTED:
        case Net::ID_NAT_CONNECTION_TO_TARGET_LOST:
        case Net::ID_NAT_PUNCHTHROUGH_FAILED:
        case Net::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
            HandleNatResult(id, sender);
            return true;
        default: return false;
    }
}

// Works on m_Packet, which must be the packet being dispatched. The failure cases return inside
// the switch, so only a successful punch-through reaches the code after it.
void NetworkManager::HandleNatResult(int id, const Net::SystemAddress& sender)
{
    Net::BitStream stream(m_Packet->data + 1, m_Packet->length - 1);
    const std::string guidText = m_Packet->guid.ToString();
    switch (id) {
        case Net::ID_NAT_TARGET_NOT_CONNECTED:
        case Net::ID_NAT_CONNECTION_TO_TARGET_LOST: {
            uint64_t target = Net::kUnassignedGuid.value;
            stream.ReadU64(target);
            const std::string targetText = Net::Guid{target}.ToString();
            if (id == Net::ID_NAT_TARGET_NOT_CONNECTED)
                AidError("NAT target " + targetText + " not connected to NAT facilitator " + sender.ToString() +
                                "\n");
            else
                AidError("Connection to target " + targetText + " lost\n");
            // The message id itself serves as the error code.
            FailToConnect(id);
            return;
        }
        case Net::ID_NAT_PUNCHTHROUGH_FAILED: {
            bool initiated = false;
            // Only the side that began the attempt reports a failed connect. A payload too short
            // to hold the flag is treated like the receiving side and is just logged.
            if (stream.ReadBool(initiated) && initiated) {
                AidError("Initiating NAT punchthrough attempt to target " + guidText + " failed\n");
                FailToConnect(id);
            } else {
                AidError("Receiving NAT punchthrough attempt from target " + guidText + " failed\n");
            }
            return;
        }
        default: break;
    }
    const std::string senderText = sender.ToString();
    // The byte after the id tells the two ends apart: a packet of length 1, or one whose second
    // byte is 0, means this peer was the target and has nothing to start. With a nonzero byte this
    // peer goes on to connect.
    if (m_Packet->length < 2 || m_Packet->data[1] == 0) {
        LogInfo("Successfully accepted NAT punchthrough connection from %s\n", senderText.c_str());
        return;
    }
    LogInfo("Successfully performed NAT punchthrough to %s\n", senderText.c_str());
    // From here the server is the address the punch-through reached, and the password is the one
    // StartNatConnect stored.
    m_ServerAddress = sender;
    const std::string host = sender.ToString(false);
    if (!m_Peer.Connect(host.c_str(), sender.port, m_ServerPassword.c_str(), static_cast<int>(m_ServerPassword.size()),
                        kAidConnectAttempts, kAidConnectIntervalMs))
        ErrorString(kConnectFailedText);
}

// The first pong wins: clearing the pending flag makes pongs from the other targets return early
// and also stops the timeout in UpdateAids.
void NetworkManager::HandleInternalConnectPong(const Net::SystemAddress& sender)
{
    if (!m_NatConnectPending)
        return;
    m_NatConnectPending = false;
    const std::string host = sender.ToString(false);
    // A copy, so that the pointer handed to Connect does not point into m_ServerPassword, which is
    // this object's own state.
    const std::string password = m_ServerPassword;
    Connect(host.c_str(), sender.port, password.c_str());
}

// ---- The facilitator and NAT punch-through ----

void NetworkManager::AttachNatPlugin()
{
    // Created once and kept across detaches. The peer is given a raw pointer while this object
    // keeps ownership, so the plug-in must outlive its attachment.
    if (!m_NatPunchthrough)
        m_NatPunchthrough = std::make_unique<Net::NatPunchthroughClient>();
    m_Peer.AttachPlugin(m_NatPunchthrough.get());
    m_NatAttached = true;
}

void NetworkManager::DetachNatPlugin()
{
    if (m_NatPunchthrough)
        m_Peer.DetachPlugin(m_NatPunchthrough.get());
    m_NatAttached = false;
}

// True means only that the connection was started; the punch-through request is made separately,
// in ConnectToFacilitatorForNat.
bool NetworkManager::ConnectToFacilitator()
{
    if (!ResolveAidAddress(m_FacilitatorAddress, m_FacilitatorHostName)) {
        AidError("Cannot resolve facilitator address, make sure you are connected to the internet before "
                        "connecting to a server.");
        return false;
    }
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (!m_Peer.Connect(host.c_str(), m_FacilitatorAddress.port, "", 0, kAidConnectAttempts, kAidConnectIntervalMs)) {
        AidError("Failed to connect to NAT facilitator at " + m_FacilitatorAddress.ToString() + "\n");
        return false;
    }
    return true;
}

// A peer that is already active is used as it is. The target and password are stored because they
// are needed only later, once the facilitator and then the server can be reached.
bool NetworkManager::StartNatConnect(const Net::Guid& target, const char* password)
{
    if (!m_Peer.IsActive() && !m_Peer.Startup(kClientConnections, 0))
        return false;
    AttachNatPlugin();
    m_NatTarget = target;
    m_ServerPassword = password != nullptr ? password : "";
    return ConnectToFacilitator();
}

void NetworkManager::ConnectToFacilitatorForNat(const Net::SystemAddress& sender)
{
    LogInfo("Connected to facilitator at %s\n", sender.ToString().c_str());
    LogInfo("Doing NAT punch through to %s using %s\n", m_NatTarget.ToString().c_str(),
            m_FacilitatorAddress.ToString().c_str());
    // Relies on AttachNatPlugin having run, since the plug-in pointer is not checked, and on
    // m_NatTarget from StartNatConnect.
    m_NatPunchthrough->OpenNAT(m_NatTarget, m_FacilitatorAddress);
}

void NetworkManager::SetFacilitatorAddress(const Net::SystemAddress& address)
{
    m_Peer.CloseConnection(m_FacilitatorAddress, true);
    // Saved before the overwrite because the connection check below asks about the old address,
    // not the new one.
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (!m_Peer.IsConnected(m_PreviousFacilitatorAddress))
        return;
    const std::string host = address.ToString(false);
    if (!m_Peer.Connect(host.c_str(), address.port, "", 0, kAidConnectAttempts, kAidConnectIntervalMs))
        ErrorString("Internal problem connecting to new facilitator address");
}

bool NetworkManager::StartInternalConnect(const std::vector<Net::SystemAddress>& targets, const char* password)
{
    if (!m_Peer.IsActive() && !m_Peer.Startup(kClientConnections, 0))
        return false;
    m_ServerPassword = password != nullptr ? password : "";
    bool sent = false;
    for (const Net::SystemAddress& target : targets) {
        const std::string host = target.ToString(false);
        // Ping stands left of the || so that every target is pinged; the other way round, the
        // first success would skip the rest.
        sent = m_Peer.Ping(host.c_str(), target.port) || sent;
    }
    // With an empty list or no ping sent, nothing is pending, so the caller gets false and no
    // timeout failure follows.
    m_NatConnectPending = sent;
    m_NatConnectStart = NetworkWallClockTime();
    return sent;
}

// ---- The proxy ----

bool NetworkManager::ResolveProxyAddress() { return ResolveAidAddress(m_ProxyAddress, m_ProxyHostName); }

// ---- The connection tester ----

void NetworkManager::StartConnectionTest(int testMode)
{
    // A positive mode marks a test still in progress. A tester whose mode is no longer positive is
    // replaced by a new one below.
    if (m_ConnectionTester && m_ConnectionTester->GetTestMode() > 0)
        return;
    if (!ResolveAidAddress(m_ConnectionTesterAddress, m_ConnectionTesterHostName)) {
        AidError("Cannot resolve connection tester address, you must be connected to the internet before "
                        "performing this or set the address to something accessible to you.");
        m_TesterStatus = -2;
        return;
    }
    m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress);
    m_ConnectionTester->Start(testMode);
    // Read immediately so that GetTesterStatus does not show the previous test's result until the
    // next frame.
    m_TesterStatus = m_ConnectionTester->GetStatus();
}

// ---- Pings ----

void NetworkManager::QueuePing(PingTime* record)
{
    if (record == nullptr)
        return;
    // The queue's own reference keeps the record alive even if the caller drops its reference
    // before the ping's turn comes.
    record->Retain();
    m_PingQueue.push_back(record);
}

// Runs on the ping thread, with the manager passed as the argument by UpdateAids. The transport is
// created here and lives for this one ping.
void* NetworkManager::RunPingThread(void* data)
{
    auto* manager = static_cast<NetworkManager*>(data);
    const std::unique_ptr<PingTransport> transport =
        manager->m_PingTransportFactory != nullptr ? manager->m_PingTransportFactory() : MakeIcmpPingTransport();
    RunPing(manager->m_RunningPing, *transport);
    return nullptr;
}
