/*
 * Runs connections, a password handshake and messages over one ENet host that a network thread and
 * the callers share. Requests become commands, which whoever holds m_HostLock runs against ENet;
 * ENet's events pass through HandleEvent, become packets in the inbox and leave through Receive
 * once the plug-ins have seen them. m_HostLock guards the host and m_Connections; m_Lock guards
 * the command queue, the inbox and m_Published, the callers' view of the connections. Where both
 * are needed, m_HostLock is taken first. Shutdown joins the thread before it frees undelivered
 * packets.
 */
#include "Runtime/network/peer/Peer.h"

#include <enet/enet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/ControlMessage.h"
#include "Runtime/network/peer/NetworkClock.h"
#include "Runtime/network/peer/PasswordHandshake.h"
#include "Runtime/network/peer/PeerPlugin.h"

namespace Net {

namespace {

// The ENet channels: one per ordering channel, then the control channel.
constexpr uint8_t kControlChannel = kOrderingChannelCount;
// The control channel takes the index after the last ordering channel, so handshake messages do
// not wait behind the caller's data, nor the data behind them.
constexpr size_t kChannelCount = kOrderingChannelCount + 1;

// Why a connection was closed, sent with ENet's disconnect. A connection
// that ENet gives up on reports 0.
enum DisconnectReason : uint32_t {
    // These numbers travel to the other side and arrive there as the data of the disconnect event,
    // where HandleDisconnect turns them into message ids; both ends must agree on them.
    kReasonTimedOut = 0,
    kReasonClosed = 1,
    kReasonInvalidPassword = 2,
    kReasonServerFull = 3,
    kReasonMalformed = 4,
};

// Raw datagrams (outside any connection) start with this tag, which no ENet
// datagram does (its first two bytes would name peer 4095 with compression on).
constexpr uint8_t kRawTag[6] = {0xFF, 0xFF, 'O', 'R', 'A', 'W'};
// Tag, kind and one 64-bit value: 6 + 1 + 8 = 15 bytes. HandleRawDatagram ignores a tagged
// datagram of another length.
constexpr size_t kRawDatagramSize = sizeof kRawTag + 1 + 8;
enum RawKind : uint8_t { kRawPing = 1, kRawPong = 2, kRawProbe = 3, kRawProbeAnswer = 4 };

constexpr uint64_t kPingIntervalMs = 1000;
// The longest sleep while the thread watches the socket itself. It bounds how late ENet's resends,
// the connect deadlines and the pings are looked at when nothing else wakes the thread.
constexpr int kIdleWaitMs = 5;
// How long after the caller last serviced the host the thread leaves arrivals to it.
constexpr uint64_t kCallerServiceMs = 2;
// How long a pass may skip ENet's service when nothing is queued or has arrived.
constexpr uint64_t kQuietServiceMs = 1;

// The peer whose host the calling network thread services (one host per thread).
thread_local Peer* t_ServicedPeer = nullptr;

// ENet's initialisation is process-wide, so all peers share one call, even when several start at
// the same time.
void InitializeTransport()
{
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

SystemAddress AddressOf(const ENetAddress& address) { return SystemAddress{address.host, address.port}; }

ENetAddress ToENet(const SystemAddress& address)
{
    ENetAddress out{};
    out.host = address.binaryAddress;
    out.port = address.port;
    return out;
}

// Each step shifts the earlier bytes up and appends the next, so 0x01 followed by 0x02 gives
// 0x0102 whatever the byte order of the machine.
uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void WriteBigEndian64(uint8_t* bytes, uint64_t value)
{
    for (int i = 7; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<uint8_t>(value);
}

// UNRELIABLE may arrive in any order, while flag 0 is ENet's sequenced delivery, which discards a
// packet older than one already delivered on its channel. Other values become reliable, which ENet
// also keeps in order per channel, so a new enum value is reliable until it gets a case here.
enet_uint32 FlagsFor(PacketReliability reliability)
{
    switch (reliability) {
        case UNRELIABLE: return ENET_PACKET_FLAG_UNSEQUENCED;
        case UNRELIABLE_SEQUENCED: return 0;
        default: return ENET_PACKET_FLAG_RELIABLE;
    }
}

}  // namespace

// One record per address, owned by m_Connections and used only under m_HostLock. The ENet peer's
// data pointer leads back to it and must be cleared when the record goes: ENet reuses its peer
// slots, and HandleConnect takes a non-null pointer for an outgoing attempt.
struct Peer::Connection {
    SystemAddress address;
    ENetPeer* peer = nullptr;
    State state = State::kConnecting;
    bool incoming = false;
    bool answered = false;  // outgoing: the password answer went out
    Guid guid;
    std::string password;                 // outgoing: what to prove
    PasswordHandshake::Nonce nonce{};     // incoming: what was asked
    uint64_t deadline = 0;                // outgoing: when to give up connecting (network clock)
    // Subtracted from a remote timestamp to get local time. If the other clock shows 5000 when
    // this one shows 7000, the offset is -2000, and a remote 5100 becomes 7100.
    int64_t clockOffset = 0;              // the other side's clock minus this peer's
    int lastPing = -1;
};

// A request for whoever services the host next; the kind decides which fields count. It owns its
// packet until ENet takes a reference, so it can be moved but not copied.
struct Peer::Command {
    enum Kind { kConnect, kClose, kSend, kPing, kProbe, kApplyTimeout } kind = kSend;
    SystemAddress target;
    bool broadcast = false;
    bool notify = false;
    uint8_t channel = 0;
    ENetPacket* packet = nullptr;
    std::string password;
    uint64_t deadline = 0;  // kProbe: the value

    Command() = default;
    // The member initialisers run before the body, so the swap in the assignment hands the source
    // a null packet.
    Command(Command&& other) noexcept { *this = std::move(other); }
    Command& operator=(Command&& other) noexcept
    {
        kind = other.kind;
        target = other.target;
        broadcast = other.broadcast;
        notify = other.notify;
        channel = other.channel;
        // Swapping keeps the packet with exactly one command; a copied pointer would be destroyed
        // twice.
        std::swap(packet, other.packet);
        password = std::move(other.password);
        deadline = other.deadline;
        return *this;
    }
    // A packet that was never handed to the host (the peer shut down first).
    ~Command()
    {
        // ENet counts a reference for each queue that holds the packet and frees it with the last
        // one, so only a count of zero leaves the packet to this command.
        if (packet != nullptr && packet->referenceCount == 0)
            enet_packet_destroy(packet);
    }
};

Peer::Peer() : m_Guid(Guid::Random()) {}

Peer::~Peer()
{
    // Ends the thread without waiting for goodbyes. The peer does not own its plug-ins, but those
    // still attached must exist at this point, as they are told of the detachment next.
    Shutdown(0);
    for (PeerPlugin* plugin : m_Plugins)
        plugin->OnDetach();
}

bool Peer::Startup(unsigned maxConnections, uint16_t port, const char* bindAddress)
{
    // Host lock first: the network thread takes m_Lock while it services the host, so the opposite
    // order could deadlock.
    std::lock_guard<std::mutex> host(m_HostLock);
    std::lock_guard<std::mutex> lock(m_Lock);
    // ENet allows at most 4095 peer slots, and one is added below, so 4094 is the largest count
    // accepted.
    if (m_Active || maxConnections == 0 || maxConnections >= ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return false;
    SystemAddress bind;
    if (!SystemAddress::FromText(bindAddress != nullptr ? bindAddress : "0.0.0.0", port, bind))
        return false;
    InitializeTransport();
    const ENetAddress address = ToENet(bind);
    // One spare slot, so that a connection beyond the limit can be told so.
    m_Host = enet_host_create(&address, maxConnections + 1, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_WakeFd < 0) {
        enet_host_destroy(m_Host);
        m_Host = nullptr;
        return false;
    }
    m_Host->intercept = &Peer::InterceptDatagram;
    // WaitForWork polls the socket without the host lock, so it uses this copy instead of reaching
    // through m_Host.
    m_Socket = m_Host->socket;
    ENetAddress bound{};
    // With port 0 the system picks the port, so the address is read back from the socket to learn
    // the real one.
    enet_socket_get_address(m_Host->socket, &bound);
    m_BoundAddress = AddressOf(bound);
    m_MaxIncoming = maxConnections;
    m_Stop.store(false);
    m_WakePending.store(false);
    m_Active = true;
    m_Thread.Start(&Peer::RunNetworkThread, this);
    return true;
}

void Peer::Shutdown(unsigned waitMs)
{
    {
        // Only looks at the flag and lets go of the lock, since the thread needs it to finish its
        // last pass. m_Active stays true until after the join, so a Startup in between is refused.
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Active)
            return;
    }
    m_ShutdownWaitMs.store(waitMs);
    m_Stop.store(true);
    Wake();
    // The thread destroys the host on its way out. The wake descriptor is closed only after that,
    // as its number could otherwise be reused for something else while the thread still polls it.
    m_Thread.Join(false);
    close(m_WakeFd);
    m_WakeFd = -1;
    // Both queues are emptied under the lock and released outside it. Commands that came after the
    // thread's last pass never run, and their destructors free the unsent packets. Packets not yet
    // received are discarded, events from the closing itself included.
    std::deque<std::unique_ptr<Command>> commands;
    std::deque<Packet*> inbox;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        commands.swap(m_Commands);
        inbox.swap(m_Inbox);
        m_Published.clear();
        m_Active = false;
    }
    // A caller in WaitForPacket now finds m_Active false and returns without sitting out its
    // timeout.
    m_InboxReady.notify_all();
    for (Packet* packet : inbox)
        DeallocatePacket(packet);
}

bool Peer::IsActive() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Active;
}

bool Peer::Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned attempts,
                   unsigned intervalMs)
{
    SystemAddress target;
    if (!ResolveHostAddress(host, port, target) || port == 0)
        return false;
    Command command;
    command.kind = Command::kConnect;
    command.target = target;
    if (password != nullptr && passwordLength > 0)
        command.password.assign(password, static_cast<size_t>(passwordLength));
    // One budget for the whole attempt, handshake included, as ENet does its own resending: 12
    // attempts at 500 ms allow 6000 ms. The cast comes before the multiplication, so large values
    // do not overflow 32 bits.
    command.deadline = GetTimeMS() + static_cast<uint64_t>(attempts) * intervalMs;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Active)
            return false;
        // Any published entry counts, even one still connecting: the caller gets
        // ID_ALREADY_CONNECTED and true instead of a second attempt.
        if (m_Published.count(target) != 0) {
            auto* packet = new Packet;
            packet->m_Storage = {ID_ALREADY_CONNECTED};
            packet->data = packet->m_Storage.data();
            packet->length = 1;
            packet->bitSize = 8;
            packet->systemAddress = target;
            packet->guid = m_Published[target].guid;
            m_Inbox.push_back(packet);
            return true;
        }
        // Published before the command is queued, so a second Connect to this address is caught
        // while the first still waits for the host.
        m_Published[target] = Published{State::kConnecting, kUnassignedGuid, -1};
    }
    return QueueCommand(std::move(command));
}

