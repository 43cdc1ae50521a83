// The master server interface's decoding of a host list beside reading the
// same cells from the bit stream alone, and a reliable round trip through
// the relay proxy stand-in beside a direct one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/network/MasterServerInterface.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/DataTable.h"
#include "Runtime/network/peer/Peer.h"
#include "Tools/NetworkServers/MasterServer.h"
#include "Tools/NetworkServers/RelayProxy.h"

namespace {

constexpr int kHostRows = 1000;

// A reply's table bytes (after the id) with 1,000 announced games.
const std::vector<uint8_t>& HostListBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        Net::DataTable table = MasterServer::MakeTable();
        for (int i = 0; i < kHostRows; ++i) {
            // Row ids start at 1, so game i has id i + 1. The cell numbers below follow the column
            // order of MasterServer::MakeTable and must change with it.
            Net::DataTable::Row& row = table.AddRow(static_cast<uint32_t>(i + 1));
            row.cells[0].SetNumber(i + 1);
            row.cells[1].SetText("10.1.2.3");
            row.cells[2].SetNumber(40000 + i);
            row.cells[3].SetNumber(1.7e9);
            row.cells[4].SetNumber(i % 2);
            row.cells[5].SetText("Sunday race number " + std::to_string(i));
            row.cells[6].SetNumber(i % 8);
            row.cells[7].SetNumber(8);
            row.cells[8].SetNumber(0);
            // One text cell carries two addresses in 16-byte slots, the second starting at byte
            // 16. The string begins as 32 zero bytes, so the rest of each slot is zero padding,
            // and its length stays 32 despite the zeros inside.
            std::string addresses(32, '\0');
            std::memcpy(addresses.data(), "192.168.1.20", 12);
            std::memcpy(addresses.data() + 16, "10.0.0.7", 8);
            row.cells[9].SetText(addresses);
            row.cells[10].SetNumber(25000 + i);
            row.cells[11].SetText("laps 3, cars 4");
            row.cells[12].SetText(std::to_string(0x1234567890ull + static_cast<uint64_t>(i)));
        }
        Net::BitStream stream;
        table.Serialize(stream);
        // The bytes are copied out because the stream that owns them ends with this function.
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }();
    return bytes;
}

void BM_DecodeHostList1000(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = HostListBytes();
    std::vector<HostData> hosts;
    for (auto _ : state) {
        // Reading moves the stream's position, so each iteration needs a new stream over the same
        // bytes.
        Net::BitStream stream(bytes.data(), bytes.size());
        // The row count is checked too, so a list that decodes only in part cannot pass as a fast
        // result.
        if (!MasterServerInterface::ReadHostList(stream, "race", hosts) || hosts.size() != kHostRows)
            state.SkipWithError("the host list did not decode");
        benchmark::DoNotOptimize(hosts.data());
    }
}
BENCHMARK(BM_DecodeHostList1000)->Unit(benchmark::kMicrosecond);

