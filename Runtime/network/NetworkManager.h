#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/network/ChunkedScratchAllocator.h"
#include "Runtime/network/NetworkViewIDAllocator.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/NatPunchthroughClient.h"
#include "Runtime/network/peer/Peer.h"

class GameObject;
class Transform;
class NetworkView;
class InternalMessageId;
class ConnectionTester;
class PingTime;
class PingTransport;

// An asset's 128-bit identifier as four words, ordered word by word.
struct NetworkAssetGUID {
    uint32_t data[4] = {};

    auto operator<=>(const NetworkAssetGUID& other) const = default;
    static const char* GetTypeString() { return "GUID"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

// One connected player as this peer knows it (on a client: the server).
struct PlayerRecord {
    int playerID = -1;
    int initIndex = 0;                 // the player's slot on the server; 0 on a client
    Net::SystemAddress address;        // the player's own address, also when proxied
    uint32_t receiveGroups = 0xFFFFFFFFu;  // groups whose state and instantiations are accepted from it
    uint32_t sendGroups = 0xFFFFFFFFu;     // groups whose calls are sent to it
    bool disconnected = false;
    bool proxied = false;
    std::string guidText;              // its connection's GUID in decimal (server side only)
};

// A call kept by the server for players who join later, in arrival order.
struct BufferedRPC {
    std::string name;
    NetworkViewID viewID;  // all zero: the call belongs to no view
    int sender = -1;       // the sending player's id, -1 when unknown
    uint32_t group = 0;
    Net::BitStream parameters;
};

// The project-wide manager of one multiplayer game (ClassID 149, manager slot
// 13): the peer and this peer's role (0 disconnected, 1 server, 2 client),
// the connected players and their slots, the view-id batches and the relay
// proxy. The player loop runs NetworkUpdate once per frame: it takes the
// peer's packets and dispatches them by message id, then sends state at the
// send rate.
//
// Engine messages (after an optional [27][u64 ms] time stamp):
//   127/128 state / initial state, 129 client init [i32 1][i32 server id]
//   [i32 client id][u32 batch size][u32 n][n x u32 batch], 130 remove calls,
//   131 init request [i32 1], 132 init request to the proxy, 134 relay header,
//   135 relayed message, 136 proxy registration.
// Scripts learn of connections through "OnServerInitialized",
// "OnPlayerConnected", "OnConnectedToServer", "OnPlayerDisconnected",
// "OnDisconnectedFromServer" and "OnFailedToConnect". Main thread only.
class NetworkManager : public GlobalGameManager {
public:
    enum PeerType : int { kDisconnected = 0, kServer = 1, kClient = 2 };
    static constexpr int kProtocolVersion = 1;
    static constexpr uint16_t kDefaultProxyPort = 10746;
    static constexpr uint16_t kDefaultFacilitatorPort = 50005;
    static constexpr uint16_t kDefaultConnectionTesterPort = 10737;

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkManager() override;

    ClassID GetClassID() const override;
    bool SkipInGarbageScan() const override { return true; }
    // Rebuilds the prefab-to-GUID map (the first GUID of a prefab stays).
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // The prefab map is emptied first; a GUID stored twice keeps its first prefab.
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void NetworkUpdate() override;
    // On quit, while the application's quit flag is still set: disconnects
    // (100 ms) and resets the proxy and helper settings.
    void NetworkOnApplicationQuit() override;

    // ---- Starting and ending ----

    // Starts the peer as a server on the port (0: one the system chooses) for
    // up to playerLimit clients: peer type 1, own player id 0, every send
    // group on, "OnServerInitialized" with 0. False when the peer cannot start.
    bool InitializeServer(int playerLimit, uint16_t port, bool useNat, const char* bindAddress = "0.0.0.0");
    // Starts a client connection: 0 started, -2 the peer cannot start, -3 the
    // connection cannot be started (the failure also goes to "OnFailedToConnect").
    int Connect(const char* host, uint16_t port, const char* password = "");
    // Closes every connection, waiting up to timeoutMs; resets players, buffered
    // calls and ids. With resetParameters the incoming password is cleared too.
    void Disconnect(int timeoutMs, bool resetParameters);

    // ---- Dispatch ----

    // Handles one packet as the per-frame update does (the packet stays the caller's).
    void DispatchPacket(Net::Packet& packet);
    // Handles the current packet under the id (the byte after a time stamp).
    void ProcessPacket(int id);
    void HandleStateUpdate(const Net::SystemAddress& sender);
    void HandleRemoveRPCs();
    void HandleInitRequest(const Net::SystemAddress& proxiedClient);
    void HandleClientInit();
    void HandlePlayerDisconnect(const Net::SystemAddress& address);
    // A free player slot (the lowest); grows the slot set when all are taken.
    int AllocateInitIndex();

    // ---- Queries ----

    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    std::vector<PlayerRecord> GetPlayers() const { return m_Players; }
    const PlayerRecord* FindPlayer(const Net::SystemAddress& address) const;
    int GetPlayerIDForAddress(const Net::SystemAddress& address) const;
    Net::SystemAddress GetPlayerAddress(int playerID) const;
    bool IsReceiveGroupEnabled(const Net::SystemAddress& address, int group) const;
    bool IsSendGroupEnabled(const Net::SystemAddress& address, int group) const;
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetMaxConnections() const { return m_PlayerLimit; }
    bool GetUseNat() const { return m_NatAttached; }
    Net::Peer& GetPeer() { return m_Peer; }
    Net::SystemAddress GetInternalAddress() const { return m_Peer.GetInternalID(); }
    uint16_t GetListenPort() const { return m_Peer.IsActive() ? m_Peer.GetInternalID().port : 0; }
    bool IsPasswordProtected() const { return !m_Peer.GetIncomingPassword().empty(); }
    // The peer's clock in ms.
    uint64_t GetNetworkTime() const { return m_Peer.GetTime(); }
    float GetLastStateSendTime() const { return m_LastStateSendTime; }
    // The time state messages carry: read once per send pass, else now.
    uint64_t GetStateTime() const { return m_InStatePass ? m_StatePassTime : GetNetworkTime(); }
    const Net::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    const NetworkViewIDAllocator& GetViewIDAllocator() const { return m_ViewIDAllocator; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    void SetMinimumAllocatableViewIDs(int count) { m_MinimumAllocatableViewIDs = count; }
    // The player-slot set as 64-bit words (bit i of the set: slot i in use).
    const std::vector<uint64_t>& GetPlayerSlotWords() const { return m_PlayerSlots; }

    // Packets are taken only while processing is enabled; clearing it in a
    // handler ends the frame's packet loop after that packet.
    void SetPacketProcessingEnabled(bool enabled) { m_PacketProcessingEnabled = enabled; }
    bool IsPacketProcessingEnabled() const { return m_PacketProcessingEnabled; }

    void SetMasterServerAddress(const Net::SystemAddress& address) { m_MasterServerAddress = address; }
    // Closes the connection to the current facilitator, keeps it as the
    // previous one and connects to the new one while still connected.
    void SetFacilitatorAddress(const Net::SystemAddress& address);
    const Net::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    // The relay proxy: with useProxy on, 135 and 136 are taken from its address only.
    void SetProxy(const Net::SystemAddress& address, bool useProxy, const std::string& password = "");
    uint16_t GetRelayPort() const { return m_RelayPort; }

    // ---- Remote procedure calls ----
    // Every call the manager sends is reliable ordered on channel 0. The mode
    // of a call: its low two bits say who gets it (0 server, 1 all others,
    // 2 all, 3 one player), bit 4 keeps it in the buffer.

    void RegisterRPC(const char* name, Net::CallHandler handler) { m_Peer.RegisterCall(name, handler); }
    // To every connected player with the group enabled, but the excluded one.
    void SendRPCToPlayers(const char* name, const Net::BitStream& parameters, Net::PacketPriority priority,
                          const Net::SystemAddress& excluded, const uint64_t* timestamp, uint32_t group);
    // What the server does with an arriving call: relays modes 1 and 2 to the
    // others, buffers modes with bit 4 (a client only logs).
    void PerformRPCRelay(const char* name, int mode, const NetworkViewID& viewID, uint32_t group,
                         const uint64_t* timestamp, const Net::SystemAddress& sender, const Net::BitStream& parameters);
    void PerformRPCRelaySpecificTarget(const char* name, const Net::BitStream& parameters, int targetPlayerID);
    void AddRPCToBuffer(const char* name, int senderPlayerID, const NetworkViewID& viewID, uint32_t group,
                        const Net::BitStream& parameters);
    // Every buffered call to the new player, stamped with the time of this pass.
    void SendBufferedRPCs(const PlayerRecord& player);
    // A client asks the server; else removes the buffered calls in the group
    // mask, of the view (zero id: any view) and of the player (-1: any player).
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetBufferedRPCs() const { return m_BufferedRPCs; }
    // The allocator an arriving call's arguments are decoded into; null while
    // another call holds it. Released (and rewound) after the call.
    ChunkedScratchAllocator* AcquireArgumentScratch();
    void ReleaseArgumentScratch();

    // ---- View-id batches, instantiation and destruction ----
    // Internal calls: "__RPCNetworkInstantiate" [i32 group][4 x i32 GUID]
    // [u8 component index, 255 the whole prefab][3 floats position][4 floats
    // rotation][i32 n][n view ids], "__RPCReceiveViewIDBatch" [u32 batch],
    // "__RPCRequestViewIDBatch", "__RPCNetworkDestroy" [view id].

    // Hands the player a new batch of view ids ("__RPCReceiveViewIDBatch").
    void SendViewIDBatch(const Net::SystemAddress& player);
    // Clones the prefab the call names at its place and gives its views the
    // call's ids depth first; null when nothing was made.
    GameObject* InstantiateFromRPC(Net::BitStream& parameters, const Net::SystemAddress& sender, uint64_t timestamp);
    // Counts (assign false) or hands out the ids to the views of the hierarchy,
    // depth first in component order; count ends at -1 when ids ran out.
    void AssignViewIDs(Transform& transform, const NetworkViewID*& ids, int& count, bool assign);
    void SendOnNetworkInstantiate(Transform& transform, const Net::SystemAddress& sender, uint64_t timestamp);
    // Destroys the view's game object; a server passes the call on.
    void DestroyFromRPC(Net::BitStream parameters, const Net::SystemAddress& sender);
    // One above the largest scene id of any view (1 when there is none).
    NetworkViewID AllocateSceneViewID() const;
    // The id, or a newly allocated one when it is not a usable scene id or
    // another enabled view has it.
    NetworkViewID ValidateSceneViewID(const NetworkView& view, const NetworkViewID& viewID) const;

    // ---- Views ----

    // Each moves the view to the end of the named list (views are walked in
    // the order they were registered).
    void AddToAllViews(NetworkView* view);
    void AddSynchronizedView(NetworkView* view);
    void AddNonSynchronizedView(NetworkView* view);
    void RemoveFromSynchronizationLists(NetworkView* view);
    // Forgets the view in every list (it is being destroyed).
    void RemoveView(NetworkView* view);
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }
    const std::vector<NetworkView*>& GetSynchronizedViews() const { return m_SynchronizedViews; }
    // The enabled view with the id; null (logged) when none has it.
    NetworkView* ViewIDToNetworkView(const NetworkViewID& viewID) const;
    int GetViewIDOwner(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID); }
    bool WasViewIdAllocatedByMe(const NetworkViewID& viewID) const
    {
        return m_PlayerID != -1 && GetViewIDOwner(viewID) == m_PlayerID;
    }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    size_t GetPlayerSlotCount() const { return m_PlayerSlots.size() * 64; }
    const std::vector<PlayerRecord>& GetPlayerRecords() const { return m_Players; }
    bool UsesProxy() const { return m_UseProxy; }
    const Net::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    // Scratch the views build their state messages in, reused by every send.
    Net::BitStream& ScratchStateStream() { return m_StateStream; }
    std::vector<uint8_t>& ScratchStateImage() { return m_StateImage; }
    std::vector<const PlayerRecord*>& ScratchUpdateList() { return m_UpdateList; }
    std::vector<const PlayerRecord*>& ScratchInitialList() { return m_InitialList; }

    // ---- Prefabs ----

    void SetAssetToPrefab(std::vector<std::pair<NetworkAssetGUID, PPtr<GameObject>>> pairs);
    // The prefab of the GUID; the zero reference when none.
    PPtr<GameObject> GetPrefab(const NetworkAssetGUID& guid) const;
    // The GUID of the prefab; false when it is not in the map.
    bool GetAssetGUID(InstanceID prefab, NetworkAssetGUID& guid) const;

    // ---- Logging (each line formatted printf-style) ----

    void LogError(InstanceID context, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void LogInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void LogFull(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // ---- The aids: server host names, NAT punch-through, the connection
    // tester and pings ----

    // Host names of the relay proxy, the facilitator and the connection
    // tester, looked up when their address is 0; empty by default (the look-up
    // then fails).
    void SetProxyHostName(const std::string& name) { m_ProxyHostName = name; }
    void SetFacilitatorHostName(const std::string& name) { m_FacilitatorHostName = name; }
    void SetConnectionTesterHostName(const std::string& name) { m_ConnectionTesterHostName = name; }
    void SetConnectionTesterAddress(const Net::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    const Net::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }

    // NAT punch-through: a server keeps a connection to the facilitator (the
    // plug-in attached); a client reaches the server of the GUID through it
    // and then connects with the password. False when nothing could start.
    bool ConnectToFacilitator();
    bool StartNatConnect(const Net::Guid& target, const char* password);
    // An internal connect: pings the addresses; the first pong connects, no
    // pong within 5 seconds fails with "OnFailedToConnect" -5.
    bool StartInternalConnect(const std::vector<Net::SystemAddress>& targets, const char* password);
    bool IsNatConnectPending() const { return m_NatConnectPending; }
    const Net::Guid& GetNatTarget() const { return m_NatTarget; }
    Net::NatPunchthroughClient* GetNatPunchthrough() { return m_NatPunchthrough.get(); }

    // Starts a reachability test (1: the NAT type, other positive modes: the
    // public port) unless one runs; the result arrives in the tester status,
    // -1 before any test.
    void StartConnectionTest(int testMode);
    int GetTesterStatus() const { return m_TesterStatus; }
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }

    // Queues a ping (the queue holds a reference); pings run one at a time on
    // the ping thread, started by the per-frame update.
    void QueuePing(PingTime* record);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    bool IsPingThreadRunning() const { return m_PingThread.IsRunning(); }
    // The socket pings go through: the system's ICMP socket unless set.
    using PingTransportFactory = std::unique_ptr<PingTransport> (*)();
    void SetPingTransportFactory(PingTransportFactory factory) { m_PingTransportFactory = factory; }

private:
    // The aids' parts of the update, the dispatch and quitting.
    void UpdateAids();
    bool HandleAidPacket(int id, const Net::SystemAddress& sender);
    void HandleNatResult(int id, const Net::SystemAddress& sender);
    void HandleInternalConnectPong(const Net::SystemAddress& sender);
    void ConnectToFacilitatorForNat(const Net::SystemAddress& sender);
    void AttachNatPlugin();
    void DetachNatPlugin();
    void QuitAids();
    bool ResolveProxyAddress();
    static void* RunPingThread(void* manager);

    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void SortAssetToPrefab();
    void RegisterInternalRPCs();
    bool SendCall(const char* name, const Net::BitStream& parameters, Net::PacketPriority priority,
                  const PlayerRecord& player, const uint64_t* timestamp);
    void SendStatePass();
    void HandleConnectionAccepted(const Net::SystemAddress& sender);
    void HandleDisconnection(const Net::SystemAddress& sender, uint8_t firstByte);
    void HandleRelayedMessage(const Net::SystemAddress& sender);
    void HandleProxyRegistration();
    void FailToConnect(int code);
    bool IsFromProxy(const Net::SystemAddress& sender) const { return m_UseProxy && sender == m_ProxyAddress; }
    bool SendReliable(const Net::BitStream& stream, const Net::SystemAddress& target);
    // The scratch stream over the current packet's bytes from byteOffset.
    void LoadCurrentPacket(uint32_t byteOffset);
    void ClearPlayerSlot(int index);
    PlayerRecord* FindPlayerRecord(const Net::SystemAddress& address);

    bool m_PacketProcessingEnabled = true;
    float m_Sendrate = 15.0f;
    float m_LastStateSendTime = -1.0f;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = 100;
    Net::Peer m_Peer;
    Net::Packet* m_Packet = nullptr;
    int m_LevelPrefix = 0;
    Net::BitStream m_Stream;
    Net::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::vector<BufferedRPC> m_BufferedRPCs;
    std::vector<PlayerRecord> m_Players;
    int m_DebugLevel = 0;
    NetworkViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendGroups = 0;
    bool m_NatAttached = false;
    Net::SystemAddress m_FacilitatorAddress{0, kDefaultFacilitatorPort};
    Net::SystemAddress m_MasterServerAddress{0, 0};
    Net::SystemAddress m_PreviousFacilitatorAddress{0, 0};
    std::vector<uint64_t> m_PlayerSlots;
    Net::SystemAddress m_ConnectionTesterAddress{0, kDefaultConnectionTesterPort};
    int m_PlayerLimit = 0;
    Net::SystemAddress m_ProxyAddress{0, kDefaultProxyPort};
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::vector<NetworkView*> m_SynchronizedViews;
    std::vector<NetworkView*> m_NonSynchronizedViews;
    std::vector<NetworkView*> m_AllViews;
    ChunkedScratchAllocator m_ArgumentScratch{1024, MemoryLabel::TempAlloc};
    bool m_ArgumentScratchHeld = false;
    bool m_InStatePass = false;
    uint64_t m_StatePassTime = 0;
    Net::BitStream m_StateStream;
    std::vector<uint8_t> m_StateImage;
    std::vector<const PlayerRecord*> m_UpdateList;
    std::vector<const PlayerRecord*> m_InitialList;
    std::vector<std::pair<NetworkAssetGUID, PPtr<GameObject>>> m_AssetToPrefab;  // in GUID order, GUIDs unique
    std::map<InstanceID, NetworkAssetGUID> m_PrefabToAsset;

    // The aids.
    std::unique_ptr<Net::NatPunchthroughClient> m_NatPunchthrough;
    Net::Guid m_NatTarget;
    bool m_NatConnectPending = false;
    int64_t m_NatConnectStart = 0;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_TesterStatus = -1;
    std::string m_ProxyHostName;
    std::string m_FacilitatorHostName;
    std::string m_ConnectionTesterHostName;
    Thread m_PingThread;
    std::deque<PingTime*> m_PingQueue;
    PingTime* m_RunningPing = nullptr;  // handed to the ping thread as it starts
    PingTransportFactory m_PingTransportFactory = nullptr;
};

// Register callback: ("NetworkManager", 149, base GlobalGameManager, concrete).
void DeclareNetworkManagerClass();
// Initialise callback: script methods with the "RPC" attribute register their
// names with the manager's peer as the script host finds them.
void InitializeNetworkManagerClass();
// Clean-up callback: removes that hook.
void CleanupNetworkManagerClass();

// The manager of slot 13, or null when none exists.
NetworkManager* GetNetworkManagerIfExists();