void Peer::CloseConnection(const SystemAddress& target, bool sendNotification)
{
    Command command;
    command.kind = Command::kClose;
    command.target = target;
    command.notify = sendNotification;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // IsConnected turns false right away, although the connection itself lives on until the
        // command runs. An address without a connection passes through without effect.
        m_Published.erase(target);
    }
    QueueCommand(std::move(command));
}

bool Peer::IsConnected(const SystemAddress& address) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Published.find(address);
    return found != m_Published.end() && found->second.state == State::kConnected;
}

std::vector<SystemAddress> Peer::GetConnectionList() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<SystemAddress> list;
    for (const auto& [address, published] : m_Published)
        if (published.state == State::kConnected)
            list.push_back(address);
    return list;
}

Guid Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Published.find(address);
    return found != m_Published.end() ? found->second.guid : kUnassignedGuid;
}

// -1 stands both for an unknown address and for a connection that has had no pong yet.
int Peer::GetLastPing(const SystemAddress& address) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Published.find(address);
    return found != m_Published.end() ? found->second.lastPing : -1;
}

SystemAddress Peer::GetInternalID() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Active ? m_BoundAddress : kUnassignedSystemAddress;
}

void Peer::SetIncomingPassword(const char* password, int length)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (password != nullptr && length > 0)
        m_IncomingPassword.assign(password, static_cast<size_t>(length));
    else
        m_IncomingPassword.clear();
}

