// orvane-test: slow
// Connections between peers on the loopback address: acceptance, refusals
// (wrong password, full server, closed port), connecting twice, a graceful
// close, a peer that stops answering, a peer that sends garbage, and the
// unconnected ping.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "LogRecorder.h"
#include "Runtime/network/peer/ControlMessage.h"
#include "network/PeerTestSupport.h"

namespace {

using namespace NetTest;

TEST(PeerConnectionTests, ConnectingReportsBothEndsAndConnectingTwiceGives16)
{
    Net::Peer server, client;
    ASSERT_TRUE(StartServer(server, 4));
    ASSERT_TRUE(ConnectPair(server, client));
    // Taken while the connection is up, as it is still needed after the close below.
    const Net::SystemAddress serverAddress = AddressOf(server);
    EXPECT_EQ(serverAddress.ToString(), "127.0.0.1:" + std::to_string(PortOf(server)));
    EXPECT_TRUE(client.IsConnected(serverAddress));
    EXPECT_TRUE(server.IsConnected(AddressOf(client)));
    EXPECT_EQ(client.GetGuidFromSystemAddress(serverAddress), server.GetMyGuid());
    EXPECT_EQ(server.GetGuidFromSystemAddress(AddressOf(client)), client.GetMyGuid());

    // Connect itself succeeds, because it only reports that the request was started; the refusal
    // arrives later as a packet.
    ASSERT_TRUE(client.Connect(kLoopback, PortOf(server), nullptr, 0));
    EXPECT_EQ(WaitForAny(client, {Net::ID_ALREADY_CONNECTED}, 2000), Net::ID_ALREADY_CONNECTED);

    // A graceful close reaches the other side as 19.
    client.CloseConnection(serverAddress, true);
    // The closing side forgets the connection at once, while the other side learns of it from the
    // notification.
    EXPECT_FALSE(client.IsConnected(serverAddress));
    Net::SystemAddress from;
    // Waiting for both ids lets a close of the wrong kind show up as a wrong result instead of a
    // timeout.
    EXPECT_EQ(WaitForAny(server, {Net::ID_DISCONNECTION_NOTIFICATION, Net::ID_CONNECTION_LOST}, 5000, &from),
              Net::ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(from, AddressOf(client));
    EXPECT_FALSE(server.IsConnected(AddressOf(client)));
}

TEST(PeerConnectionTests, AShutdownThatWaitsNotifiesEveryConnection)
{
    Net::Peer server, first, second;
    ASSERT_TRUE(StartServer(server, 2));
    ASSERT_TRUE(ConnectPair(server, first));
    ASSERT_TRUE(ConnectPair(server, second));
    server.Shutdown(500);
    EXPECT_FALSE(server.IsActive());
    // After the shutdown there is nothing left to receive, not even packets about the connections
    // that were just closed.
    EXPECT_EQ(server.Receive(), nullptr);
    for (Net::Peer* client : {&first, &second})
        EXPECT_EQ(WaitForAny(*client, {Net::ID_DISCONNECTION_NOTIFICATION, Net::ID_CONNECTION_LOST}, 5000),
                  Net::ID_DISCONNECTION_NOTIFICATION);
    // A shut-down peer starts again.
    Net::Peer third;
    // The same object starts with room for one client. It had two before, so a slot left occupied
    // would make the third client's connection fail.
    ASSERT_TRUE(StartServer(server, 1));
    EXPECT_TRUE(ConnectPair(server, third));
}

TEST(PeerConnectionTests, AWrongPasswordGives23AndNoPasswordByteCrossesTheWire)
{
    const std::string password = "Tr0ub4dor&3-wire-secret";
    std::mutex lock;
    // The mutex and this list are declared before the peers, so they are destroyed after them and
    // outlive the last call of the observer.
    std::vector<std::vector<uint8_t>> datagrams;
    auto observe = [&](const uint8_t* data, size_t length) {
        // The observer is called from the peers' network threads, and all three peers share one
        // list.
        std::lock_guard<std::mutex> hold(lock);
        datagrams.emplace_back(data, data + length);
    };
    Net::Peer server, wrong, right;
    server.SetDatagramObserver(observe);
    wrong.SetDatagramObserver(observe);
    right.SetDatagramObserver(observe);
    ASSERT_TRUE(StartServer(server, 4, password.c_str()));
    ASSERT_TRUE(wrong.Startup(1, 0, kLoopback));
    // The wrong password has the same 23 characters except for the case of the last one, so a
    // check of the length or of a part of the text would let it pass.
    ASSERT_TRUE(wrong.Connect(kLoopback, PortOf(server), "Tr0ub4dor&3-wire-secreT", 23));
    EXPECT_EQ(WaitForAny(wrong, {Net::ID_INVALID_PASSWORD, Net::ID_CONNECTION_REQUEST_ACCEPTED}, 5000),
              Net::ID_INVALID_PASSWORD);
    // The same server still accepts the right password after it has refused a wrong one.
    EXPECT_TRUE(ConnectPair(server, right, password.c_str()));

    // The peers are still running here. Being declared last, this lock is released before they are
    // destroyed, so their threads cannot be left waiting for it.
    std::lock_guard<std::mutex> hold(lock);
    // Makes sure there was traffic to search, since the loop below would also pass on an empty
    // list.
    EXPECT_GT(datagrams.size(), 4u);
    for (const std::vector<uint8_t>& datagram : datagrams) {
        const std::string bytes(datagram.begin(), datagram.end());
        // Both passwords contain this piece, so one search covers the refused and the accepted
        // attempt; the next one looks for their common beginning.
        EXPECT_EQ(bytes.find("wire-secre"), std::string::npos);
        EXPECT_EQ(bytes.find("Tr0ub4"), std::string::npos);
    }
}

TEST(PeerConnectionTests, AFullServerGives18)
{
    Net::Peer server, first, second;
    ASSERT_TRUE(StartServer(server, 1));
    ASSERT_TRUE(ConnectPair(server, first));
    ASSERT_TRUE(second.Startup(1, 0, kLoopback));
    // The second client starts its attempt normally and is told only by a packet that the one slot
    // is taken.
    ASSERT_TRUE(second.Connect(kLoopback, PortOf(server), nullptr, 0));
    EXPECT_EQ(WaitForAny(second, {Net::ID_NO_FREE_INCOMING_CONNECTIONS, Net::ID_CONNECTION_REQUEST_ACCEPTED}, 5000),
              Net::ID_NO_FREE_INCOMING_CONNECTIONS);
    EXPECT_TRUE(server.IsConnected(AddressOf(first)));
    // The refused client must not stay in the list, nor push out the first one.
    EXPECT_EQ(server.GetConnectionList().size(), 1u);
}

TEST(PeerConnectionTests, APeerThatStopsAnsweringIsLostAfterTheTimeout)
{
    Net::Peer server, client;
    ASSERT_TRUE(StartServer(server, 2));
    server.SetTimeoutTime(1000);
    ASSERT_TRUE(ConnectPair(server, client));
    // The address is fetched while the client still runs, to compare it with the one the server
    // reports as lost.
    const Net::SystemAddress clientAddress = AddressOf(client);
    // Shutting down without waiting sends no notification.
    client.Shutdown(0);
    const auto start = std::chrono::steady_clock::now();
    Net::SystemAddress from;
    EXPECT_EQ(WaitForAny(server, {Net::ID_CONNECTION_LOST, Net::ID_DISCONNECTION_NOTIFICATION}, 8000, &from),
              Net::ID_CONNECTION_LOST);
    EXPECT_EQ(from, clientAddress);
    // The limit is 100 ms below the timeout of 1000, because the server may have last heard from
    // the client shortly before the clock was started.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST(PeerConnectionTests, AClosedPortFailsAfterTwelveAttemptsHalfASecondApart)
{
    // A port that was just in use and is now closed.
    uint16_t closedPort = 0;
    {
        // The peer lives only in this block; its destructor gives up the port before the client
        // tries it.
        Net::Peer gone;
        ASSERT_TRUE(gone.Startup(1, 0, kLoopback));
        closedPort = PortOf(gone);
    }
    Net::Peer client;
    ASSERT_TRUE(client.Startup(1, 0, kLoopback));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Connect(kLoopback, closedPort, nullptr, 0, 12, 500));
    EXPECT_EQ(WaitForAny(client, {Net::ID_CONNECTION_ATTEMPT_FAILED, Net::ID_CONNECTION_REQUEST_ACCEPTED}, 10000),
              Net::ID_CONNECTION_ATTEMPT_FAILED);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Twelve attempts 500 ms apart take 6000 ms. The lower limit would catch a peer that gave up
    // after eleven, at about 5500 ms, and the upper one leaves two seconds for a slow machine.
    EXPECT_GE(waited, std::chrono::milliseconds(5900));
    EXPECT_LT(waited, std::chrono::milliseconds(8000));
}

TEST(PeerConnectionTests, AnUnconnectedPingGetsAPong)
{
    Net::Peer server, pinger;
    ASSERT_TRUE(StartServer(server, 1));
    ASSERT_TRUE(pinger.Startup(1, 0, kLoopback));
    // Read before the ping is sent, so the time that comes back in the pong cannot be smaller.
    const uint64_t before = pinger.GetTime();
    ASSERT_TRUE(pinger.Ping(kLoopback, PortOf(server)));
    bool ponged = ReceiveUntil(pinger, 3000, [&](const Net::Packet& packet) {
        if (packet.data[0] != Net::ID_PONG)
            return false;
        // One byte for the id and eight for the time the ping carried.
        EXPECT_EQ(packet.length, 9u);
        EXPECT_EQ(packet.systemAddress, AddressOf(server));
        // The time is sent with its highest byte first: final bytes 01 02 after six zeros give
        // 0x0102, or 258.
        uint64_t sent = 0;
        for (int i = 1; i < 9; ++i)
            sent = (sent << 8) | packet.data[i];
        EXPECT_GE(sent, before);
        return true;
    });
    EXPECT_TRUE(ponged);
    // A ping and its answer leave no connection behind.
    EXPECT_FALSE(pinger.IsConnected(AddressOf(server)));
}

// A hand-made client that passes the handshake, then sends a control
// message no peer writes.
void ConnectAndSendGarbage(uint16_t port, const uint8_t* garbage, size_t length)
{
    enet_initialize();
    // Without an address of its own the host can only connect outwards. It needs 33 channels
    // because the control messages travel on channel 32, the last one.
    ENetHost* host = enet_host_create(nullptr, 1, 33, 0, 0);
    // A failed assertion here ends only this function, which runs on its own thread, and not the
    // test that started it.
    ASSERT_NE(host, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, kLoopback);
    address.port = port;
    // This only begins the connection; the enet_host_service calls below carry it out.
    ENetPeer* server = enet_host_connect(host, &address, 33, 0);
    ASSERT_NE(server, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool sent = false;
    ENetEvent event;
    while (!sent && std::chrono::steady_clock::now() < deadline) {
        // The connect event needs no reply, as the server speaks first by sending its nonce.
        if (enet_host_service(host, &event, 5) <= 0 || event.type != ENET_EVENT_TYPE_RECEIVE)
            continue;
        Net::ControlMessage message;
        const bool parsed = Net::ControlMessage::Parse(event.packet->data, event.packet->dataLength, message);
        // The message is still used after this, so it must not point into the packet's data.
        enet_packet_destroy(event.packet);
        if (parsed && message.type == Net::ControlMessage::kNonce) {
            Net::ControlMessage answer;
            answer.type = Net::ControlMessage::kAnswer;
            answer.guid = 99;
            // The server was started without a password, so the answer is worked out from the
            // empty one and the nonce it sent.
            answer.answer = Net::PasswordHandshake::AnswerFor("", message.nonce);
            const std::vector<uint8_t> bytes = answer.Encode();
            // ENet copies the bytes into the packet, so the vector can go out of scope before they
            // are sent.
            enet_peer_send(server, 32, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        } else if (parsed && message.type == Net::ControlMessage::kAccepted) {
            enet_peer_send(server, 32, enet_packet_create(garbage, length, ENET_PACKET_FLAG_RELIABLE));
            sent = true;
        }
    }
    // Pushes the queued message out now instead of at the next service call.
    enet_host_flush(host);
    EXPECT_TRUE(sent);
    // Stay until the server closes the connection.
    while (std::chrono::steady_clock::now() < deadline) {
        // The host has to be serviced on, or it would neither acknowledge packets nor notice the
        // disconnect.
        if (enet_host_service(host, &event, 5) <= 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            break;
    }
    enet_host_destroy(host);
}

TEST(PeerConnectionTests, APeerSendingGarbageIsDisconnectedAndTheOthersStay)
{
    LogRecorder log;
    Net::Peer server, client;
    ASSERT_TRUE(StartServer(server, 4));
    ASSERT_TRUE(ConnectPair(server, client));
    const uint8_t garbage[] = {0x77, 0x01, 0x02};
    // The thread gets a pointer to the array, which stays alive until the join. The checks before
    // the join are EXPECT and not ASSERT, because returning early would destroy a running thread
    // object and end the program.
    std::thread rogue(ConnectAndSendGarbage, PortOf(server), garbage, sizeof garbage);
    // The rogue client is fully connected first, so its removal is due to what it sends
    // afterwards.
    EXPECT_EQ(WaitForAny(server, {Net::ID_NEW_INCOMING_CONNECTION}, 5000), Net::ID_NEW_INCOMING_CONNECTION);
    Net::SystemAddress from;
    // The server reports a loss and not a notification, since the client did not ask for the
    // close.
    EXPECT_EQ(WaitForAny(server, {Net::ID_CONNECTION_LOST}, 5000, &from), Net::ID_CONNECTION_LOST);
    rogue.join();
    // Reading the last entry below needs at least one to be there.
    ASSERT_FALSE(LogRecorder::Entries().empty());
    EXPECT_EQ(LogRecorder::Entries().back().message,
              "Closed the connection to " + from.ToString() + ": it sent a malformed control message.");

    // The well-behaved client is still served.
    EXPECT_TRUE(server.IsConnected(AddressOf(client)));
    const uint8_t hello[] = {200, 1};
    ASSERT_TRUE(client.Send(hello, 2, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, AddressOf(server), false));
    EXPECT_EQ(WaitForAny(server, {200}, 5000), 200);
}

}  // namespace
