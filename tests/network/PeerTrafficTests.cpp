// orvane-test: slow
// Traffic between connected peers: reliable ordered delivery and sequenced
// unreliable delivery under datagram loss, timestamps rewritten into the
// receiver's clock, and calls by name.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/network/peer/BitStream.h"
#include "network/PeerTestSupport.h"

namespace {

using namespace NetTest;

// Builds a 25-byte message: the id, the number in four bytes and twenty bytes of filler. NumberOf
// reads the same layout back, so the two must change together.
std::vector<uint8_t> Numbered(uint8_t id, uint32_t number)
{
    Net::BitStream stream;
    stream.WriteByte(id);
    stream.WriteU32(number);
    stream.WriteBytes(std::string(20, 'x').data(), 20);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Reads the number whatever the id is, so callers look at data[0] first.
uint32_t NumberOf(const Net::Packet& packet)
{
    Net::BitStream stream(packet.data, packet.length);
    uint8_t id = 0;
    uint32_t number = 0;
    stream.ReadByte(id);
    stream.ReadU32(number);
    return number;
}

// Both kinds share a connection, so this first byte alone decides which check a packet gets. A
// packet with another id fails both branches and is passed over.
constexpr uint8_t kOrdered = 200;
constexpr uint8_t kSequenced = 201;

TEST(PeerTrafficTests, UnderLossReliableOrderedMessagesAllArriveInOrderAndSequencedOnesNeverGoBack)
{
    constexpr int kClients = 3;
    constexpr uint32_t kMessages = 500;
    Net::Peer server;
    std::array<Net::Peer, kClients> clients;
    ASSERT_TRUE(StartServer(server, kClients));
    for (Net::Peer& client : clients)
        ASSERT_TRUE(ConnectPair(server, client));
    // Loss starts only once every client is connected, so the handshakes in ConnectPair run
    // without it.
    server.SetIncomingLossRate(0.2f, 1);
    for (int i = 0; i < kClients; ++i)
        clients[i].SetIncomingLossRate(0.2f, 100 + i);

    const Net::SystemAddress serverAddress = AddressOf(server);
    for (uint32_t n = 0; n < kMessages; ++n) {
        const std::vector<uint8_t> ordered = Numbered(kOrdered, n);
        const std::vector<uint8_t> sequenced = Numbered(kSequenced, n);
        for (Net::Peer& client : clients) {
            ASSERT_TRUE(client.Send(ordered.data(), ordered.size(), Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                                    serverAddress, false));
            ASSERT_TRUE(client.Send(sequenced.data(), sequenced.size(), Net::HIGH_PRIORITY,
                                    Net::UNRELIABLE_SEQUENCED, 1, serverAddress, false));
        }
        // The unassigned address with true sends to every connected client: one call per number,
        // yet each client below expects all 500.
        ASSERT_TRUE(server.Send(ordered.data(), ordered.size(), Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                                Net::kUnassignedSystemAddress, true));
    }

    // Both maps are keyed by sender, because each client numbers its messages from 0 and the three
    // streams arrive interleaved.
    std::map<Net::SystemAddress, uint32_t> nextOrdered;
    std::map<Net::SystemAddress, int64_t> lastSequenced;
    uint32_t sequencedArrived = 0;
    bool inOrder = true, neverBack = true;
    const bool serverDone = ReceiveUntil(server, 60000, [&](const Net::Packet& packet) {
        if (packet.data[0] == kOrdered) {
            // The map creates a 0 for a new sender, so its first number must be 0. The expected
            // number advances even on a mismatch: after 0 and 1, a 3 is compared with 2 and clears
            // the flag for good, as would a second 1.
            inOrder &= NumberOf(packet) == nextOrdered[packet.systemAddress]++;
        } else if (packet.data[0] == kSequenced) {
            // The -1 goes in only for a sender's first packet, so number 0 passes. The type is
            // signed and wider than the number so that -1 stays below it. Gaps are allowed, as
            // from 4 to 7, but a repeat or an older number is not.
            auto [last, added] = lastSequenced.try_emplace(packet.systemAddress, -1);
            neverBack &= static_cast<int64_t>(NumberOf(packet)) > last->second;
            last->second = NumberOf(packet);
            ++sequencedArrived;
        }
        // An entry appears only with a client's first ordered message. Without this check the loop
        // below could finish after one client's 500 while another had not been heard at all.
        if (nextOrdered.size() < kClients)
            return false;
        // Only ordered messages decide the end. Sequenced ones still on their way at that moment
        // are not counted.
        for (const auto& [address, next] : nextOrdered)
            if (next < kMessages)
                return false;
        return true;
    });
    EXPECT_TRUE(serverDone);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(neverBack);
    // Some of the unreliable ones were lost: the loss hook is at work.
    EXPECT_GT(sequencedArrived, 0u);
    // The limit is 3 * 500 * 95 / 100 = 1425 of 1500. With one in five lost about 1200 would
    // arrive, which leaves room for chance on both sides.
    EXPECT_LT(sequencedArrived, kClients * kMessages * 95 / 100);
    // The clients are first read here, one after another, so what the server sent them has been
    // waiting in each peer since the sending loop.
    for (Net::Peer& client : clients) {
        uint32_t next = 0;
        bool clientInOrder = true;
        EXPECT_TRUE(ReceiveUntil(client, 60000, [&](const Net::Packet& packet) {
            if (packet.data[0] == kOrdered)
                clientInOrder &= NumberOf(packet) == next++;
            return next == kMessages;
        }));
        EXPECT_TRUE(clientInOrder);
    }
}

TEST(PeerTrafficTests, ATimestampIsRewrittenIntoTheReceiversClock)
{
    Net::Peer server, client;
    ASSERT_TRUE(StartServer(server, 1));
    // Set before connecting, so the pings that measure the clocks already see the shift. A
    // timestamp passed on unchanged would be about 10000 ms off, far outside the bound checked
    // below.
    client.SetClockOffset(10000);  // the client's machine reads 10 s ahead
    ASSERT_TRUE(ConnectPair(server, client));
    const Net::SystemAddress clientAddress = AddressOf(client);
    // Wait for the server's first ping of the client to come back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.GetLastPing(clientAddress) < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop ends on a ping or at the deadline, and this tells the two apart. The bound below
    // also uses the ping, which is negative until one was measured.
    ASSERT_GE(server.GetLastPing(clientAddress), 0);

    // The timestamp id and eight bytes of time come before the message proper, so its own id lies
    // at index 9 and the whole is 1 + 8 + 1 + 4 = 14 bytes.
    Net::BitStream timed;
    timed.WriteByte(Net::ID_TIMESTAMP);
    timed.WriteU64(client.GetTime());
    timed.WriteByte(kOrdered);
    timed.WriteU32(7);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Send(timed, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, AddressOf(server), false));
    bool arrived = ReceiveUntil(server, 5000, [&](const Net::Packet& packet) {
        if (packet.data[0] != Net::ID_TIMESTAMP)
            return false;
        // Measured from just before the send to this visit, so it is never less than the real
        // travel time. With 4 ms here and a last ping of 3 ms, the allowed error is max(3, 8) + 2
        // = 10 ms.
        const int64_t oneWayBound = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - sent).count();
        EXPECT_EQ(packet.length, 14u);
        EXPECT_EQ(packet.data[9], kOrdered);
        uint64_t time = 0;
        // The time is stored with its highest byte first, in bytes 1 to 8.
        for (int i = 1; i < 9; ++i)
            time = (time << 8) | packet.data[i];
        // Both are made signed before subtracting, since the rewritten time may lie on either side
        // of the server's clock.
        const int64_t error = static_cast<int64_t>(time) - static_cast<int64_t>(server.GetTime());
        // Within one round trip (and the clock's millisecond steps).
        const int64_t roundTrip = std::max<int64_t>(server.GetLastPing(clientAddress), 2 * oneWayBound) + 2;
        EXPECT_LE(std::llabs(error), roundTrip) << "error " << error << " ms";
        return true;
    });
    EXPECT_TRUE(arrived);
}