std::string Peer::GetIncomingPassword() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_IncomingPassword;
}

void Peer::SetMaximumIncomingConnections(unsigned count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_MaxIncoming = count;
}

void Peer::SetTimeoutTime(unsigned milliseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Stored even while inactive, because ConnectNow and HandleConnect read it for each new
        // connection; the command below brings the existing ones in line.
        m_TimeoutMs = milliseconds;
        if (!m_Active)
            return;
    }
    Command command;
    command.kind = Command::kApplyTimeout;
    QueueCommand(std::move(command));
}

void Peer::SetOccasionalPing(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_OccasionalPing = enabled;
}

// True means that the message was accepted here, not that it arrived: a close queued earlier may
// run first, after which SendNow finds no connection and the packet is dropped. An empty message
// is refused because the receiving side closes a connection over one.
bool Peer::Send(const uint8_t* data, uint32_t length, PacketPriority, PacketReliability reliability,
                int orderingChannel, const SystemAddress& target, bool broadcast)
{
    if (data == nullptr || length == 0 || orderingChannel < 0 || orderingChannel >= kOrderingChannelCount)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Active)
            return false;
        if (!broadcast) {
            const auto found = m_Published.find(target);
            if (found == m_Published.end() || found->second.state != State::kConnected)
                return false;
        }
    }
    Command command;
    command.kind = Command::kSend;
    command.target = target;
    command.broadcast = broadcast;
    // Reliable without order travels on channel 0.
    command.channel = static_cast<uint8_t>(reliability == RELIABLE ? 0 : orderingChannel);
    command.packet = enet_packet_create(data, length, FlagsFor(reliability));
    if (command.packet == nullptr)
        return false;
    // With the host free, the packet goes to ENet at once; commands queued
    // before it go first.
    if (m_HostLock.try_lock()) {
        std::lock_guard<std::mutex> host(m_HostLock, std::adopt_lock);
        // The network thread may have destroyed the host since m_Active was read. The command's
        // destructor then frees the packet.
        if (m_Host == nullptr)
            return false;
        Peer* const servicing = std::exchange(t_ServicedPeer, this);
        RunCommands();
        SendNow(command);
        ReleaseUnsent(command);
        t_ServicedPeer = servicing;
        // A caller that polls Receive sends it with its next poll (sends
        // queued until then leave together); else the thread is woken to.
        if (!CallerServices())
            Wake();
        return true;
    }
    return QueueCommand(std::move(command));
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, int orderingChannel,
                const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel, target,
                broadcast);
}

// The plug-ins get their regular update first. Each packet is then offered to them in the order of
// attachment until one takes it, and a taken packet is freed. A returned packet belongs to the
// caller, who hands it to DeallocatePacket; null means that nothing is waiting now.
Packet* Peer::Receive()
{
    // Indexed rather than iterated, since a plug-in that attaches another from its callback may
    // make the vector reallocate. No lock guards m_Plugins, so attaching, detaching and receiving
    // belong on one thread.
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        m_Plugins[i]->Update();
    while (Packet* packet = TakeNextPacket()) {
        bool taken = false;
        for (size_t i = 0; i < m_Plugins.size() && !taken; ++i)
            taken = m_Plugins[i]->OnReceive(*packet);
        if (!taken)
            return packet;
        DeallocatePacket(packet);
    }
    return nullptr;
}

void Peer::AttachPlugin(PeerPlugin* plugin)
{
    if (plugin == nullptr || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    // The plug-in is in the list when OnAttach runs, and already out of it when DetachPlugin calls
    // OnDetach. Only the pointer is kept, so a plug-in has to be detached before it is destroyed.
    m_Plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void Peer::DetachPlugin(PeerPlugin* plugin)
{
    const auto found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (found == m_Plugins.end())
        return;
    m_Plugins.erase(found);
    plugin->OnDetach();
}

void Peer::PushMessage(const uint8_t* data, uint32_t length, const SystemAddress& from, const Guid& guid)
{
    auto* packet = new Packet;
    // The bytes are copied, so the caller's buffer may go away afterwards. The message takes the
    // normal way through the inbox and is offered to the plug-ins too.
    packet->m_Storage.assign(data, data + length);
    packet->data = packet->m_Storage.data();
    packet->length = length;
    packet->bitSize = length * 8;
    packet->systemAddress = from;
    packet->guid = guid;
    QueuePacket(packet);
}

bool Peer::SendProbe(const SystemAddress& target, uint64_t value)
{
    Command command;
    command.kind = Command::kProbe;
    command.target = target;
    command.deadline = value;
    return QueueCommand(std::move(command));
}

Packet* Peer::TakeNextPacket()
{
    // The first pass looks in the inbox. If that is empty and the host is free, this thread
    // services the host and the second pass looks again. If another thread holds the host, the
    // call gives up instead of waiting for it.
    for (int pass = 0; pass < 2; ++pass) {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (!m_Inbox.empty()) {
                Packet* packet = m_Inbox.front();
                m_Inbox.pop_front();
                return packet;
            }
        }
        // Nothing waiting: look at the host now if the network thread is not.
        if (pass == 1 || !m_HostLock.try_lock())
            break;
        std::lock_guard<std::mutex> host(m_HostLock, std::adopt_lock);
        if (m_Host == nullptr)
            break;
        // InterceptDatagram finds its peer through this thread-local pointer; without it, raw
        // datagrams would go to ENet as ordinary input. The earlier value is put back in case this
        // call sits inside the servicing of another peer.
        Peer* const servicing = std::exchange(t_ServicedPeer, this);
        ServiceOnce();
        t_ServicedPeer = servicing;
        // Tells CallerServices that somebody polls. Relaxed order is enough for a hint that guards
        // no other data.
        m_LastCallerService.store(GetTimeMS(), std::memory_order_relaxed);
    }
    return nullptr;
}

void Peer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    // With m_Transport set, the data lies in an ENet packet that has to be freed separately;
    // otherwise it lies in m_Storage and goes with the object.
    if (packet->m_Transport != nullptr)
        enet_packet_destroy(packet->m_Transport);
    delete packet;
}

