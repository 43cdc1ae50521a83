/*
 * Runs a session as server or client over one peer: NetworkUpdate pulls packets, dispatches them
 * by their id byte and sends the synchronized views' states at the send rate. A client goes from
 * Connect through the accepted connection and its init request to the server's init reply, which
 * brings its player id and view-id batches. The server keeps the player list, the buffered calls
 * and each player's group masks. Handlers share m_Packet, the packet in hand, and m_Stream, which
 * they read from and then reuse for replies. Disconnect resets the session, and the constructor
 * relies on it too.
 */
#include "Runtime/network/NetworkManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/NetworkBroadcast.h"
#include "Runtime/network/MasterServerInterface.h"
#include "Runtime/network/NetworkMessageIDs.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/ScriptRPC.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scripthost/ScriptAssetCache.h"

namespace {

// The relay header: the id and a relay address.
constexpr uint32_t kRelayHeaderBytes = 7;
// One bit per group, so all 32 groups are enabled.
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
// With 500 ms between them, 12 attempts span about 6 seconds.
constexpr unsigned kConnectAttempts = 12;
constexpr unsigned kConnectIntervalMs = 500;

// Formats in two passes: the first measures the text, the second writes it into a string of that
// length. An empty result or a format error gives an empty string.
std::string FormatLine(const char* format, va_list args)
{
    va_list copy;
    // vsnprintf uses up the argument list it is given, so the measuring pass works on a copy and
    // leaves args for the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    // The size includes the terminator, for which std::string keeps room past its last character.
    // Without the + 1 the last character would be cut off.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// These two go around the debug level, for messages a user should see even when the manager's own
// log is turned down.
void AlwaysError(const char* text) { ErrorString(text); }
void AlwaysLog(const char* text) { LogString(text); }

// The clock that paces state passes. It falls back to the monotonic clock when the time manager's
// slot is empty.
float RealtimeSinceStartup()
{
    if (ManagerFromSlot(kTimeManagerSlot) != nullptr)
        return static_cast<float>(TimeManagerInstance().RealtimeSinceStartup());
    return static_cast<float>(MonotonicSecondsSinceStart());
}

}  // namespace

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    RegisterInternalRPCs();
    m_Peer.SetOccasionalPing(true);
    // The teardown doubles as initialization: it gives the session fields their idle values, such
    // as player id -1 and no enabled groups.
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // The plugin is taken off while the peer is still running. Unlike Disconnect, the destructor
    // raises no script events.
    DetachNatPlugin();
    m_Peer.Shutdown(0);
    QuitAids();
}

ClassID NetworkManager::GetClassID() const { return ClassIDs::NetworkManager; }

// ---- Serialization ----

template <class TransferT>
void NetworkManager::TransferFields(TransferT& transfer)
{
    // Reading and writing share this list, so its order is the stored layout. TransferTypeTree
    // spells out the same fields by hand and has to change with it.
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

void NetworkManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void NetworkManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    m_AssetToPrefab.clear();
    TransferFields(transfer);
    // Stored data need not be in guid order, but GetPrefab's binary search depends on it.
    SortAssetToPrefab();
}

void NetworkManager::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    // Only the prefab side of each pair is an object reference; the guids hold nothing to remap.
    for (auto& pair : m_AssetToPrefab)
        transfer.Transfer(pair.second, "second");
}

void NetworkManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    // Describes the map as an array of pairs, each with four 4-byte guid words and two 4-byte
    // reference fields, 24 bytes in all. The open and close calls must nest exactly, or later
    // nodes land under the wrong parent.
    transfer.OpenNode("m_AssetToPrefab", "map", &m_AssetToPrefab, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "pair", nullptr, 0);
    transfer.OpenNode("first", "GUID", nullptr, 0);
    transfer.DeclareLeaf("data[0]", "unsigned int", nullptr, 0, 4);
    transfer.DeclareLeaf("data[1]", "unsigned int", nullptr, 0, 4);
    transfer.DeclareLeaf("data[2]", "unsigned int", nullptr, 0, 4);
    transfer.DeclareLeaf("data[3]", "unsigned int", nullptr, 0, 4);
    transfer.CloseNode();
    transfer.OpenNode("second", "PPtr<GameObject>", nullptr, 0);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, 0, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, 0, 4);
    transfer.CloseNode();
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

// Sorts by guid and drops repeats. The sort is stable and unique keeps the first of equals, so the
// earliest entry wins: (B,1), (A,2), (B,3) becomes (A,2), (B,1).
void NetworkManager::SortAssetToPrefab()
{
    auto byGuid = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(m_AssetToPrefab.begin(), m_AssetToPrefab.end(), byGuid);
    auto sameGuid = [](const auto& a, const auto& b) { return a.first == b.first; };
    m_AssetToPrefab.erase(std::unique(m_AssetToPrefab.begin(), m_AssetToPrefab.end(), sameGuid),
                          m_AssetToPrefab.end());
}

void NetworkManager::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    // Rebuilds the reverse lookup from prefab to guid, which is not stored itself. It is cleared
    // first so that entries of an earlier list do not linger.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab.GetInstanceID(), guid);
}

// Both directions must change together, so the list is sorted for GetPrefab and the reverse map is
// rebuilt through OnAwake.
void NetworkManager::SetAssetToPrefab(std::vector<std::pair<NetworkAssetGUID, PPtr<GameObject>>> pairs)
{
    m_AssetToPrefab = std::move(pairs);
    SortAssetToPrefab();
    OnAwake(0);
}

// Binary search over the sorted list. lower_bound stops at the first guid not less than the key,
// so equality still has to be tested; a miss gives a default reference.
PPtr<GameObject> NetworkManager::GetPrefab(const NetworkAssetGUID& guid) const
{
    auto found = std::lower_bound(m_AssetToPrefab.begin(), m_AssetToPrefab.end(), guid,
                                  [](const auto& pair, const NetworkAssetGUID& key) { return pair.first < key; });
    return found != m_AssetToPrefab.end() && found->first == guid ? found->second : PPtr<GameObject>();
}

// On a miss, guid is left as the caller passed it.
bool NetworkManager::GetAssetGUID(InstanceID prefab, NetworkAssetGUID& guid) const
{
    auto found = m_PrefabToAsset.find(prefab);
    if (found == m_PrefabToAsset.end())
        return false;
    guid = found->second;
    return true;
}

// ---- Logging ----

