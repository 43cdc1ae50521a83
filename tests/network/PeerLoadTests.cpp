// orvane-test: slow
// A server under load on the loopback address: 64 clients, 10,000 reliable
// ordered messages echoed back, every one exactly once and in order per
// sender and channel, then 64 graceful closes. The peers' network threads
// run beside the test's thread (a thread-sanitizer program).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/network/peer/BitStream.h"
#include "network/PeerTestSupport.h"

namespace {

using namespace NetTest;

constexpr int kClients = 64;
// Not a multiple of 64, so the clients have unequal shares and both even and odd counts are
// tested.
constexpr uint32_t kMessages = 10000;
// The first byte of each test message, which sets it apart from the packets the peers report about
// connections.
constexpr uint8_t kEcho = 210;

// The number counts per client, and its lowest bit equals the channel, so each channel carries
// every second number.
struct Message {
    uint32_t number;
    uint8_t channel;
};

std::vector<uint8_t> Encode(const Message& message)
{
    Net::BitStream stream;
    stream.WriteByte(kEcho);
    stream.WriteU32(message.number);
    stream.WriteByte(message.channel);
    // Filler that brings a message to 1 + 4 + 1 + 40 = 46 bytes. Decode does not look at it.
    stream.WriteBytes(std::string(40, 'p').data(), 40);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

bool Decode(const Net::Packet& packet, Message& message)
{
    Net::BitStream stream(packet.data, packet.length);
    uint8_t id = 0;
    // The chain stops at the first failure, so a packet with another id or one that is too short
    // gives false, and the caller must not rely on the message then.
    return stream.ReadByte(id) && id == kEcho && stream.ReadU32(message.number) && stream.ReadByte(message.channel);
}

TEST(PeerLoadTests, SixtyFourClientsGetEveryEchoOnceAndInOrderThenClose)
{
    Net::Peer server;
    ASSERT_TRUE(StartServer(server, kClients));
    std::vector<std::unique_ptr<Net::Peer>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Net::Peer>());
        ASSERT_TRUE(ConnectPair(server, *clients.back())) << "client " << i;
    }
    const Net::SystemAddress serverAddress = AddressOf(server);

    // Client i sends its share, numbered per client, alternating two channels.
    std::vector<uint32_t> shares(kClients, kMessages / kClients);
    // 10000 / 64 is 156 with 16 left over: 16 clients send 157 messages and 48 send 156, which
    // makes 2512 + 7488 = 10000.
    for (uint32_t i = 0; i < kMessages % kClients; ++i)
        ++shares[i];
    for (int i = 0; i < kClients; ++i) {
        for (uint32_t n = 0; n < shares[i]; ++n) {
            const Message message{n, static_cast<uint8_t>(n % 2)};
            const std::vector<uint8_t> bytes = Encode(message);
            ASSERT_TRUE(clients[i]->Send(bytes.data(), bytes.size(), Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED,
                                         message.channel, serverAddress, false));
        }
    }

    // The server echoes each message to its sender on its channel; the
    // clients check what comes back.
    uint32_t echoed = 0, returned = 0;
    bool serverInOrder = true, clientsInOrder = true;
    std::map<std::pair<Net::SystemAddress, uint8_t>, uint32_t> nextAtServer;
    // The first number expected is 0 on channel 0 and 1 on channel 1.
    std::vector<std::array<uint32_t, 2>> nextAtClient(kClients, {0, 1});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (returned < kMessages && std::chrono::steady_clock::now() < deadline) {
        while (Net::Packet* packet = server.Receive()) {
            Message message{};
            if (Decode(*packet, message)) {
                // The first message of a sender on a channel enters the channel number as the
                // expected value; later ones find the entry unchanged by this call. From there it
                // grows by 2.
                uint32_t& next = nextAtServer.try_emplace({packet->systemAddress, message.channel}, message.channel).first->second;
                // Once false, the flag stays false. A lost, repeated or swapped message all miss
                // the expected number.
                serverInOrder &= message.number == next;
                next += 2;
                ++echoed;
                EXPECT_TRUE(server.Send(packet->data, packet->length, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED,
                                        message.channel, packet->systemAddress, false));
            }
            // Freed only after the echo, which sends straight from the packet's data.
            server.DeallocatePacket(packet);
        }
        for (int i = 0; i < kClients; ++i) {
            while (Net::Packet* packet = clients[i]->Receive()) {
                Message message{};
                // The channel comes from the received bytes and is used as an index into an array
                // of two, so it is checked first.
                if (Decode(*packet, message) && message.channel < 2) {
                    clientsInOrder &= message.number == nextAtClient[i][message.channel];
                    nextAtClient[i][message.channel] += 2;
                    ++returned;
                }
                clients[i]->DeallocatePacket(packet);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(echoed, kMessages);
    EXPECT_EQ(returned, kMessages);
    EXPECT_TRUE(serverInOrder);
    EXPECT_TRUE(clientsInOrder);
    // A client with 157 messages gets 79 even and 78 odd numbers, so its counters end at 158 and
    // 157; 158 + 157 - 1 = 314, which is 2 * 157.
    for (int i = 0; i < kClients; ++i)
        EXPECT_EQ(nextAtClient[i][0] + nextAtClient[i][1] - 1, 2 * shares[i]) << "client " << i;

    for (auto& client : clients)
        client->CloseConnection(serverAddress, true);
    int closes = 0;
    EXPECT_TRUE(ReceiveUntil(server, 30000, [&](const Net::Packet& packet) {
        // The comparison adds 1 for a notification and 0 for any other packet, and the wait ends
        // when all 64 have come.
        closes += packet.data[0] == Net::ID_DISCONNECTION_NOTIFICATION;
        return closes == kClients;
    }));
    EXPECT_EQ(closes, kClients);
    EXPECT_TRUE(server.GetConnectionList().empty());
}

}  // namespace