uint64_t Peer::GetTime() const { return GetTimeMS() + static_cast<uint64_t>(m_ClockOffset.load()); }

bool Peer::Call(std::string_view name, const BitStream* parameters, PacketPriority priority,
                PacketReliability reliability, int orderingChannel, const SystemAddress& target, bool broadcast,
                const uint64_t* timestamp)
{
    BitStream out;
    // The && stops at a call that cannot be written, so nothing is sent for it.
    return CallRegistry::WriteCall(out, name, parameters, timestamp) &&
           Send(out, priority, reliability, orderingChannel, target, broadcast);
}

bool Peer::CallThroughRelay(std::string_view name, const BitStream* parameters, PacketPriority priority,
                            PacketReliability reliability, int orderingChannel, const SystemAddress& target,
                            const SystemAddress& proxy, const uint64_t* timestamp)
{
    BitStream out;
    // The final target is written into the message, while the packet itself goes to the proxy,
    // which is the one that needs an established connection here.
    return CallRegistry::WriteRelayedCall(out, target, name, parameters, timestamp) &&
           Send(out, priority, reliability, orderingChannel, proxy, false);
}

std::string Peer::RunCall(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    return m_Calls.Run(data, length, sender, this);
}

bool Peer::Ping(const char* host, uint16_t port)
{
    Command command;
    command.kind = Command::kPing;
    // The && fixes the order: the target is filled in before the command is moved away. No
    // connection is needed, and a reply arrives as ID_PONG with the time that was sent.
    return ResolveHostAddress(host, port, command.target) && QueueCommand(std::move(command));
}

void Peer::SetIncomingLossRate(float rate, uint32_t seed)
{
    m_LossSeed.store(seed);
    m_LossRate.store(rate);
    // Raised last, so that when OnDatagram sees the new count the new seed is in place. It then
    // restarts its sequence, so the same seed and rate drop the same positions in the stream of
    // datagrams.
    m_LossGeneration.fetch_add(1);
}

// The observer runs with m_HostLock held, so it must not call Send or Receive on this peer. It is
// stored without a lock while the network thread may read it, so it belongs in place before
// Startup.
void Peer::SetDatagramObserver(std::function<void(const uint8_t*, size_t)> observer) { m_Observer = std::move(observer); }

bool Peer::QueueCommand(Command command)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Tested under the same lock as the push, so no command can join the queue once Shutdown
        // has emptied it.
        if (!m_Active)
            return false;
        m_Commands.push_back(std::make_unique<Command>(std::move(command)));
    }
    Wake();
    return true;
}

void Peer::Wake()
{
    if (m_WakePending.exchange(true))
        return;  // the thread is due to wake already
    const uint64_t one = 1;
    if (m_WakeFd >= 0 && write(m_WakeFd, &one, sizeof one) < 0) {
        // The counter is full only when the thread is already due to wake.
    }
}

void Peer::QueuePacket(Packet* packet)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Inbox.push_back(packet);
    }
    m_InboxReady.notify_all();
}

bool Peer::WaitForPacket(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // Watches the inbox without servicing the host, so the packets have to come from another
    // thread, normally the network thread. Shutdown ends the wait too; the test after it tells a
    // packet from a stop or a timeout.
    return m_InboxReady.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return !m_Inbox.empty() || !m_Active; }) &&
           !m_Inbox.empty();
}

void Peer::QueueEvent(uint8_t id, const Connection& connection)
{
    auto* packet = new Packet;
    packet->m_Storage = {id};
    packet->data = packet->m_Storage.data();
    packet->length = 1;
    packet->bitSize = 8;
    packet->systemAddress = connection.address;
    packet->guid = connection.guid;
    QueuePacket(packet);
}

// Copies what callers may see out of the record, which they cannot read without the host lock. It
// has to be called again after a change of state or ping.
void Peer::Publish(const Connection& connection)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Published[connection.address] = Published{connection.state, connection.guid, connection.lastPing};
}

void Peer::Unpublish(const SystemAddress& address)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Published.erase(address);
}

// The network thread.

void* Peer::RunNetworkThread(void* peer)
{
    static_cast<Peer*>(peer)->NetworkLoop();
    return nullptr;
}

void Peer::NetworkLoop()
{
    t_ServicedPeer = this;
    while (!m_Stop.load()) {
        {
            std::lock_guard<std::mutex> host(m_HostLock);
            ServiceOnce();
        }
        WaitForWork(kIdleWaitMs);
    }
    // One last pass: commands queued before the stop still reach ENet, then the connections are
    // closed within the wait. The data pointers are cleared before the records they lead to are
    // freed.
    std::lock_guard<std::mutex> host(m_HostLock);
    RunCommands();
    CloseAllAndWait(m_ShutdownWaitMs.load());
    for (auto& [address, connection] : m_Connections)
        connection->peer->data = nullptr;
    m_Connections.clear();
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    t_ServicedPeer = nullptr;
}

void Peer::ServiceOnce()
{
    // Commands run first, so what they send can leave with the service below.
    RunCommands();
    // A pass with nothing queued, nothing arrived and the last full pass
    // under a millisecond ago has nothing to do: ENet's service would walk
    // every connection slot twice to find that out.
    const uint64_t now = GetTimeMS();
    // With the last full pass at 1000 ms, a quiet pass at 1000 returns here and one at 1001 goes
    // on. Unflushed sends or a waiting datagram lift the limit.
    if (!m_Unflushed && now < m_LastFullService + kQuietServiceMs && !DatagramWaiting())
        return;
    m_LastFullService = now;
    // A service that finds nothing has sent everything queued, acknowledged
    // every arrival and read the socket dry; one that stops at an event may
    // have stopped short of sending, so a flush follows. Its further events
    // are handed out without another round of sends and reads.
    ENetEvent event;
    if (enet_host_service(m_Host, &event, 0) > 0) {
        m_Unflushed = true;
        do
            HandleEvent(event);
        while (enet_host_check_events(m_Host, &event) > 0);
    } else {
        m_Unflushed = false;
    }
    // Comes after the events, so an acceptance that has just arrived wins over a deadline that has
    // just passed.
    CheckConnectDeadlines();
    PingConnections();
    // Else the flush would only walk every connection slot again.
    if (m_Unflushed) {
        enet_host_flush(m_Host);
        m_Unflushed = false;
    }
}