namespace {

// One line of the manager's log at its debug level: errors from level 0 up,
// information from 1, full detail from 2.
void LogAtLevel(int debugLevel, int lowestLevel, bool error, InstanceID context, const char* format, va_list args)
{
    // Tested before formatting, so a suppressed line costs no string work. At level 0 only errors
    // come out, and a negative level silences those too.
    if (debugLevel < lowestLevel)
        return;
    const std::string text = FormatLine(format, args);
    if (error)
        ErrorString(text.c_str(), context);
    else
        LogString(text.c_str());
}

}  // namespace

// The context is the instance id of the object the error concerns; most callers have none and pass
// 0.
void NetworkManager::LogError(InstanceID context, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    LogAtLevel(m_DebugLevel, 0, true, context, format, args);
    va_end(args);
}

void NetworkManager::LogInfo(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    LogAtLevel(m_DebugLevel, 1, false, InstanceID(), format, args);
    va_end(args);
}

void NetworkManager::LogFull(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    LogAtLevel(m_DebugLevel, 2, false, InstanceID(), format, args);
    va_end(args);
}

// ---- Starting and ending ----

bool NetworkManager::InitializeServer(int playerLimit, uint16_t port, bool useNat, const char* bindAddress)
{
    // A server starts only from the disconnected state. A peer that is already active, for
    // instance from other use, is kept and not started again.
    if (m_PeerType != kDisconnected || playerLimit < 0)
        return false;
    if (!m_Peer.IsActive() && !m_Peer.Startup(static_cast<unsigned>(playerLimit), port, bindAddress))
        return false;
    // Set separately from Startup because a peer that was already running may have another limit.
    m_Peer.SetMaximumIncomingConnections(static_cast<unsigned>(playerLimit));
    m_PeerType = kServer;
    // The server itself is player 0. HandleInitRequest numbers clients by counting up from there,
    // so the first client is 1.
    m_PlayerID = 0;
    m_PlayerLimit = playerLimit;
    m_SendGroups = kAllGroups;
    if (useNat)
        AttachNatPlugin();
    // The allocator is ready before the event goes out, so a script that creates networked objects
    // in its handler already gets valid ids.
    m_ViewIDAllocator.Clear(m_ViewIDAllocator.GetBatchSize(), m_MinimumAllocatableViewIDs, 0, 0);
    SendMessageToAll(kOnServerInitialized, 0);
    if (useNat)
        ConnectToFacilitator();
    return true;
}

// Returns 0 when the request is under way, which does not yet mean connected: the peer type
// changes to client later, in HandleClientInit. -2 and -3 report failures known at once; later
// ones arrive as packets in ProcessPacket.
int NetworkManager::Connect(const char* host, uint16_t port, const char* password)
{
    DetachNatPlugin();
    if (!m_Peer.IsActive() && !m_Peer.Startup(1, 0)) {
        FailToConnect(-2);
        return -2;
    }
    // Kept beyond this call because the proxy route has to repeat it in the init request once the
    // proxy has accepted.
    m_ServerPassword = password != nullptr ? password : "";
    if (!m_UseProxy) {
        if (!m_Peer.Connect(host, port, m_ServerPassword.c_str(), static_cast<int>(m_ServerPassword.size()),
                            kConnectAttempts, kConnectIntervalMs)) {
            AlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections.");
            FailToConnect(-3);
            return -3;
        }
    } else {
        // The look-up runs only while no address is set. If it fails, the address is still 0 and
        // the test below ends the attempt.
        if (m_ProxyAddress.binaryAddress == 0 && !ResolveProxyAddress())
            AlwaysError("Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                        "to a server.");
        const std::string proxy = m_ProxyAddress.ToString(false);
        if (m_ProxyAddress.binaryAddress == 0 ||
            !m_Peer.Connect(proxy.c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                            static_cast<int>(m_ProxyPassword.size()), kConnectAttempts, kConnectIntervalMs)) {
            const std::string text = "Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n";
            AlwaysError(text.c_str());
            return -2;
        }
        LogInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // With a proxy the peer connects to the proxy alone. The real server's address is just
        // remembered, to be named in the init request that the proxy relays.
        Net::SystemAddress server;
        Net::ResolveHostAddress(host, port, server);
        m_ServerAddress = server;
    }
    LogInfo("Running as client. No player ID set yet.");
    return 0;
}

// Raises the event and nothing else; the peer and the peer type are left as they are.
void NetworkManager::FailToConnect(int code)
{
    SendMessageToAll(kOnFailedToConnect, code);
}

// Ends a session of either kind and may be called without one. A caller that wants the disconnect
// notice delivered passes a timeout; a negative one counts as 0.
void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    // The host's row is withdrawn through this manager's peer, so this has to come before the peer
    // shuts down.
    if (MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists()) {
        masterServer->UnregisterHost();
        masterServer->CloseQueryConnection();
    }
    m_Peer.Shutdown(static_cast<unsigned>(std::max(timeoutMs, 0)));
    // Sent only when there was a session, and before the fields below are reset, so that handlers
    // can still read the old player id and peer type.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendMessageToAll(kOnDisconnectedFromServer, Net::ID_DISCONNECTION_NOTIFICATION);
    // The incoming password is the one setting resetParameters covers; the session fields below
    // are cleared either way.
    if (resetParameters)
        m_Peer.SetIncomingPassword("", 0);
    m_Players.clear();
    m_BufferedRPCs.clear();
    m_PeerType = kDisconnected;
    m_PacketProcessingEnabled = true;
    m_SendGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = Net::kUnassignedSystemAddress;
    m_ServerPassword.clear();
    m_PlayerID = -1;
    // The next session's clients are numbered from 1 again.
    m_HighestPlayerID = 0;
    // Far enough back to make the first pass due at once: at a send rate of 20 the test is -1 +
    // 0.05 < now.
    m_LastStateSendTime = -1.0f;
    m_NatConnectPending = false;
    m_PlayerSlots.clear();
    // Views outlive the session. Without this, a view would still believe it had sent its initial
    // state when the next session starts.
    for (NetworkView* view : m_AllViews)
        view->ClearInitialStates();
}

void NetworkManager::NetworkOnApplicationQuit()
{
    // A script may have cancelled the quit by clearing the flag.
    const Object* input = ManagerObjectFromSlot(kInputManagerSlot);
    if (input != nullptr && !static_cast<const InputManager*>(input)->GetQuitRequested())
        return;
    // The 100 ms give the peer time to get its last messages out before the application ends.
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    QuitAids();
}