// The same cells read from the stream into reused scratch: no table, no hosts.
void BM_ReadHostListCellsAlone1000(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = HostListBytes();
    std::string text;
    for (auto _ : state) {
        Net::BitStream stream(bytes.data(), bytes.size());
        // The bytes hold a 16-bit column count, a name and type byte for each column, a 32-bit row
        // count, then for each row its id and the cells. The reads below must keep exactly this
        // order, as nothing in the stream marks where a field begins.
        uint16_t columnCount = 0;
        stream.ReadU16(columnCount);
        std::vector<uint8_t> types(columnCount);
        for (uint8_t& type : types) {
            stream.ReadString(text);
            stream.ReadByte(type);
        }
        uint32_t rowCount = 0;
        stream.ReadU32(rowCount);
        double sum = 0;
        for (uint32_t r = 0; r < rowCount; ++r) {
            uint32_t rowId = 0;
            stream.ReadU32(rowId);
            for (uint8_t type : types) {
                bool present = false;
                stream.ReadBool(present);
                // An absent cell is only its presence bit; reading a value for it would put every
                // later read out of step.
                if (!present)
                    continue;
                if (type == Net::DataTable::kNumeric) {
                    uint64_t bits = 0;
                    stream.ReadU64(bits);
                    // The low byte of the raw bits is enough to give the read a use; the sum is
                    // not the total of the cells.
                    sum += static_cast<double>(bits & 0xFF);
                } else if (type == Net::DataTable::kString) {
                    stream.ReadString(text);
                } else {
                    // Cells of the remaining type are a 32-bit length followed by that many bytes,
                    // so the scratch string is resized before they are read into it.
                    uint32_t size = 0;
                    stream.ReadU32(size);
                    text.resize(size);
                    stream.ReadBytes(text.data(), size);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReadHostListCellsAlone1000)->Unit(benchmark::kMicrosecond);

// ---- Round trips ----

constexpr uint8_t kMessageId = 140;
// Counts the id byte as well, so a message is the id and 99 filler bytes.
constexpr size_t kMessageSize = 100;
constexpr uint8_t kRelayHeaderId = 134;
constexpr uint8_t kRelayedMessageId = 135;
// A relayed message keeps its own bytes after this header: its id is at data[7], and a 100-byte
// message arrives as 107 bytes.
constexpr uint32_t kRelayHeaderSize = 7;

// Polls for up to five seconds for a packet whose first byte is the given id. Packets with other
// ids that arrive meanwhile are freed and lost, so waits have to be made in the order the packets
// are expected.
bool WaitFor(Net::Peer& peer, uint8_t id)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Net::Packet* packet = peer.Receive()) {
            const bool found = packet->data[0] == id;
            peer.DeallocatePacket(packet);
            if (found)
                return true;
        } else {
            std::this_thread::yield();
        }
    }
    return false;
}

// A game server whose thread echoes each message: a direct one to its
// sender, a relayed one (135) back through the proxy behind 134.
class EchoServer {
public:
    EchoServer()
    {
        peer.Startup(4, 0, "127.0.0.1");
        peer.SetMaximumIncomingConnections(4);
        // Started last, so Serve finds the peer already running.
        thread = std::thread([this] { Serve(); });
    }
    ~EchoServer()
    {
        // The flag has to be set before the join, as Serve loops until it sees it, and the peer is
        // shut down only after the thread has stopped using it.
        stop.store(true);
        thread.join();
        peer.Shutdown(0);
    }

    void Serve()
    {
        std::vector<uint8_t> reply;
        // Relaxed order is enough: the flag guards no other data, and joining the thread does the
        // synchronising.
        while (!stop.load(std::memory_order_relaxed)) {
            Net::Packet* packet = peer.Receive();
            if (packet == nullptr) {
                std::this_thread::yield();
                continue;
            }
            if (packet->data[0] == kMessageId) {
                peer.Send(packet->data, packet->length, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                          packet->systemAddress, false);
            } else if (packet->data[0] == kRelayedMessageId && packet->length > kRelayHeaderSize &&
                       packet->data[kRelayHeaderSize] == kMessageId) {
                // Reached only for a relayed packet longer than the header whose inner id is 140,
                // so other relayed packets, such as a join, get no echo. The copy changes only the
                // first byte, from 135 to 134; the rest of the header goes back unchanged and
                // tells the proxy whom the reply is for.
                reply.assign(packet->data, packet->data + packet->length);
                reply[0] = kRelayHeaderId;
                peer.Send(reply.data(), static_cast<uint32_t>(reply.size()), Net::HIGH_PRIORITY,
                          Net::RELIABLE_ORDERED, 0, packet->systemAddress, false);
            }
            // Runs for answered and ignored packets alike, after Send has been given the packet's
            // data and address.
            peer.DeallocatePacket(packet);
        }
    }

    Net::Peer peer;
    std::atomic<bool> stop{false};
    std::thread thread;
};

std::vector<uint8_t> Message()
{
    std::vector<uint8_t> bytes(kMessageSize, 0x5A);
    bytes[0] = kMessageId;
    return bytes;
}

void RoundTrips(benchmark::State& state, Net::Peer& client, const Net::SystemAddress& target)
{
    const std::vector<uint8_t> message = Message();
    for (auto _ : state) {
        client.Send(message.data(), message.size(), Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, target, false);
        Net::Packet* echo = nullptr;
        // One message is in flight at a time, so an iteration is one full round trip. Whatever
        // packet arrives first is taken as the echo, so the connection notice has to be consumed
        // before this loop starts.
        while ((echo = client.Receive()) == nullptr)
            std::this_thread::yield();
        client.DeallocatePacket(echo);
    }
}

void BM_DirectReliableRoundTrip100B(benchmark::State& state)
{
    EchoServer server;
    Net::Peer client;
    client.Startup(1, 0, "127.0.0.1");
    // The peer was started on port 0, leaving the choice to the system, so the port is asked from
    // the server.
    client.Connect("127.0.0.1", server.peer.GetInternalID().port, nullptr, 0);
    if (!WaitFor(client, Net::ID_CONNECTION_REQUEST_ACCEPTED)) {
        state.SkipWithError("no connection");
        return;
    }
    RoundTrips(state, client, server.peer.GetInternalID());
    client.Shutdown(0);
}
// Much of a round trip is spent in other threads, so wall time is used instead of this thread's
// processor time.
BENCHMARK(BM_DirectReliableRoundTrip100B)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RelayProxyReliableRoundTrip100B(benchmark::State& state)
{
    RelayProxy proxy;
    EchoServer server;
    proxy.Start();
    // The server registers with the proxy; the client joins it through the proxy.
    server.stop.store(true);
    // The echo thread is ended for the set-up: Serve takes every packet from the peer and would
    // swallow the ones WaitFor looks for below.
    server.thread.join();
    server.peer.Connect("127.0.0.1", proxy.GetPort(), nullptr, 0);
    Net::Peer client;
    client.Startup(1, 0, "127.0.0.1");
    client.Connect("127.0.0.1", proxy.GetPort(), nullptr, 0);
    if (!WaitFor(server.peer, Net::ID_CONNECTION_REQUEST_ACCEPTED) ||
        !WaitFor(client, Net::ID_CONNECTION_REQUEST_ACCEPTED)) {
        state.SkipWithError("no connection");
        return;
    }
    Net::BitStream registration;
    registration.WriteByte(136);
    registration.WriteI32(1);
    server.peer.Send(registration, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, proxy.GetAddress(), false);
    // The proxy's answer carries the registration's own id; waiting for it puts the registration
    // ahead of the client's join.
    WaitFor(server.peer, 136);
    Net::BitStream join;
    join.WriteByte(132);
    join.WriteI32(1);
    // Names the game server the client wants to reach; the join itself is sent to the proxy.
    Net::WriteRelayAddress(join, server.peer.GetInternalID());
    join.WriteBool(false);
    join.WriteBool(false);
    join.WriteI32(1);
    client.Send(join, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, proxy.GetAddress(), false);
    // The join reaching the server shows that the relay path works, and taking it here keeps it
    // from the echo thread.
    if (!WaitFor(server.peer, kRelayedMessageId)) {
        state.SkipWithError("the proxy did not relay the join");
        return;
    }
    // Cleared before the new thread starts, or Serve would return at once. From here on only that
    // thread receives on the server's peer.
    server.stop.store(false);
    server.thread = std::thread([&server] { server.Serve(); });
    // The client sends plain 140 messages to the proxy; they reach the server behind 135 and go
    // back behind 134, so each iteration passes the proxy twice.
    RoundTrips(state, client, proxy.GetAddress());
    client.Shutdown(0);
}
BENCHMARK(BM_RelayProxyReliableRoundTrip100B)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