bool Peer::DatagramWaiting() const
{
    pollfd wait = {m_Socket, POLLIN, 0};
    return poll(&wait, 1, 0) > 0;
}

bool Peer::CallerServices() const
{
    return GetTimeMS() < m_LastCallerService.load(std::memory_order_relaxed) + kCallerServiceMs;
}

void Peer::WaitForWork(int timeoutMs)
{
    // While the caller keeps servicing the host itself (it polls Receive),
    // the thread leaves the arrivals to it and only keeps time.
    const bool callerServices = CallerServices();
    pollfd waits[2] = {{m_WakeFd, POLLIN, 0}, {m_Socket, POLLIN, 0}};
    // While a caller services the host, only the wake descriptor is watched, for 2 ms; the socket
    // would wake the thread for arrivals the caller is about to read. Otherwise an arrival, a wake
    // or the timeout ends the wait.
    if (poll(waits, callerServices ? 1 : 2, callerServices ? static_cast<int>(kCallerServiceMs) : timeoutMs) > 0 &&
        (waits[0].revents & POLLIN) != 0) {
        m_WakePending.store(false);
        uint64_t count = 0;
        if (read(m_WakeFd, &count, sizeof count) < 0) {
            // Nothing was pending after all.
        }
    }
}

void Peer::RunCommands()
{
    // Every Send and every poll comes here, mostly with nothing queued: an
    // empty queue costs a look, not a queue of our own (a deque allocates
    // even when empty, through the allocator all threads share).
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Commands.empty())
            return;
    }
    // Commands leave the queue only here, under the host lock: it is not
    // empty yet.
    std::deque<std::unique_ptr<Command>> commands;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Swapped out so that the commands run without m_Lock: Unpublish and QueueEvent lock it
        // themselves and would deadlock.
        commands.swap(m_Commands);
    }
    for (auto& command : commands)
        RunCommand(*command);
}

void Peer::RunCommand(Command& command)
{
    switch (command.kind) {
        case Command::kConnect: ConnectNow(command); break;
        case Command::kSend:
            SendNow(command);
            ReleaseUnsent(command);
            break;
        case Command::kPing: SendRaw(command.target, kRawPing, GetTime()); break;
        case Command::kProbe: SendRaw(command.target, kRawProbe, command.deadline); break;
        case Command::kClose: {
            const auto found = m_Connections.find(command.target);
            if (found == m_Connections.end())
                break;
            Connection& connection = *found->second;
            // With notice, the record stays as kClosing until ENet reports the disconnect, and
            // HandleDisconnect then removes it without an event. A connection already closing is
            // left alone.
            if (command.notify && connection.state != State::kClosing) {
                connection.state = State::kClosing;
                enet_peer_disconnect(connection.peer, kReasonClosed);
                m_Unflushed = true;
            } else if (!command.notify) {
                // A reset sends nothing to the other side and raises no ENet event, so the record
                // has to be removed here.
                enet_peer_reset(connection.peer);
                Forget(connection.peer);
            }
            break;
        }
        case Command::kApplyTimeout: {
            unsigned timeout;
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                timeout = m_TimeoutMs;
            }
            for (auto& [address, connection] : m_Connections)
                enet_peer_timeout(connection->peer, 0, timeout, timeout);
            break;
        }
    }
}

void Peer::ConnectNow(Command& command)
{
    auto connection = std::make_unique<Connection>();
    connection->address = command.target;
    connection->password = std::move(command.password);
    connection->deadline = command.deadline;
    const ENetAddress address = ToENet(command.target);
    connection->peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    // Null when ENet has no free peer slot. The address is unpublished before the event is queued,
    // so a caller that reacts to the event can try again.
    if (connection->peer == nullptr) {
        Unpublish(command.target);
        QueueEvent(ID_CONNECTION_ATTEMPT_FAILED, *connection);
        return;
    }
    unsigned timeout;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        timeout = m_TimeoutMs;
    }
    enet_peer_timeout(connection->peer, 0, timeout, timeout);
    connection->peer->data = connection.get();
    m_Unflushed = true;
    // Must come before the assignment, which would otherwise free the old record while its ENet
    // peer still points to it.
    DiscardExisting(command.target);  // a connection still closing to the same address
    m_Connections[command.target] = std::move(connection);
}

void Peer::SendNow(Command& command)
{
    // In a broadcast the target names the one connection to leave out. All recipients share a
    // single packet, for which ENet counts one reference each.
    if (command.broadcast) {
        for (auto& [address, connection] : m_Connections)
            if (connection->state == State::kConnected && address != command.target)
                m_Unflushed |= enet_peer_send(connection->peer, command.channel, command.packet) == 0;
        return;
    }
    const auto found = m_Connections.find(command.target);
    if (found != m_Connections.end() && found->second->state == State::kConnected)
        m_Unflushed |= enet_peer_send(found->second->peer, command.channel, command.packet) == 0;
}

void Peer::ReleaseUnsent(Command& command)
{
    // ENet frees a packet it took once it is sent; one nobody took is freed here.
    if (command.packet != nullptr && command.packet->referenceCount == 0)
        enet_packet_destroy(command.packet);
    // Cleared in either case: ENet may free a packet it took during a later service, so the
    // command's destructor must not look at it again.
    command.packet = nullptr;
}