// Stores the values without opening or closing a connection. HandleStateUpdate reads m_UseProxy on
// each packet, so a change during a session also changes which sender a client accepts states
// from.
void NetworkManager::SetProxy(const Net::SystemAddress& address, bool useProxy, const std::string& password)
{
    m_ProxyAddress = address;
    m_UseProxy = useProxy;
    m_ProxyPassword = password;
}

// ---- The per-frame update ----

void NetworkManager::NetworkUpdate()
{
    // The flag is tested again for each packet, because a handler may turn processing off halfway.
    // Packets not yet taken then stay with the peer until it is turned on again.
    m_Packet = m_PacketProcessingEnabled ? m_Peer.Receive() : nullptr;
    UpdateAids();
    while (m_Packet != nullptr) {
        // DispatchPacket clears m_Packet when it is done, so this local is what is left to give
        // the packet back with.
        Net::Packet* packet = m_Packet;
        MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
        // The master server talks to this peer as well, and its packets must not reach the player
        // handling below.
        if (masterServer != nullptr && packet->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->ProcessPacket(*packet);
        else
            DispatchPacket(*packet);
        m_Peer.DeallocatePacket(packet);
        m_Packet = m_PacketProcessingEnabled ? m_Peer.Receive() : nullptr;
    }
    // A packet just handled may have ended the session, so the peer is checked again before
    // anything is sent.
    if (!m_Peer.IsActive())
        return;
    const float now = RealtimeSinceStartup();
    // At a send rate of 20 the interval is 0.05 s: after a pass at 10.00 the next runs in the
    // first frame later than 10.05. At most one pass runs per frame, and none while there is no
    // one to send to.
    if (m_LastStateSendTime + 1.0f / m_Sendrate < now && !m_Players.empty())
        SendStatePass();
}

// Finds the message id. In a timestamped packet the real id follows the timestamp header, and the
// length test makes sure that byte exists; a shorter one keeps the timestamp id and ends up as
// unhandled.
void NetworkManager::DispatchPacket(Net::Packet& packet)
{
    if (packet.length == 0 || packet.data == nullptr)
        return;
    // The handlers take the packet from this member, so it has to be set when a caller passes in a
    // packet that did not come through NetworkUpdate.
    m_Packet = &packet;
    int id = packet.data[0];
    if (id == Net::ID_TIMESTAMP && packet.length >= Net::kTimestampHeaderSize + 1)
        id = packet.data[Net::kTimestampHeaderSize];
    ProcessPacket(id);
    m_Packet = nullptr;
}

void NetworkManager::SendStatePass()
{
    // A client sends the states of the views it owns, to the server. The server sends every view
    // whose group is enabled, to all but its owner, which is how one client's state reaches the
    // others.
    const Net::SystemAddress own = GetInternalAddress();
    m_StatePassTime = m_Peer.GetTime();
    m_InStatePass = true;
    for (NetworkView* view : m_SynchronizedViews) {
        // Groups wrap at 32 to stay within the mask: group 5 tests bit 5, and group 33 tests bit
        // 1.
        if ((m_SendGroups >> (static_cast<unsigned>(view->GetGroup()) % 32u) & 1u) == 0)
            continue;
        if (IsClient()) {
            if (view->GetOwnerAddress() == own)
                view->SendState(*this, m_ServerAddress, false);
        } else {
            view->SendStateToAllButOwner(*this);
        }
    }
    m_InStatePass = false;
    // The clock is read again, so the interval to the next pass counts from the end of this one.
    m_LastStateSendTime = RealtimeSinceStartup();
}

// ---- Views ----

namespace {

// Erases the first match and leaves the order of the rest. One erase is enough because the add
// functions below unlink a view before appending it.
void Unlink(std::vector<NetworkView*>& list, NetworkView* view)
{
    auto found = std::find(list.begin(), list.end(), view);
    if (found != list.end())
        list.erase(found);
}

}  // namespace

// Adding a view a second time moves it to the end instead of listing it twice.
void NetworkManager::AddToAllViews(NetworkView* view)
{
    Unlink(m_AllViews, view);
    m_AllViews.push_back(view);
}

// A view is in at most one of the two synchronization lists, so switching its mode is just a call
// to the other add function.
void NetworkManager::AddSynchronizedView(NetworkView* view)
{
    RemoveFromSynchronizationLists(view);
    m_SynchronizedViews.push_back(view);
}

void NetworkManager::AddNonSynchronizedView(NetworkView* view)
{
    RemoveFromSynchronizationLists(view);
    m_NonSynchronizedViews.push_back(view);
}

void NetworkManager::RemoveFromSynchronizationLists(NetworkView* view)
{
    Unlink(m_SynchronizedViews, view);
    Unlink(m_NonSynchronizedViews, view);
}

// The lists hold plain pointers that updates and look-ups follow, so a view has to be removed here
// before it is freed.
void NetworkManager::RemoveView(NetworkView* view)
{
    RemoveFromSynchronizationLists(view);
    Unlink(m_AllViews, view);
}

// Searches the two synchronization lists, not m_AllViews, so a view that is in neither cannot be
// found by id. A miss is logged at any debug level and returns null, which callers have to test.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID) const
{
    for (const std::vector<NetworkView*>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews}) {
        for (NetworkView* view : *list) {
            if (view->GetViewID() == viewID)
                return view;
        }
    }
    const std::string text = "View ID " + viewID.ToString() + " not found during lookup. Strange behaviour may occur";
    AlwaysError(text.c_str());
    return nullptr;
}

// ---- Dispatch ----

void NetworkManager::LoadCurrentPacket(uint32_t byteOffset)
{
    // Copies the packet from the given byte on: 0 keeps the message id, 1 skips it, and the relay
    // offsets skip the relay header. An offset at or past the end leaves the stream empty, so the
    // reads that follow find nothing.
    m_Stream.Reset();
    if (byteOffset < m_Packet->length)
        m_Stream.WriteBytes(m_Packet->data + byteOffset, m_Packet->length - byteOffset);
}

// Uses the same ordered channel 0 as the remote calls. An init reply therefore reaches a client
// before the buffered calls sent after it.
bool NetworkManager::SendReliable(const Net::BitStream& stream, const Net::SystemAddress& target)
{
    return m_Peer.Send(stream, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, target, false);
}

