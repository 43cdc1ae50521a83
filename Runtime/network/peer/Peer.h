#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/core/threads/Thread.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/network/peer/MessageIdentifiers.h"
#include "Runtime/network/peer/SystemAddress.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace Net {

class BitStream;
class PeerPlugin;
struct ControlMessage;

// A message the peer hands out: its bytes (the message id first), where it
// came from, and its size in bits. Given back with Peer::DeallocatePacket.
struct Packet {
    SystemAddress systemAddress;
    Guid guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;

private:
    friend class Peer;
    ENetPacket* m_Transport = nullptr;  // the arrived packet that data points into
    std::vector<uint8_t> m_Storage;     // or the bytes of a message the peer made itself
};

// One endpoint of the multiplayer transport, over ENet on UDP. A network
// thread services the connections, so their time-outs and retransmissions do
// not depend on how often the caller looks; the caller meets it through
// locked queues: the commands it sends and the packets it receives. The host
// itself is under a lock too: a Send or a Receive that finds it free does
// the host's work on the caller's thread at once instead of waiting for the
// network thread to wake.
//
// Connections: after ENet connects, the accepting side sends a nonce and the
// connecting side answers with HMAC-SHA256 of the password over it; only then
// do both report the connection (14 to the connecting side, 17 to the
// accepting side). The password itself never crosses the wire.
//
// A packet that starts [27][u64 time] carries the sender's clock; the time is
// rewritten on arrival into this peer's clock, with an offset learned when
// the connection is made and refreshed by pings.
class Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Opens the socket on bindAddress ("a.b.c.d") and the port (0: one the
    // system chooses) for up to maxConnections connections and starts the
    // network thread; false when started already or the socket cannot be opened.
    bool Startup(unsigned maxConnections, uint16_t port, const char* bindAddress = "0.0.0.0");
    // Closes every connection (with notification when waitMs is not 0, waiting
    // up to waitMs for them to be acknowledged), stops the thread and drops
    // every packet not yet received.
    void Shutdown(unsigned waitMs);
    bool IsActive() const;

    // Starts connecting; the outcome arrives as a packet (14, 15, 16, 18, 23).
    // Gives up with 15 when no connection is made within attempts x intervalMs.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                 unsigned attempts = 12, unsigned intervalMs = 500);
    // With notification the other side learns of it (19); without, it finds
    // the connection lost (20).
    void CloseConnection(const SystemAddress& target, bool sendNotification);
    // True for a connection that is made: not while connecting or closing.
    bool IsConnected(const SystemAddress& address) const;
    std::vector<SystemAddress> GetConnectionList() const;
    Guid GetGuidFromSystemAddress(const SystemAddress& address) const;

    // The address the socket is bound to.
    SystemAddress GetInternalID() const;
    Guid GetMyGuid() const { return m_Guid; }

    // What connecting peers must prove they know (empty: any password).
    void SetIncomingPassword(const char* password, int length);
    std::string GetIncomingPassword() const;
    void SetMaximumIncomingConnections(unsigned count);
    // A connection that acknowledges nothing for this long is lost (20).
    void SetTimeoutTime(unsigned milliseconds);
    // Pings every connection now and then, which keeps the clock offsets fresh.
    void SetOccasionalPing(bool enabled);
    // The last measured round trip to the address in ms, -1 before any.
    int GetLastPing(const SystemAddress& address) const;

    // Queues the bytes for sending (the priority is not used). Reliable kinds
    // travel as ENet's reliable packets; unreliable sequenced as its sequenced
    // unreliable packets, unreliable as unsequenced. With broadcast, to every
    // connection but target; else to target. False when nothing can be sent.
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
              int orderingChannel, const SystemAddress& target, bool broadcast);
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, int orderingChannel,
              const SystemAddress& target, bool broadcast);
    // The next packet, or null. Call packets (11) are handed out too: run them
    // with RunCall.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);
    // Blocks until a packet waits to be received, the peer is shut down or
    // the time passed; true when a packet waits. The network thread services
    // the host meanwhile.
    bool WaitForPacket(int timeoutMs);

    // This peer's clock in ms: the network clock plus an offset, which lets a
    // test stand in for a machine whose clock reads differently.
    uint64_t GetTime() const;
    void SetClockOffset(int64_t milliseconds) { m_ClockOffset.store(milliseconds); }

    // Plug-ins see every packet before the caller does (in the order they were
    // attached) and may take it; each is updated once per Receive. Used on
    // the caller's thread only; the peer does not own them.
    void AttachPlugin(PeerPlugin* plugin);
    void DetachPlugin(PeerPlugin* plugin);
    // Hands out a message made on this side (a plug-in's result) as if it had
    // arrived from the address, after the packets already waiting.
    void PushMessage(const uint8_t* data, uint32_t length, const SystemAddress& from, const Guid& guid);
    // A datagram outside any connection carrying the value; one arriving
    // here is handed out as [ID_RAW_PROBE][u8 kind][u64 value] (kind 0 the
    // probe, 1 the answer, which the peer sends back by itself).
    bool SendProbe(const SystemAddress& target, uint64_t value);

    // Calls by name.
    void RegisterCall(std::string_view name, CallHandler handler) { m_Calls.Register(name, handler); }
    void UnregisterCall(std::string_view name) { m_Calls.Unregister(name); }
    bool Call(std::string_view name, const BitStream* parameters, PacketPriority priority,
              PacketReliability reliability, int orderingChannel, const SystemAddress& target, bool broadcast,
              const uint64_t* timestamp);
    // The call wrapped for a relay proxy: [134][target's relay address] in
    // front of it, sent to the proxy.
    bool CallThroughRelay(std::string_view name, const BitStream* parameters, PacketPriority priority,
                          PacketReliability reliability, int orderingChannel, const SystemAddress& target,
                          const SystemAddress& proxy, const uint64_t* timestamp);
    // Runs a received call packet as a call from sender; an error text, or
    // empty when its handler ran.
    std::string RunCall(const uint8_t* data, uint32_t length, const SystemAddress& sender);

    // An unconnected ping: the peer at the address answers with a pong, which
    // arrives here as [28][u64 the ping's time].
    bool Ping(const char* host, uint16_t port);

    // Drops this fraction of arriving datagrams, chosen by a generator seeded
    // with seed (0: none dropped).
    void SetIncomingLossRate(float rate, uint32_t seed);
    // Shows every arriving datagram, on the thread that services the host
    // (the network thread, or a caller of Send or Receive); set before Startup.
    void SetDatagramObserver(std::function<void(const uint8_t* data, size_t length)> observer);