void Peer::HandleEvent(const ENetEvent& event)
{
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: HandleConnect(event.peer); break;
        case ENET_EVENT_TYPE_RECEIVE: HandleReceive(event.peer, event.packet, event.channelID); break;
        case ENET_EVENT_TYPE_DISCONNECT: HandleDisconnect(event.peer, event.data); break;
        case ENET_EVENT_TYPE_NONE: break;
    }
}

void Peer::HandleConnect(ENetPeer* enetPeer)
{
    // ENet reports both directions with the same event. ConnectNow sets the pointer on outgoing
    // attempts, so null means that somebody connected to this peer.
    if (auto* outgoing = static_cast<Connection*>(enetPeer->data)) {
        // Our own attempt got through: the server's nonce comes next.
        outgoing->state = State::kAuthenticating;
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->address = AddressOf(enetPeer->address);
    connection->peer = enetPeer;
    connection->incoming = true;
    connection->state = State::kAuthenticating;
    enetPeer->data = connection.get();
    unsigned maxIncoming, timeout;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        maxIncoming = m_MaxIncoming;
        timeout = m_TimeoutMs;
    }
    enet_peer_timeout(enetPeer, 0, timeout, timeout);
    // Only incoming connections count, and closing ones do not. With a maximum of 2 and two open
    // ones, the third is refused; it is not in the map yet and so does not count itself.
    unsigned incoming = 0;
    for (const auto& [address, other] : m_Connections)
        if (other->incoming && other->state != State::kClosing)
            ++incoming;
    // A stale record of the same address (its end went away unseen) gives way.
    DiscardExisting(connection->address);
    Connection& added = *connection;
    m_Connections[added.address] = std::move(connection);
    if (incoming >= maxIncoming) {
        // The refusal needs a working ENet connection to carry its reason, which is what the extra
        // slot in Startup is for. The other side reports ID_NO_FREE_INCOMING_CONNECTIONS.
        Refuse(added, kReasonServerFull);
        return;
    }
    // The accepting side opens the handshake: kNonce goes out, kAnswer comes back and kAccepted
    // confirms it. A new nonce for each connection keeps an answer given on one from fitting
    // another.
    added.nonce = PasswordHandshake::MakeNonce();
    ControlMessage nonce;
    nonce.type = ControlMessage::kNonce;
    nonce.guid = m_Guid.value;
    nonce.time = GetTime();
    nonce.nonce = added.nonce;
    SendControl(added, nonce);
}

void Peer::HandleReceive(ENetPeer* enetPeer, ENetPacket* packet, uint8_t channel)
{
    auto* connection = static_cast<Connection*>(enetPeer->data);
    // ENet hands over ownership of the packet with the event, so each path from here destroys it
    // or passes it on.
    if (connection == nullptr || connection->state == State::kClosing) {
        enet_packet_destroy(packet);
        return;
    }
    if (channel == kControlChannel) {
        ControlMessage message;
        const bool parsed = ControlMessage::Parse(packet->data, packet->dataLength, message);
        enet_packet_destroy(packet);
        if (parsed)
            HandleControl(*connection, message);
        else
            DropMalformed(*connection, "a malformed control message");
        return;
    }
    // Data before the handshake ended: the server sends none before it
    // accepted the answer, which may still be on its way on the control channel.
    if (connection->state == State::kAuthenticating && !connection->incoming && connection->answered)
        Establish(*connection);
    const size_t length = packet->dataLength;
    // A timestamped message needs at least one byte after its header. The same test makes sure
    // that the eight bytes read at offset 1 below are there.
    if (connection->state != State::kConnected || length == 0 ||
        (packet->data[0] == ID_TIMESTAMP && length < kTimestampHeaderSize + 1)) {
        enet_packet_destroy(packet);
        DropMalformed(*connection, connection->state != State::kConnected ? "data before its handshake" : "a malformed packet");
        return;
    }
    if (packet->data[0] == ID_TIMESTAMP) {
        // The timestamp is converted to this peer's clock inside the packet, so whoever receives
        // it need not know the offset.
        const uint64_t remote = ReadBigEndian64(packet->data + 1);
        WriteBigEndian64(packet->data + 1, remote - static_cast<uint64_t>(connection->clockOffset));
    }
    auto* received = new Packet;
    received->systemAddress = connection->address;
    received->guid = connection->guid;
    received->data = packet->data;
    received->length = static_cast<uint32_t>(length);
    received->bitSize = static_cast<uint32_t>(length * 8);
    // The payload is not copied: data points into the ENet packet, which stays alive until
    // DeallocatePacket destroys it through this pointer.
    received->m_Transport = packet;
    QueuePacket(received);
}

void Peer::HandleControl(Connection& connection, const ControlMessage& message)
{
    const uint64_t now = GetTime();
    const bool authenticating = connection.state == State::kAuthenticating;
    // A handled message returns. A break means that the message does not fit the role or stage of
    // this connection, and leads to DropMalformed below.
    switch (message.type) {
        case ControlMessage::kNonce: {
            if (connection.incoming || !authenticating || connection.answered)
                break;
            connection.guid = Guid{message.guid};
            // A first estimate that ignores the travel time; the pong to the ping from Establish
            // refines it. The unsigned difference wraps and the cast makes it signed, so 5000 -
            // 7000 gives -2000.
            connection.clockOffset = static_cast<int64_t>(message.time - now);
            ControlMessage answer;
            answer.type = ControlMessage::kAnswer;
            answer.guid = m_Guid.value;
            answer.time = now;
            answer.answer = PasswordHandshake::AnswerFor(connection.password, message.nonce);
            connection.answered = true;
            SendControl(connection, answer);
            return;
        }
        case ControlMessage::kAnswer: {
            if (!connection.incoming || !authenticating)
                break;
            // Read when the answer arrives, so a password changed during the handshake already
            // applies.
            const std::string password = GetIncomingPassword();
            if (!PasswordHandshake::IsCorrect(password, connection.nonce, message.answer)) {
                Refuse(connection, kReasonInvalidPassword);
                return;
            }
            connection.guid = Guid{message.guid};
            connection.clockOffset = static_cast<int64_t>(message.time - now);
            ControlMessage accepted;
            accepted.type = ControlMessage::kAccepted;
            accepted.time = now;
            // Queued ahead of the ping from Establish on the same reliable channel, so the other
            // side gets the acceptance first.
            SendControl(connection, accepted);
            Establish(connection);
            return;
        }
        case ControlMessage::kAccepted:
            if (connection.incoming || !connection.answered)
                break;
            // Data may have overtaken this message and established the connection already; then
            // nothing is left to do.
            if (authenticating)
                Establish(connection);
            return;
        case ControlMessage::kPing: {
            ControlMessage pong;
            pong.type = ControlMessage::kPong;
            pong.echoedTime = message.time;
            pong.time = now;
            SendControl(connection, pong);
            return;
        }
        case ControlMessage::kPong: {
            // An echo later than the present would make the unsigned subtraction wrap to a huge
            // round trip.
            if (message.echoedTime > now)
                break;
            const uint64_t roundTrip = now - message.echoedTime;
            // Assumes that the reply was sent halfway through the round trip. Echoed 1000, now
            // 1040 and the other clock at 5020 give a round trip of 40 and an offset of 5020 + 20
            // - 1040 = 4000.
            connection.clockOffset = static_cast<int64_t>(message.time + roundTrip / 2 - now);
            connection.lastPing = static_cast<int>(roundTrip);
            if (connection.state == State::kConnected)
                Publish(connection);
            return;
        }
    }
    DropMalformed(connection, "an unexpected control message");
}

