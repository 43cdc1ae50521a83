// The multiplayer wire layer: delta-packing unchanged transform states beside
// a copy of their images, and a reliable round trip and a stream of reliable
// messages through the peer beside the same traffic on raw ENet. Every peer
// is on 127.0.0.1 with a port the system chooses.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/Peer.h"

namespace {

// One iteration packs or copies this many states, so a time in microseconds per iteration reads
// directly as nanoseconds per state.
constexpr int kStates = 1000;
constexpr size_t kMessageSize = 100;
constexpr int kStreamMessages = 10000;
// The first byte of a test message. Serve compares it to tell messages from the peer's own
// notices, which arrive through the same Receive, so it must differ from the Net::ID_ values those
// carry.
constexpr uint8_t kMessageId = 200;

// Has to stay trivially copyable, because the memcpy baseline copies it as raw bytes.
struct TransformState {
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// The transform's state as a network view sends it.
void SerializeTransform(StatePacker& packer, TransformState& state)
{
    // BM_PackerAlone1000UnchangedImages in NetworkSessionBench.cpp passes the same three small
    // numbers. Change them together or the two packer timings stop being comparable.
    packer.Serialize(state.position, 1e-5f, state.rotation, 1e-4f, state.scale, 1e-5f);
}

// Gives the same states on every call, each at its own position: state 2 stands at (3, 2, -0.5).
// The rotation is a quarter turn about y, near enough to unit length since 0.7071 squared twice is
// 0.99998.
std::vector<TransformState> MakeStates()
{
    std::vector<TransformState> states(kStates);
    for (int i = 0; i < kStates; ++i) {
        states[i].position = Vector3f{i * 1.5f, 2.0f, -i * 0.25f};
        states[i].rotation = Quaternionf{0.0f, 0.7071f, 0.0f, 0.7071f};
        states[i].scale = Vector3f{1.0f, 1.0f, 1.0f};
    }
    return states;
}

// Packs each state once with no earlier image, outside the timing, then repeatedly against the
// image of the pass before. The states never change, so the timed loop covers only the
// nothing-to-send path.
void BM_DeltaPack1000UnchangedTransforms(benchmark::State& state)
{
    std::vector<TransformState> states = MakeStates();
    std::vector<std::vector<uint8_t>> previous(kStates), next(kStates);
    Net::BitStream stream;
    for (int i = 0; i < kStates; ++i) {
        // A null image of size 0 stands for no earlier state. Without this pass the first timed
        // iteration would compare against empty images and pack everything in full.
        StatePacker first(stream, &previous[i], nullptr, 0, false);
        SerializeTransform(first, states[i]);
    }
    for (auto _ : state) {
        // The stream is reused, so it is emptied first; otherwise it would still hold the output
        // of the setup pass.
        stream.Reset();
        bool wrote = false;
        for (int i = 0; i < kStates; ++i) {
            StatePacker packer(stream, &next[i], previous[i].data(), previous[i].size(), false);
            SerializeTransform(packer, states[i]);
            wrote |= packer.HasWritten();
        }
        // The images just made become the ones to compare with next time. Only the outer vectors
        // trade buffers, so no image is copied and the inner vectors keep their storage.
        previous.swap(next);
        benchmark::DoNotOptimize(wrote);
        benchmark::DoNotOptimize(stream.GetData());
    }
}
BENCHMARK(BM_DeltaPack1000UnchangedTransforms)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTransformImages1000(benchmark::State& state)
{
    const std::vector<TransformState> states = MakeStates();
    // Each image has its own heap block, as the packer's images do, and all are allocated before
    // the loop so that only copying is timed.
    std::vector<std::vector<uint8_t>> images(kStates, std::vector<uint8_t>(sizeof(TransformState)));
    for (auto _ : state) {
        for (int i = 0; i < kStates; ++i)
            std::memcpy(images[i].data(), &states[i], sizeof(TransformState));
        // Makes the compiler assume the copied bytes are read, so that it can't drop the copies.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyTransformImages1000)->Unit(benchmark::kMicrosecond);

// A connected server and client of the layer; the server's application
// thread echoes every message (or only counts them).
class LayerPair {
public:
    // The order matters: the server's port is known only after its Startup, and the client needs
    // it to connect. Both connection notices are taken off the queues here, so a benchmark's first
    // Receive on the client can't mistake one for an echo.
    explicit LayerPair(bool echo)
    {
        server.Startup(1, 0, "127.0.0.1");
        client.Startup(1, 0, "127.0.0.1");
        client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0);
        WaitFor(client, Net::ID_CONNECTION_REQUEST_ACCEPTED);
        WaitFor(server, Net::ID_NEW_INCOMING_CONNECTION);
        serverAddress = server.GetInternalID();
        clientAddress = client.GetInternalID();
        // Started only after the waits above, which also call server.Receive, so that one thread
        // at a time takes the server's packets. The thread keeps a pointer to this object, which
        // therefore must not move.
        application = std::thread([this, echo] { Serve(echo); });
    }
    // The thread is joined before either peer shuts down, because Serve may still be using the
    // server until then.
    ~LayerPair()
    {
        stop.store(true);
        application.join();
        client.Shutdown(0);
        server.Shutdown(0);
    }

    // Polls without yielding and discards every packet that comes before the wanted one. After
    // five seconds it returns just the same, with no sign to the caller that the notice never
    // came.
    static void WaitFor(Net::Peer& peer, uint8_t id)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Net::Packet* packet = peer.Receive()) {
                // The id is compared before the packet is given back, as its data must not be read
                // afterwards.
                const bool found = packet->data[0] == id;
                peer.DeallocatePacket(packet);
                if (found)
                    return;
            }
        }
    }