struct ReceivedCall {
    int count = 0;
    std::string name;
    std::vector<uint8_t> bits;
    uint32_t bitCount = 0;
    Net::SystemAddress sender;
    uint64_t timestamp = 0;
};
// Global because the handler is registered as a plain function and has no other place to leave its
// result. Nothing resets it, so the count runs on from call to call.
ReceivedCall g_Received;

void RecordCall(const Net::CallParameters& call)
{
    ++g_Received.count;
    g_Received.name = call.functionName;
    g_Received.bitCount = call.numberOfBitsOfData;
    // Copies the bits rounded up to whole bytes: 35 bits take (35 + 7) / 8 = 5 bytes, and 0 bits
    // take none.
    g_Received.bits.assign(call.input, call.input + (call.numberOfBitsOfData + 7) / 8);
    g_Received.sender = call.sender;
    g_Received.timestamp = call.timestamp;
}

TEST(PeerTrafficTests, ACallByNameRunsItsHandlerWithTheBitsSenderAndTime)
{
    Net::Peer server, client;
    ASSERT_TRUE(StartServer(server, 1));
    ASSERT_TRUE(ConnectPair(server, client));
    server.RegisterCall("__RPCNetworkInstantiate", &RecordCall);

    // A 32-bit number and three single bits make 35 bits. The bits 1, 0, 1 fill the top of the
    // fifth byte, which therefore reads 1010 0000, or 0xA0.
    Net::BitStream parameters;
    parameters.WriteU32(0xCAFEBABE);
    parameters.Write1();
    parameters.Write0();
    parameters.Write1();
    const uint64_t time = client.GetTime();
    ASSERT_TRUE(client.Call("__RPCNetworkInstantiate", &parameters, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                            AddressOf(server), false, &time));
    // Sending succeeds although nobody registered the name, because names are looked up only when
    // the receiver runs the call.
    ASSERT_TRUE(client.Call("NoSuchCall", nullptr, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, AddressOf(server),
                            false, nullptr));
    std::vector<std::string> errors;
    int calls = 0;
    EXPECT_TRUE(ReceiveUntil(server, 5000, [&](const Net::Packet& packet) {
        const bool timed = packet.data[0] == Net::ID_TIMESTAMP;
        // The first call was given a time and so has its id behind the timestamp header; the
        // second was not and has it at index 0.
        if (packet.data[timed ? Net::kTimestampHeaderSize : 0] != Net::ID_RPC)
            return false;
        // RunCall takes the whole packet, timestamp header included, and returns an empty text on
        // success. Both calls are reliable and ordered, so errors[0] belongs to the registered
        // name.
        errors.push_back(server.RunCall(packet.data, packet.length, packet.systemAddress));
        return ++calls == 2;
    }));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "Remote procedure call 'NoSuchCall' is not registered");
    ASSERT_EQ(g_Received.count, 1);
    EXPECT_EQ(g_Received.name, "__RPCNetworkInstantiate");
    EXPECT_EQ(g_Received.bitCount, 35u);
    EXPECT_EQ(g_Received.bits, (std::vector<uint8_t>{0xCA, 0xFE, 0xBA, 0xBE, 0xA0}));
    EXPECT_EQ(g_Received.sender, AddressOf(client));
    EXPECT_LE(g_Received.timestamp, server.GetTime());
    // Written as a sum because the times are unsigned: taking 1000 from a clock that has run for
    // less than a second would wrap around.
    EXPECT_GE(g_Received.timestamp + 1000, server.GetTime());

    // Run on behalf of another sender, as a relayed call is.
    Net::BitStream call;
    // Without parameters or a time the handler must see 0 bits and timestamp 0, which also shows
    // that nothing is left over from the first call.
    ASSERT_TRUE(Net::CallRegistry::WriteCall(call, "__RPCNetworkInstantiate", nullptr, nullptr));
    Net::SystemAddress relayed;
    ASSERT_TRUE(Net::SystemAddress::FromText("127.0.0.1", 4321, relayed));
    EXPECT_EQ(server.RunCall(call.GetData(), call.GetNumberOfBytesUsed(), relayed), "");
    EXPECT_EQ(g_Received.count, 2);
    EXPECT_EQ(g_Received.sender, relayed);
    EXPECT_EQ(g_Received.bitCount, 0u);
    EXPECT_EQ(g_Received.timestamp, 0u);
}