void Peer::Establish(Connection& connection)
{
    connection.state = State::kConnected;
    // Published before the event is queued, so a caller that reads the event can send at once. The
    // ping below brings a first round trip even when occasional pings are off.
    Publish(connection);
    QueueEvent(connection.incoming ? ID_NEW_INCOMING_CONNECTION : ID_CONNECTION_REQUEST_ACCEPTED, connection);
    ControlMessage ping;
    ping.type = ControlMessage::kPing;
    ping.time = GetTime();
    SendControl(connection, ping);
}

void Peer::SendControl(Connection& connection, const ControlMessage& message)
{
    const std::vector<uint8_t> bytes = message.Encode();
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet does not take the packet when the send fails, so it is freed here.
    if (packet != nullptr && enet_peer_send(connection.peer, kControlChannel, packet) < 0)
        enet_packet_destroy(packet);
    else
        m_Unflushed = true;
}

void Peer::Refuse(Connection& connection, uint32_t reason)
{
    // From here HandleReceive drops whatever still arrives, and HandleDisconnect raises no event.
    // The record itself stays until ENet reports the disconnect.
    connection.state = State::kClosing;
    Unpublish(connection.address);
    enet_peer_disconnect(connection.peer, reason);
    m_Unflushed = true;
}

void Peer::DropMalformed(Connection& connection, const char* what)
{
    char message[160];
    std::snprintf(message, sizeof message, "Closed the connection to %s: it sent %s.",
                  connection.address.ToString().c_str(), what);
    ErrorString(message);
    // Read before Refuse overwrites the state. Since a closing connection ends without an event, a
    // caller who had it as connected is told here.
    const bool wasConnected = connection.state == State::kConnected;
    Refuse(connection, kReasonMalformed);
    if (wasConnected)
        QueueEvent(ID_CONNECTION_LOST, connection);
}

void Peer::HandleDisconnect(ENetPeer* enetPeer, uint32_t reason)
{
    auto* connection = static_cast<Connection*>(enetPeer->data);
    if (connection == nullptr)
        return;
    // The event depends on how far the connection got. An incoming one that never finished its
    // handshake ends silently, as the caller was not told of it. An established one counts as lost
    // for reason 0 and as closed by the other side for any other.
    switch (connection->state) {
        case State::kConnecting: QueueEvent(ID_CONNECTION_ATTEMPT_FAILED, *connection); break;
        case State::kAuthenticating:
            if (connection->incoming)
                break;
            QueueEvent(reason == kReasonServerFull        ? ID_NO_FREE_INCOMING_CONNECTIONS
                       : reason == kReasonInvalidPassword ? ID_INVALID_PASSWORD
                                                          : ID_CONNECTION_ATTEMPT_FAILED,
                       *connection);
            break;
        case State::kConnected:
            QueueEvent(reason == kReasonTimedOut ? ID_CONNECTION_LOST : ID_DISCONNECTION_NOTIFICATION, *connection);
            break;
        case State::kClosing: break;
    }
    // Comes last, because it frees the record from which the events above are built.
    Forget(enetPeer);
}

void Peer::Forget(ENetPeer* enetPeer)
{
    auto* connection = static_cast<Connection*>(enetPeer->data);
    enetPeer->data = nullptr;
    if (connection == nullptr)
        return;
    const SystemAddress address = connection->address;
    const auto found = m_Connections.find(address);
    // Another record may hold this address by now; only the one that belongs to this ENet peer is
    // removed.
    if (found == m_Connections.end() || found->second.get() != connection)
        return;
    // A new attempt to the same address may be published already; leave it.
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        const auto published = m_Published.find(address);
        if (published != m_Published.end() && connection->state != State::kClosing &&
            !(published->second.state == State::kConnecting && connection->state != State::kConnecting))
            m_Published.erase(published);
    }
    m_Connections.erase(found);
}

void Peer::DiscardExisting(const SystemAddress& address)
{
    const auto found = m_Connections.find(address);
    if (found == m_Connections.end())
        return;
    // Cleared before the record goes, as ENet may give the slot to another peer. No event is
    // raised, and m_Published stays as it is, since it may already describe the connection that
    // takes this place.
    found->second->peer->data = nullptr;
    enet_peer_reset(found->second->peer);
    m_Connections.erase(found);
}