    void Serve(bool echo)
    {
        // Relaxed order is enough, since the flag only ends the loop and guards no other data; the
        // join in the destructor does the synchronizing.
        while (!stop.load(std::memory_order_relaxed)) {
            Net::Packet* packet = server.Receive();
            if (packet == nullptr) {
                std::this_thread::yield();
                continue;
            }
            if (packet->data[0] == kMessageId) {
                received.fetch_add(1, std::memory_order_relaxed);
                if (echo)
                    server.Send(packet->data, packet->length, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                                packet->systemAddress, false);
            }
            server.DeallocatePacket(packet);
        }
    }

    Net::Peer server, client;
    Net::SystemAddress serverAddress, clientAddress;
    std::atomic<bool> stop{false};
    // Counts over the whole life of the pair and is never reset, so the stream benchmark waits for
    // a value relative to where it started.
    std::atomic<int> received{0};
    std::thread application;
};

// The same on raw ENet, polled the same way: the server's thread services
// its host and echoes (or counts); the benchmark's thread services the
// client's host. A poll that finds nothing yields, as the layer's loops do.
class RawPair {
public:
    explicit RawPair(bool echo)
    {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        server = enet_host_create(&address, 1, 1, 0, 0);
        // Port 0 lets the system choose, so the real address is read back from the bound socket
        // before the client connects to it.
        enet_socket_get_address(server->socket, &address);
        client = enet_host_create(nullptr, 1, 1, 0, 0);
        toServer = enet_host_connect(client, &address, 1, 0);
        // enet_host_connect only begins the handshake, which completes as both hosts are serviced.
        // The server's thread must therefore run before the client waits for its connect event
        // below.
        application = std::thread([this, echo] { Serve(echo); });
        ENetEvent event;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
            if (enet_host_service(client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                break;
    }
    // An ENet host is not made for use by two threads at once, so the server's thread has to end
    // before its host is destroyed.
    ~RawPair()
    {
        stop.store(true);
        application.join();
        enet_host_destroy(client);
        enet_host_destroy(server);
    }

    void Serve(bool echo)
    {
        ENetEvent event;
        while (!stop.load(std::memory_order_relaxed)) {
            // A timeout of 0 returns at once. Connect and disconnect events also count as
            // serviced, but carry no packet, so they go straight to the next poll without a yield.
            const int serviced = enet_host_service(server, &event, 0);
            if (serviced <= 0)
                std::this_thread::yield();
            if (serviced <= 0 || event.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            received.fetch_add(1, std::memory_order_relaxed);
            if (echo) {
                // enet_packet_create copies the bytes, so the received packet can still be
                // destroyed below. The new packet passes to ENet once it is queued.
                enet_peer_send(event.peer, 0, enet_packet_create(event.packet->data, event.packet->dataLength,
                                                                 ENET_PACKET_FLAG_RELIABLE));
                // enet_peer_send only queues; the flush sends the echo now instead of at the
                // loop's next service call.
                enet_host_flush(server);
            }
            enet_packet_destroy(event.packet);
        }
    }

    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toServer = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<int> received{0};
    std::thread application;
};

// A message is the id byte followed by 99 filler bytes, the same for the layer and for raw ENet.
std::vector<uint8_t> Message()
{
    std::vector<uint8_t> bytes(kMessageSize, 0x5A);
    bytes[0] = kMessageId;
    return bytes;
}

// Keeps one message in flight: the next is sent only when the echo of the last is back, so this
// measures latency and not throughput.
void BM_LayerReliableRoundTrip100B(benchmark::State& state)
{
    LayerPair pair(true);
    const std::vector<uint8_t> message = Message();
    for (auto _ : state) {
        pair.client.Send(message.data(), message.size(), Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                         pair.serverAddress, false);
        Net::Packet* echo = nullptr;
        while ((echo = pair.client.Receive()) == nullptr)
            std::this_thread::yield();
        pair.client.DeallocatePacket(echo);
    }
}
// Much of the work happens on other threads, which this thread's CPU time would miss, so wall time
// is reported.
BENCHMARK(BM_LayerReliableRoundTrip100B)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawENetReliableRoundTrip100B(benchmark::State& state)
{
    RawPair pair(true);
    const std::vector<uint8_t> message = Message();
    ENetEvent event;
    for (auto _ : state) {
        // A new packet is needed for each send, because ENet takes it over and frees it when done
        // with it.
        enet_peer_send(pair.toServer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(pair.client);
        // Leaves only on a received packet, so event.packet is valid for the destroy that follows.
        // Other events are passed over without a yield.
        while (true) {
            const int serviced = enet_host_service(pair.client, &event, 0);
            if (serviced > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                break;
            if (serviced <= 0)
                std::this_thread::yield();
        }
        enet_packet_destroy(event.packet);
    }
}
BENCHMARK(BM_RawENetReliableRoundTrip100B)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LayerReliableStream10k(benchmark::State& state)
{
    LayerPair pair(false);
    const std::vector<uint8_t> message = Message();
    for (auto _ : state) {
        // The first iteration waits for 10000, the second for 20000. Each ends only when all its
        // messages have been counted, so none is left over to be counted in the next.
        const int target = pair.received.load() + kStreamMessages;
        for (int i = 0; i < kStreamMessages; ++i)
            pair.client.Send(message.data(), message.size(), Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                             pair.serverAddress, false);
        // The client polls its peer meanwhile, as the raw client services its host.
        while (pair.received.load(std::memory_order_relaxed) < target) {
            if (Net::Packet* packet = pair.client.Receive())
                pair.client.DeallocatePacket(packet);
            else
                std::this_thread::yield();
        }
    }
}
BENCHMARK(BM_LayerReliableStream10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawENetReliableStream10k(benchmark::State& state)
{
    RawPair pair(false);
    const std::vector<uint8_t> message = Message();
    ENetEvent event;
    for (auto _ : state) {
        const int target = pair.received.load() + kStreamMessages;
        for (int i = 0; i < kStreamMessages; ++i)
            enet_peer_send(pair.toServer, 0,
                           enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        // The wait also does the client's share of the work: ENet sends queued packets and handles
        // acknowledgements while the host is serviced, so merely watching the counter would stall
        // the stream.
        while (pair.received.load(std::memory_order_relaxed) < target)
            if (enet_host_service(pair.client, &event, 0) <= 0)
                std::this_thread::yield();
    }
}
BENCHMARK(BM_RawENetReliableStream10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