private:
    enum class State { kConnecting, kAuthenticating, kConnected, kClosing };
    struct Connection;
    struct Command;

    Packet* TakeNextPacket();
    static void* RunNetworkThread(void* peer);
    static int InterceptDatagram(ENetHost* host, ENetEvent* event);
    void NetworkLoop();
    // One pass over the host: commands, arrivals, deadlines, pings, sends.
    // Under m_HostLock.
    void ServiceOnce();
    void WaitForWork(int timeoutMs);
    // True while the caller has serviced the host within the last few ms.
    bool CallerServices() const;
    // True when a datagram waits at the socket (a look, not a read).
    bool DatagramWaiting() const;
    void RunCommands();
    void RunCommand(Command& command);
    void ConnectNow(Command& command);
    void SendNow(Command& command);
    void ReleaseUnsent(Command& command);
    void HandleEvent(const ENetEvent& event);
    void HandleConnect(ENetPeer* enetPeer);
    void HandleReceive(ENetPeer* enetPeer, ENetPacket* packet, uint8_t channel);
    void HandleDisconnect(ENetPeer* enetPeer, uint32_t reason);
    void HandleControl(Connection& connection, const ControlMessage& message);
    void Refuse(Connection& connection, uint32_t reason);
    void DropMalformed(Connection& connection, const char* what);
    void Establish(Connection& connection);
    void SendControl(Connection& connection, const ControlMessage& message);
    void PingConnections();
    void CheckConnectDeadlines();
    void CloseAllAndWait(unsigned waitMs);
    int OnDatagram(const SystemAddress& from, const uint8_t* data, size_t length);
    void HandleRawDatagram(const SystemAddress& from, const uint8_t* data, size_t length);
    void SendRaw(const SystemAddress& to, uint8_t kind, uint64_t time);
    void QueueEvent(uint8_t id, const Connection& connection);
    void QueuePacket(Packet* packet);
    void Publish(const Connection& connection);
    void Unpublish(const SystemAddress& address);
    void Forget(ENetPeer* enetPeer);
    void DiscardExisting(const SystemAddress& address);
    bool QueueCommand(Command command);
    void Wake();

    const Guid m_Guid;
    CallRegistry m_Calls;  // used on the caller's thread only
    std::vector<PeerPlugin*> m_Plugins;  // the same
    std::atomic<int64_t> m_ClockOffset{0};

    // Shared with the network thread, under m_Lock.
    mutable std::mutex m_Lock;
    std::deque<std::unique_ptr<Command>> m_Commands;
    std::deque<Packet*> m_Inbox;
    std::condition_variable m_InboxReady;
    struct Published {
        State state;
        Guid guid;
        int lastPing;
    };
    std::map<SystemAddress, Published> m_Published;
    std::string m_IncomingPassword;
    unsigned m_MaxIncoming = 0;
    unsigned m_TimeoutMs = 10000;
    bool m_OccasionalPing = true;
    bool m_Active = false;
    SystemAddress m_BoundAddress;

    std::atomic<bool> m_Stop{false};
    std::atomic<unsigned> m_ShutdownWaitMs{0};
    std::atomic<float> m_LossRate{0.0f};
    std::atomic<uint32_t> m_LossSeed{0};
    std::atomic<uint32_t> m_LossGeneration{0};
    std::function<void(const uint8_t*, size_t)> m_Observer;

    Thread m_Thread;
    int m_WakeFd = -1;
    std::atomic<bool> m_WakePending{false};
    std::atomic<uint64_t> m_LastCallerService{0};  // network clock, ms

    // The host and what it knows of its connections, under m_HostLock.
    std::mutex m_HostLock;
    ENetHost* m_Host = nullptr;
    int m_Socket = -1;
    std::map<SystemAddress, std::unique_ptr<Connection>> m_Connections;
    uint64_t m_NextPingTime = 0;
    uint64_t m_LastFullService = 0;  // network clock, ms
    bool m_Unflushed = false;  // ENet holds something queued since the last service or flush
    uint32_t m_AppliedLossGeneration = 0;
    uint64_t m_LossState = 0;
};

}  // namespace Net