void Peer::CheckConnectDeadlines()
{
    const uint64_t now = GetTimeMS();
    // Collected first, because Forget erases from m_Connections and would invalidate the loop over
    // it.
    std::vector<ENetPeer*> expired;
    for (auto& [address, connection] : m_Connections)
        if (!connection->incoming && connection->deadline != 0 && now >= connection->deadline &&
            (connection->state == State::kConnecting || connection->state == State::kAuthenticating))
            expired.push_back(connection->peer);
    for (ENetPeer* enetPeer : expired) {
        // The event copies the address and guid, so it comes before Forget frees the record. The
        // reset in between leaves the data pointer in place, which Forget needs to find the
        // record.
        QueueEvent(ID_CONNECTION_ATTEMPT_FAILED, *static_cast<Connection*>(enetPeer->data));
        enet_peer_reset(enetPeer);
        Forget(enetPeer);
    }
}

void Peer::PingConnections()
{
    const uint64_t now = GetTimeMS();
    if (now < m_NextPingTime)
        return;
    // Moved on even when pings are off, so switching them on takes effect within one interval.
    m_NextPingTime = now + kPingIntervalMs;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_OccasionalPing)
            return;
    }
    ControlMessage ping;
    ping.type = ControlMessage::kPing;
    ping.time = GetTime();
    for (auto& [address, connection] : m_Connections)
        if (connection->state == State::kConnected)
            SendControl(*connection, ping);
}

void Peer::CloseAllAndWait(unsigned waitMs)
{
    // Zero sends no disconnect messages, so the other sides notice only by their own timeouts.
    if (waitMs == 0)
        return;
    for (auto& [address, connection] : m_Connections) {
        if (connection->state != State::kClosing) {
            connection->state = State::kClosing;
            enet_peer_disconnect(connection->peer, kReasonClosed);
        }
    }
    const uint64_t deadline = GetTimeMS() + waitMs;
    ENetEvent event;
    // Each finished disconnect arrives as an event and removes its record, so the loop ends early
    // once the last is gone. Connections whose other side stays silent are given up at the
    // deadline.
    while (!m_Connections.empty() && GetTimeMS() < deadline) {
        if (enet_host_service(m_Host, &event, 1) > 0)
            HandleEvent(event);
    }
}

// Raw datagrams and the loss hook.

int Peer::InterceptDatagram(ENetHost* host, ENetEvent* event)
{
    // ENet's callback passes only the host, so the peer comes from the thread-local pointer.
    // Without a match, returning 0 leaves the datagram to ENet.
    Peer* peer = t_ServicedPeer;
    if (peer == nullptr || peer->m_Host != host)
        return 0;
    const int consumed = peer->OnDatagram(AddressOf(host->receivedAddress), host->receivedData, host->receivedDataLength);
    // A consumed datagram makes no event.
    if (consumed == 1 && event != nullptr)
        event->type = ENET_EVENT_TYPE_NONE;
    return consumed;
}

int Peer::OnDatagram(const SystemAddress& from, const uint8_t* data, size_t length)
{
    // The observer comes before the loss hook and so sees the datagrams that are dropped below as
    // well.
    if (m_Observer)
        m_Observer(data, length);
    const float lossRate = m_LossRate.load();
    if (lossRate > 0.0f) {
        const uint32_t generation = m_LossGeneration.load();
        if (generation != m_AppliedLossGeneration) {
            m_AppliedLossGeneration = generation;
            m_LossState = m_LossSeed.load();
        }
        // splitmix64: a small, well-mixed sequence from the seed.
        uint64_t z = (m_LossState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a
        // float holds exactly. A rate of 0.25 drops values below 4194304 out of 16777216, and a
        // rate of 1 drops everything.
        if (static_cast<float>(z >> 40) / static_cast<float>(1 << 24) < lossRate)
            return 1;
    }
    // Raw datagrams have passed the loss test too. A tagged one is consumed even when
    // HandleRawDatagram ignores it, so ENet never tries to parse it.
    if (length >= sizeof kRawTag && std::memcmp(data, kRawTag, sizeof kRawTag) == 0) {
        HandleRawDatagram(from, data, length);
        return 1;
    }
    return 0;
}

void Peer::HandleRawDatagram(const SystemAddress& from, const uint8_t* data, size_t length)
{
    if (length != kRawDatagramSize)
        return;
    const uint8_t kind = data[sizeof kRawTag];
    const uint64_t time = ReadBigEndian64(data + sizeof kRawTag + 1);
    if (kind == kRawPing) {
        // The time goes back unchanged, so the round trip can be taken from the asker's clock
        // alone.
        SendRaw(from, kRawPong, time);
    } else if (kind == kRawProbe || kind == kRawProbeAnswer) {
        if (kind == kRawProbe)
            SendRaw(from, kRawProbeAnswer, m_Guid.value);
        // The message holds the id, then 0 for a probe or 1 for an answer, then the eight-byte
        // value. In an answer that value is the guid of the peer that replied, not the value the
        // probe carried.
        uint8_t bytes[10] = {ID_RAW_PROBE, static_cast<uint8_t>(kind == kRawProbe ? 0 : 1)};
        WriteBigEndian64(bytes + 2, time);
        PushMessage(bytes, sizeof bytes, from, kUnassignedGuid);
    } else if (kind == kRawPong) {
        auto* packet = new Packet;
        packet->m_Storage.resize(9);
        packet->m_Storage[0] = ID_PONG;
        WriteBigEndian64(packet->m_Storage.data() + 1, time);
        packet->data = packet->m_Storage.data();
        packet->length = 9;
        packet->bitSize = 72;
        packet->systemAddress = from;
        QueuePacket(packet);
    }
}

void Peer::SendRaw(const SystemAddress& to, uint8_t kind, uint64_t time)
{
    uint8_t bytes[kRawDatagramSize];
    std::memcpy(bytes, kRawTag, sizeof kRawTag);
    bytes[sizeof kRawTag] = kind;
    WriteBigEndian64(bytes + sizeof kRawTag + 1, time);
    ENetBuffer buffer;
    buffer.data = bytes;
    buffer.dataLength = sizeof bytes;
    const ENetAddress address = ToENet(to);
    // Uses the ENet host's own socket, so the datagram leaves from the same port as the
    // connections. The caller must hold the host lock, and nothing is resent if the datagram is
    // lost.
    enet_socket_send(m_Host->socket, &address, &buffer, 1);
}

}  // namespace Net