TEST(PeerTrafficTests, TheRelayedCallStartsWithTheRelayHeaderAndMalformedCallsAreRefused)
{
    Net::SystemAddress target;
    ASSERT_TRUE(Net::SystemAddress::FromText("192.168.1.2", 0x1234, target));
    Net::BitStream relayed;
    const uint64_t time = 0x0102030405060708ull;
    ASSERT_TRUE(Net::CallRegistry::WriteRelayedCall(relayed, target, "f", nullptr, &time));
    const std::vector<uint8_t> bytes(relayed.GetData(), relayed.GetData() + relayed.GetNumberOfBytesUsed());
    // The address bytes are stored inverted (192 is 0xC0 and becomes 0x3F), while the port and the
    // time are stored as they are, highest byte first.
    const std::vector<uint8_t> expected = {134, 0x3F, 0x57, 0xFE, 0xFD, 0x12, 0x34, 27, 1, 2, 3, 4, 5, 6, 7, 8,
                                           11, 0, 1, 'f', 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    // This peer is never started: running a call needs only the registered names.
    Net::Peer peer;
    peer.RegisterCall("f", &RecordCall);
    // The inner call after the 7-byte relay header runs; cut-short forms do not.
    EXPECT_EQ(peer.RunCall(bytes.data() + 7, static_cast<uint32_t>(bytes.size() - 7), target), "");
    // The inner call is 24 - 7 = 17 bytes long, so each length from 1 to 16 is tried and must give
    // an error text.
    for (size_t cut = 1; cut < bytes.size() - 7; ++cut)
        EXPECT_NE(peer.RunCall(bytes.data() + 7, static_cast<uint32_t>(cut), target), "") << cut;
    // Claims 0xFFFFFFFF bits with none following. Rounded up to bytes in 32 bits, that count would
    // wrap to 0 and seem to fit.
    const uint8_t hugeCount[] = {11, 0, 1, 'f', 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_NE(peer.RunCall(hugeCount, sizeof hugeCount, target), "");
}

}  // namespace