void NetworkManager::ProcessPacket(int id)
{
    const Net::SystemAddress sender = m_Packet->systemAddress;
    const std::string senderText = sender.ToString();
    switch (id) {
    case 1:
        return;
    case Net::ID_RPC: {
        // The call registry gets the whole packet, including a timestamp header if there is one,
        // and reports problems as text; an empty text means success.
        const std::string error = m_Peer.RunCall(m_Packet->data, m_Packet->length, sender);
        if (!error.empty())
            LogError(0, "%s", error.c_str());
        return;
    }
    case Net::ID_CONNECTION_REQUEST_ACCEPTED:
        HandleConnectionAccepted(sender);
        return;
    case Net::ID_CONNECTION_ATTEMPT_FAILED: {
        const std::string text = "The connection request to " + senderText +
                                 " failed. Are you sure the server can be connected to?";
        AlwaysError(text.c_str());
        FailToConnect(15);
        return;
    }
    case Net::ID_ALREADY_CONNECTED:
        LogError(0,
                 "Failed to connect to %s because this system is already connected. This can occur when the network "
                 "connection is disconnected too quickly for the remote system to receive the disconnect "
                 "notification, for example when using Network.Disconnect(0).",
                 senderText.c_str());
        FailToConnect(16);
        return;
    case Net::ID_NEW_INCOMING_CONNECTION:
        // The connection tester's incoming connection belongs to a network test, not to a player,
        // so it is answered even when this is not a server.
        if (sender == m_ConnectionTesterAddress) {
            HandleAidPacket(id, sender);
            return;
        }
        if (IsServer()) {
            // No player exists yet. The record is made when the client's init request arrives.
            LogInfo("New connection established (%s)", senderText.c_str());
        } else {
            m_Peer.CloseConnection(sender, true);
            LogError(0, "New incoming connection but not a server.");
        }
        return;
    case Net::ID_NO_FREE_INCOMING_CONNECTIONS:
        AlwaysError("The system we attempted to connect to is not accepting new connections.");
        FailToConnect(18);
        return;
    case Net::ID_DISCONNECTION_NOTIFICATION:
    case Net::ID_CONNECTION_LOST:
        HandleDisconnection(sender, m_Packet->data[0]);
        return;
    case 21:
        AlwaysError("We preset an RSA public key which does not match what the system we connected to is using.");
        FailToConnect(21);
        return;
    case Net::ID_CONNECTION_BANNED:
        AlwaysError("We are banned from the system we attempted to connect to.");
        FailToConnect(22);
        return;
    case Net::ID_INVALID_PASSWORD:
        AlwaysError(sender == m_ProxyAddress
                        ? "The proxy server is using a password and has refused our connection because we did not "
                          "set it correctly."
                        : "The remote system is using a password and has refused our connection because we did not "
                          "set the correct password.");
        FailToConnect(23);
        return;
    case Net::ID_MODIFIED_PACKET:
        AlwaysError("A packet has been tampered with in transit.");
        return;
    case Net::ID_PONG: {
        const std::string text = "Received pong from " + senderText;
        AlwaysLog(text.c_str());
        HandleInternalConnectPong(sender);
        return;
    }
    case kStateUpdate:
    case kInitialState:
        // The id stays in the stream because HandleStateUpdate reads it itself, together with a
        // timestamp that may come before it.
        LoadCurrentPacket(0);
        HandleStateUpdate(sender);
        return;
    case kClientInit:
        HandleClientInit();
        return;
    case kRemoveRPCs:
        HandleRemoveRPCs();
        return;
    case kInitRequest:
        LoadCurrentPacket(1);
        // The unassigned address marks a client that is connected directly, not through the proxy.
        HandleInitRequest(Net::kUnassignedSystemAddress);
        return;
    case kRelayedMessage:
        // Relay messages name another system as their origin, so they count only when the proxy
        // sent them. From anyone else they fall through to the unhandled error.
        if (IsFromProxy(sender)) {
            HandleRelayedMessage(sender);
            return;
        }
        break;
    case kProxyRegistration:
        if (IsFromProxy(sender)) {
            HandleProxyRegistration();
            return;
        }
        break;
    default:
        // Ids unknown to this switch are offered to the connection aids before they are reported.
        if (HandleAidPacket(id, sender))
            return;
        break;
    }
    LogError(0, "Unhandled message %d from %s", m_Packet->data[0], senderText.c_str());
}

void NetworkManager::HandleConnectionAccepted(const Net::SystemAddress& sender)
{
    const std::string senderText = sender.ToString();
    // Tells apart who accepted: the facilitator when a client needs NAT help, the facilitator or
    // proxy of a server, or else the system a client is joining. The first three return early, so
    // the init request below is sent just in the last case.
    if (m_NatAttached && sender == m_FacilitatorAddress && !IsServer()) {
        ConnectToFacilitatorForNat(sender);
        return;
    }
    if (sender == m_FacilitatorAddress && IsServer()) {
        LogInfo("Connected to facilitator at %s\n", senderText.c_str());
        return;
    }
    if (sender == m_ProxyAddress && IsServer()) {
        if (!m_UseProxy) {
            AlwaysError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // A server asks the proxy to relay for it. The answer comes back as a proxy registration
        // and is handled in HandleProxyRegistration.
        m_Stream.Reset();
        m_Stream.WriteByte(kProxyRegistration);
        m_Stream.WriteI32(1);
        if (SendReliable(m_Stream, m_ProxyAddress))
            LogInfo("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
        else
            AlwaysError("Failed to send server init to proxy server.");
        return;
    }
    m_Stream.Reset();
    bool sent;
    if (!m_UseProxy) {
        m_Stream.WriteByte(kInitRequest);
        m_Stream.WriteI32(kProtocolVersion);
        // From here on this is the one address whose init reply HandleClientInit accepts.
        m_ServerAddress = sender;
        sent = SendReliable(m_Stream, sender);
    } else {
        m_Stream.WriteByte(kProxyInitRequest);
        m_Stream.WriteI32(1);
        // The connection leads to the proxy, so the request names the real server, whose address
        // Connect stored.
        Net::WriteRelayAddress(m_Stream, m_ServerAddress);
        // A flag tells whether a password follows, and the length goes before the text. For a
        // password of 5 characters that is true, the 64-bit value 5, then 5 bytes.
        m_Stream.WriteBool(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty()) {
            m_Stream.WriteU64(m_ServerPassword.size());
            m_Stream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_Stream.WriteBool(m_NatAttached);
        m_Stream.WriteI32(kProtocolVersion);
        LogInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        sent = SendReliable(m_Stream, m_ProxyAddress);
    }
    if (!sent)
        AlwaysError("Failed to send client init to server.");
    LogInfo("Connected to %s\n", senderText.c_str());
}

void NetworkManager::HandleDisconnection(const Net::SystemAddress& sender, uint8_t firstByte)
{
    // Losing a helper such as the master server or the connection tester does not affect the
    // players, so it raises no event.
    if ((IsServer() && (sender == m_MasterServerAddress || sender == m_PreviousFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return;
    // A server needs the facilitator for as long as clients may still join through NAT, so it
    // reconnects at once.
    if (sender == m_FacilitatorAddress && IsServer()) {
        const std::string host = sender.ToString(false);
        if (!m_Peer.Connect(host.c_str(), sender.port, "", 0, kConnectAttempts, kConnectIntervalMs)) {
            const std::string text = "Failed to reconnect to NAT facilitator at " + sender.ToString() + "\n";
            AlwaysError(text.c_str());
        } else {
            AlwaysLog("Connection lost to NAT facilitator, reconnecting.\n");
        }
        return;
    }
    if (sender == m_ProxyAddress) {
        LogFull("Lost connection to proxy server at %s", sender.ToString().c_str());
        if (IsClient())
            SendMessageToAll(kOnDisconnectedFromServer, firstByte);
        return;
    }
    // For a client this ends the session. The event goes out before the type and the player list
    // change, so handlers still see the old state. The first byte tells them whether the link was
    // closed or lost.
    if (!IsServer()) {
        AlwaysLog("The server has disconnected from the client. Most likely the server has shut down.");
        SendMessageToAll(kOnDisconnectedFromServer, firstByte);
        m_PeerType = kDisconnected;
        m_Players.clear();
        return;
    }
    // Logged before the handling below, which takes the player out of the list and with it the id.
    LogInfo("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIDForAddress(sender),
            sender.ToString().c_str());
    HandlePlayerDisconnect(sender);
}

void NetworkManager::HandleRelayedMessage(const Net::SystemAddress& sender)
{
    // A relayed message is 7 header bytes, the id and the client's address, followed by the
    // client's own message. The length must exceed 7 so that at least the inner id is there. The
    // inner message is then handled as if the client had sent it directly.
    LoadCurrentPacket(0);
    m_Stream.IgnoreBits(8);
    Net::SystemAddress client;
    if (!Net::ReadRelayAddress(m_Stream, client) || m_Packet->length <= kRelayHeaderBytes) {
        LogError(0, "Unhandled relayed message %d from %s", -1, sender.ToString().c_str());
        return;
    }
    m_ProxyAddress = sender;
    // The same id search as in DispatchPacket, shifted by the header: the inner id is at byte 7,
    // or behind the inner timestamp header when the message carries one.
    int innerID = m_Packet->data[kRelayHeaderBytes];
    if (innerID == Net::ID_TIMESTAMP && m_Packet->length >= kRelayHeaderBytes + Net::kTimestampHeaderSize + 1)
        innerID = m_Packet->data[kRelayHeaderBytes + Net::kTimestampHeaderSize];
    switch (innerID) {
    case Net::ID_RPC: {
        // The client's address is passed as the sender, not the proxy's, so the called function
        // finds the right player.
        const std::string error =
            m_Peer.RunCall(m_Packet->data + kRelayHeaderBytes, m_Packet->length - kRelayHeaderBytes, client);
        if (!error.empty())
            LogError(0, "Error receiving proxy RPC: %s", error.c_str());
        return;
    }
    case Net::ID_DISCONNECTION_NOTIFICATION:
        LogInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                GetPlayerIDForAddress(client), client.ToString().c_str());
        HandlePlayerDisconnect(client);
        return;
    case kStateUpdate:
    case kInitialState:
        LogFull("State update from client %s, through proxy", client.ToString().c_str());
        LoadCurrentPacket(kRelayHeaderBytes);
        HandleStateUpdate(client);
        return;
    case kInitRequest: {
        LoadCurrentPacket(kRelayHeaderBytes + 1);
        // A relayed init request has the proxy's version in front of the client's protocol
        // version. It is read off here because HandleInitRequest expects the protocol version
        // next.
        int32_t proxyVersion = 0;
        m_Stream.ReadI32(proxyVersion);
        LogFull("Proxy version %d", proxyVersion);
        HandleInitRequest(client);
        return;
    }
    default:
        LogError(0, "Unhandled relayed message %d from %s", innerID, sender.ToString().c_str());
    }
}

void NetworkManager::HandleProxyRegistration()
{
    LoadCurrentPacket(1);
    int32_t proxyVersion = 0;
    uint16_t relayPort = 0;
    m_Stream.ReadI32(proxyVersion);
    m_Stream.ReadU16(relayPort);
    LogFull("Proxy version %d", proxyVersion);
    // Port 0 is the proxy's way of saying it has none left. Scripts tell the outcomes apart by the
    // event's number: 0 when the server itself started, -1 for this failure and -2 for a working
    // relay.
    if (relayPort == 0) {
        LogFull("Failed to initialize relay service from proxy server. No available ports reported.");
        SendMessageToAll(kOnServerInitialized, -1);
        return;
    }
    m_RelayPort = relayPort;
    LogFull("Successfully initialized relay service from proxy server. Using port %u.", relayPort);
    SendMessageToAll(kOnServerInitialized, -2);
}

void NetworkManager::HandleStateUpdate(const Net::SystemAddress& sender)
{
    uint8_t id = 0;
    // An update without a timestamp keeps the time -1. With one, milliseconds become seconds, so
    // 12500 gives 12.5, and the real id follows.
    double time = -1.0;
    m_Stream.ReadByte(id);
    if (id == Net::ID_TIMESTAMP) {
        uint64_t milliseconds = 0;
        m_Stream.ReadU64(milliseconds);
        time = static_cast<double>(milliseconds) / 1000.0;
        m_Stream.ReadByte(id);
    }
    NetworkViewID viewID;
    viewID.Read(m_Stream);
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr) {
        LogError(0, "Received state update for view id' %s' but the NetworkView doesn't exist",
                 viewID.ToString().c_str());
        return;
    }
    // This also drops updates from an address that is not in the player list, because it has no
    // receive groups.
    if (!IsReceiveGroupEnabled(sender, view->GetGroup())) {
        LogInfo("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (IsServer()) {
        // Only the player owning the view sends its state (the server owns
        // the scene views), and the proxy relays only the players it serves.
        const PlayerRecord* player = FindPlayer(sender);
        // The packet came through the proxy when its own address differs from the client's. That
        // must agree with how the player joined, so a directly connected player's state is not
        // taken from the relay, or the other way round.
        const bool relayed = m_Packet != nullptr && m_Packet->systemAddress != sender;
        if (player == nullptr || player->proxied != relayed || player->playerID != GetViewIDOwner(viewID)) {
            LogError(view->GetInstanceID(),
                     "State update for view ID %s was received from %s, which does not own it. Packet was ignored.",
                     viewID.ToString().c_str(), sender.ToString().c_str());
            return;
        }
    }
    if (IsClient()) {
        // A client is the authority for its own views; taking a state for one would overwrite what
        // it is just about to send.
        if (view->GetOwnerAddress().binaryAddress != 0) {
            LogError(view->GetInstanceID(),
                     "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        const Net::SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server) {
            LogError(view->GetInstanceID(),
                     "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                     sender.ToString().c_str());
            return;
        }
    }
    NetworkMessageInfo info;
    info.timestamp = time;
    info.sender = GetPlayerIDForAddress(sender);
    info.viewID = viewID;
    // The stream now stands at the state data itself. The id is passed on so the view can tell an
    // initial state from an ordinary update.
    view->ReceiveState(m_Stream, info, id);
}

void NetworkManager::HandleRemoveRPCs()
{
    const Net::SystemAddress sender = m_Packet->systemAddress;
    // Only a connected player may take calls out of the buffer.
    if (FindPlayer(sender) == nullptr) {
        LogError(0, "Unhandled message %d from %s", m_Packet->data[0], sender.ToString().c_str());
        return;
    }
    LoadCurrentPacket(1);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    // The order matches what RemoveRPCs writes on a client: player id, view id, group mask. A
    // message that ends early removes nothing.
    if (!m_Stream.ReadI32(playerID) || !viewID.Read(m_Stream) || !m_Stream.ReadU32(groupMask)) {
        LogError(0, "Unhandled message %d from %s", m_Packet->data[0], sender.ToString().c_str());
        return;
    }
    RemoveRPCs(playerID, viewID, groupMask);
}

// ---- Remote procedure calls ----

bool NetworkManager::SendCall(const char* name, const Net::BitStream& parameters, Net::PacketPriority priority,
                              const PlayerRecord& player, const uint64_t* timestamp)
{
    // A proxied player has no connection of its own to this peer, so the call goes to the proxy
    // with the player's address to forward it to.
    if (player.proxied)
        return m_Peer.CallThroughRelay(name, &parameters, priority, Net::RELIABLE_ORDERED, 0, player.address,
                                       m_ProxyAddress, timestamp);
    return m_Peer.Call(name, &parameters, priority, Net::RELIABLE_ORDERED, 0, player.address, false, timestamp);
}

void NetworkManager::SendRPCToPlayers(const char* name, const Net::BitStream& parameters,
                                      Net::PacketPriority priority, const Net::SystemAddress& excluded,
                                      const uint64_t* timestamp, uint32_t group)
{
    for (size_t i = 0; i < m_Players.size(); ++i) {
        const PlayerRecord& player = m_Players[i];
        // Skips the sender, who has the call already, and players whose mask turns the group off.
        // A disconnected player stays listed while the disconnect event runs, and the flag keeps
        // calls made by its handlers from going to that player.
        if (player.address == excluded || player.disconnected ||
            !IsSendGroupEnabled(player.address, static_cast<int>(group)))
            continue;
        if (!SendCall(name, parameters, priority, player, timestamp))
            LogError(0, player.proxied ? "Couldn't send RPC function '%s' through proxy\n"
                                       : "Couldn't send RPC function '%s'\n",
                     name);
    }
}

// The mode packs two things: the value modulo 4 selects the receivers, and the bit 4 asks for
// buffering. Mode 1 is sent on to the others, 6 is sent on and buffered, and 4 is just buffered.
// Clients relay nothing.
void NetworkManager::PerformRPCRelay(const char* name, int mode, const NetworkViewID& viewID, uint32_t group,
                                     const uint64_t* timestamp, const Net::SystemAddress& sender,
                                     const Net::BitStream& parameters)
{
    LogFull("Relay RPC - name: %s - mode %d - sender %s", name, mode, sender.ToString().c_str());
    if (!IsServer())
        return;
    const int receivers = mode % 4;
    if (receivers == 1 || receivers == 2)
        SendRPCToPlayers(name, parameters, Net::HIGH_PRIORITY, sender, timestamp, group);
    // Stored under the original caller's player id, so that RemoveRPCs can later find it by
    // player.
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, GetPlayerIDForAddress(sender), viewID, group, parameters);
}

void NetworkManager::PerformRPCRelaySpecificTarget(const char* name, const Net::BitStream& parameters,
                                                   int targetPlayerID)
{
    const PlayerRecord* target = nullptr;
    for (const PlayerRecord& player : m_Players) {
        if (player.playerID == targetPlayerID)
            target = &player;
    }
    if (target == nullptr) {
        LogError(0, "Couldn't relay RPC call '%s' because the player %d is not connected", name, targetPlayerID);
        return;
    }
    // The server stamps the call with its own current time rather than the caller's.
    const uint64_t timestamp = m_Peer.GetTime();
    if (target->proxied)
        LogFull("Server sending proxied relay specific target RPC '%s' to %s", name,
                target->address.ToString().c_str());
    if (!SendCall(name, parameters, Net::HIGH_PRIORITY, *target, &timestamp))
        LogError(0, "Couldn't relay RPC call '%s'", name);
}

// Lends the one scratch allocator to one user at a time. A nested call gets null and has to find
// its memory elsewhere.
ChunkedScratchAllocator* NetworkManager::AcquireArgumentScratch()
{
    if (m_ArgumentScratchHeld)
        return nullptr;
    m_ArgumentScratchHeld = true;
    return &m_ArgumentScratch;
}

// Meant for the current holder alone: the reset gives up whatever was allocated from the scratch,
// whoever calls it.
void NetworkManager::ReleaseArgumentScratch()
{
    m_ArgumentScratch.Reset(false);
    m_ArgumentScratchHeld = false;
}

void NetworkManager::AddRPCToBuffer(const char* name, int senderPlayerID, const NetworkViewID& viewID,
                                    uint32_t group, const Net::BitStream& parameters)
{
    BufferedRPC& call = m_BufferedRPCs.emplace_back();
    call.name = name;
    call.viewID = viewID;
    call.sender = senderPlayerID;
    call.group = group;
    // Copies the used bits from the start of the data, wherever the read position stands, so the
    // buffer does not depend on the caller's stream.
    call.parameters.WriteBits(parameters.GetData(), parameters.GetNumberOfBitsUsed(), false);
    LogInfo("Added RPC '%s' to buffer.", name);
}

// Replays the buffer in the order the calls were made, so that an object is instantiated before
// later calls refer to it. The calls carry the current time, since the buffer keeps no original
// one, and a failed call does not stop the rest.
void NetworkManager::SendBufferedRPCs(const PlayerRecord& player)
{
    const uint64_t timestamp = m_Peer.GetTime();
    for (const BufferedRPC& call : m_BufferedRPCs) {
        if (!SendCall(call.name.c_str(), call.parameters, Net::HIGH_PRIORITY, player, &timestamp))
            AlwaysError(player.proxied ? "Couldn't send buffered RPCs to proxied client"
                                       : "Couldn't send buffered RPCs to client");
    }
}

// The buffer is kept by the server, so a client just sends the request there. On the server a call
// is removed when it passes all three filters: group, view and player.
void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient()) {
        m_Stream.Reset();
        m_Stream.WriteByte(kRemoveRPCs);
        m_Stream.WriteI32(playerID);
        viewID.Write(m_Stream);
        m_Stream.WriteU32(groupMask);
        if (!SendReliable(m_Stream, m_ServerAddress))
            LogError(0, "Failed to send remove RPCs command to network");
        else
            LogInfo("Sent remove RPCs player command to server");
        return;
    }
    // A default view id works as a wildcard for the view filter, just as -1 does for the player.
    const NetworkViewID anyView;
    int removed = 0;
    auto matches = [&](const BufferedRPC& call) {
        // A call in group 3 needs bit 3, so the mask 8 selects exactly that group, modulo 32.
        if ((groupMask >> (call.group % 32u) & 1u) == 0)
            return false;
        if (!(viewID == anyView) && !(call.viewID == viewID))
            return false;
        if (call.sender != playerID && playerID != -1)
            return false;
        LogInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", call.name.c_str(),
                call.viewID.ToString().c_str(), call.sender, static_cast<int>(call.group));
        ++removed;
        return true;
    };
    // remove_if keeps the remaining calls in their order, which SendBufferedRPCs depends on.
    m_BufferedRPCs.erase(std::remove_if(m_BufferedRPCs.begin(), m_BufferedRPCs.end(), matches),
                         m_BufferedRPCs.end());
    LogInfo("%d RPC function were removed with RemoveRPC", removed);
}

// ---- Handshake ----

void NetworkManager::HandleInitRequest(const Net::SystemAddress& proxiedClient)
{
    // For a proxied client the packet's sender is the proxy. The record therefore gets the
    // client's address, while the reply goes to the sender.
    const Net::SystemAddress sender = m_Packet->systemAddress;
    const bool proxied = !proxiedClient.IsUnassigned();
    const Net::SystemAddress address = proxied ? proxiedClient : sender;
    // Without this a repeated request would add a second record, with another player id, for the
    // same address.
    if (FindPlayer(address) != nullptr) {
        LogInfo("Ignored a repeated initialization request from %s", address.ToString().c_str());
        return;
    }
    const int playerID = ++m_HighestPlayerID;
    int32_t version = 0;
    m_Stream.ReadI32(version);
    LogFull("Network protocol version %d connected", version);

    PlayerRecord record;
    record.playerID = playerID;
    // Player ids keep counting up during a session, but the init index is reused after a player
    // leaves, which keeps the per-view flags it indexes compact.
    record.initIndex = AllocateInitIndex();
    record.address = address;
    record.proxied = proxied;
    record.guidText = m_Packet->guid.ToString();
    m_Stream.Reset();
    if (proxied) {
        LogInfo("Registering new proxied client %s", address.ToString().c_str());
        // The reply starts with a relay header so that the proxy knows which client to pass the
        // rest to. The stream is reset just before, so the version has to be read by then.
        m_Stream.WriteByte(kRelayHeader);
        Net::WriteRelayAddress(m_Stream, address);
    }
    m_Players.push_back(record);

    const uint32_t batchSize = static_cast<uint32_t>(m_ViewIDAllocator.GetBatchSize());
    // Rounds up to enough batches for the minimum number of ids: 100 ids in batches of 50 give 99
    // / 50 + 1 = 2, and 101 ids give 3. A batch size of 0 would divide by zero and is given one
    // batch instead.
    const uint32_t batchCount =
        batchSize == 0 ? 1u : (static_cast<uint32_t>(m_MinimumAllocatableViewIDs) - 1u) / batchSize + 1u;
    m_Stream.WriteByte(kClientInit);
    m_Stream.WriteI32(kProtocolVersion);
    m_Stream.WriteI32(m_PlayerID);
    m_Stream.WriteI32(playerID);
    m_Stream.WriteU32(batchSize);
    // The count goes ahead of the batches, which lets the client check it against the bits that
    // are left.
    m_Stream.WriteU32(batchCount);
    for (uint32_t i = 0; i < batchCount; ++i)
        m_Stream.WriteU32(static_cast<uint32_t>(m_ViewIDAllocator.AllocateBatch(playerID)));
    LogFull("Allocated %d batches of size %d for player %d", static_cast<int>(batchCount), static_cast<int>(batchSize),
            playerID);
    if (!SendReliable(m_Stream, sender))
        AlwaysError("Failed to send initialization message to new client");
    else
        LogInfo("Sent initalization to player %d", playerID);
    // The init reply has to be sent first: a client drops instantiate calls until it has the
    // server in its player list. The event comes last, so calls made in its handlers follow the
    // buffered ones.
    SendBufferedRPCs(record);
    SendMessageToAll(kOnPlayerConnected, playerID);
}

void NetworkManager::HandleClientInit()
{
    const Net::SystemAddress sender = m_Packet->systemAddress;
    // Only the server a client is connecting to answers its init request, and
    // once: a server, or a client already set up, takes no new identity.
    const Net::SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (IsServer() || IsClient() || sender != expected) {
        LogError(0, "Unhandled message %d from %s", kClientInit, sender.ToString().c_str());
        return;
    }
    LoadCurrentPacket(1);
    int32_t version = 0;
    int32_t serverPlayerID = 0;
    int32_t ownPlayerID = 0;
    uint32_t batchSize = 0;
    uint32_t batchCount = 0;
    // Each batch takes 32 bits, so a count of 2 needs 64 unread bits. Checking this first means
    // the feeding loop below cannot run past the packet.
    if (!m_Stream.ReadI32(version) || !m_Stream.ReadI32(serverPlayerID) || !m_Stream.ReadI32(ownPlayerID) ||
        !m_Stream.ReadU32(batchSize) || !m_Stream.ReadU32(batchCount) ||
        batchCount > m_Stream.GetNumberOfUnreadBits() / 32) {
        LogError(0, "Unhandled message %d from %s", kClientInit, sender.ToString().c_str());
        return;
    }
    m_PlayerID = ownPlayerID;
    // Clear comes before the feeding loop, since it resets the allocator and would discard batches
    // already fed.
    m_ViewIDAllocator.Clear(static_cast<int>(batchSize), m_MinimumAllocatableViewIDs, serverPlayerID, ownPlayerID);
    for (uint32_t i = 0; i < batchCount; ++i) {
        uint32_t batch = 0;
        m_Stream.ReadU32(batch);
        m_ViewIDAllocator.FeedAvailableBatch(static_cast<int>(batch));
    }
    // A client's player list holds the server as its one entry. Sender checks and state passes on
    // the client look it up there.
    PlayerRecord server;
    server.playerID = serverPlayerID;
    server.initIndex = 0;
    server.address = sender;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendGroups = kAllGroups;
    // From now on the proxy stands in for the server, so sends to m_ServerAddress reach the
    // connection that really exists.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Raised once the id, the batches and the client type are all set, so handlers can instantiate
    // and call right away.
    SendMessageToAllWithoutArgument(kOnConnectedToServer);
    LogInfo("Set player ID to %d\n", ownPlayerID);
}

// Gives a new player the lowest free bit of the slot words. If word 0 is binary 1011, the lowest
// zero is bit 2 and the index is 2; with word 0 full and word 1 empty it is 64.
int NetworkManager::AllocateInitIndex()
{
    for (size_t word = 0; word < m_PlayerSlots.size(); ++word) {
        // Full words are passed over; counting the trailing zeros of their complement, which is 0,
        // would be undefined.
        if (m_PlayerSlots[word] == ~0ull)
            continue;
        const int bit = __builtin_ctzll(~m_PlayerSlots[word]);
        m_PlayerSlots[word] |= 1ull << bit;
        const int index = static_cast<int>(word * 64) + bit;
        for (NetworkView* view : m_AllViews) {
            // The slot may have belonged to a player who left. The views must send the newcomer a
            // full initial state and start with it in scope.
            view->SetInitialStateSent(index, false);
            view->SetScope(index, true);
        }
        return index;
    }
    // Every existing word is full, so a new one is added with its first bit taken: after one full
    // word the index is 64.
    m_PlayerSlots.push_back(1ull);
    const int index = static_cast<int>((m_PlayerSlots.size() - 1) * 64);
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

// Frees an index for the next player: 67 clears bit 3 of word 1. Indexes outside the words are
// ignored.
void NetworkManager::ClearPlayerSlot(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_PlayerSlots.size() * 64)
        return;
    m_PlayerSlots[static_cast<size_t>(index) / 64] &= ~(1ull << (index % 64));
}

void NetworkManager::HandlePlayerDisconnect(const Net::SystemAddress& address)
{
    const int playerID = GetPlayerIDForAddress(address);
    if (playerID == -1) {
        AlwaysError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // The record is flagged but kept during the event, so handlers can still look the player up
    // while calls to the others skip it.
    FindPlayerRecord(address)->disconnected = true;
    SendMessageToAll(kOnPlayerDisconnected, playerID);
    // Searched again because a handler may have changed the list, for example by ending the
    // session, which empties it.
    auto found = std::find_if(m_Players.begin(), m_Players.end(),
                              [&](const PlayerRecord& record) { return record.address == address; });
    if (found == m_Players.end())
        return;
    ClearPlayerSlot(found->initIndex);
    m_Players.erase(found);
}

// ---- Queries ----

PlayerRecord* NetworkManager::FindPlayerRecord(const Net::SystemAddress& address)
{
    // The result points into the player vector, so it holds only until a player is added or
    // removed.
    for (PlayerRecord& record : m_Players) {
        if (record.address == address)
            return &record;
    }
    return nullptr;
}

const PlayerRecord* NetworkManager::FindPlayer(const Net::SystemAddress& address) const
{
    return const_cast<NetworkManager*>(this)->FindPlayerRecord(address);
}

// -1 stands for an address outside the player list; real ids start at 0 for the server.
int NetworkManager::GetPlayerIDForAddress(const Net::SystemAddress& address) const
{
    const PlayerRecord* record = FindPlayer(address);
    return record != nullptr ? record->playerID : -1;
}

Net::SystemAddress NetworkManager::GetPlayerAddress(int playerID) const
{
    for (const PlayerRecord& record : m_Players) {
        if (record.playerID == playerID)
            return record.address;
    }
    return Net::kUnassignedSystemAddress;
}

bool NetworkManager::IsReceiveGroupEnabled(const Net::SystemAddress& address, int group) const
{
    // An unknown address counts as disabled, so group checks on incoming data double as a check
    // that the sender is a player. Groups wrap at 32 as in SendStatePass.
    const PlayerRecord* record = FindPlayer(address);
    return record != nullptr && (record->receiveGroups >> (static_cast<unsigned>(group) % 32u) & 1u) != 0;
}

// Tests the player's own mask. The manager-wide m_SendGroups is a separate filter, applied in
// SendStatePass.
bool NetworkManager::IsSendGroupEnabled(const Net::SystemAddress& address, int group) const
{
    const PlayerRecord* record = FindPlayer(address);
    if (record == nullptr) {
        LogInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
        return false;
    }
    return (record->sendGroups >> (static_cast<unsigned>(group) % 32u) & 1u) != 0;
}

// ---- Registration ----

void DeclareNetworkManagerClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::NetworkManager, ClassIDs::GlobalGameManager, "NetworkManager",
                           sizeof(NetworkManager), &ProduceObject<NetworkManager>, false);
}

// Hooks script calls into the registration of names for as long as the class is set up; the
// cleanup takes the hook out again.
void InitializeNetworkManagerClass() { SetRPCRegistrationCallback(&RegisterScriptRPCName); }

void CleanupNetworkManagerClass() { SetRPCRegistrationCallback(nullptr); }

NetworkManager* GetNetworkManagerIfExists()
{
    GameManager* manager = ManagerFromSlot(kNetworkManagerSlot);
    // The slot holds a general manager pointer, so the class id is checked before the cast.
    // Callers see null for an empty slot and for a manager of another class alike.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::NetworkManager)
        return nullptr;
    return static_cast<NetworkManager*>(manager);
}
