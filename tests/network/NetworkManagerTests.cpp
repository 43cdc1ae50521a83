/*
 * Tests a network manager's server and client roles: joins, state updates, buffered calls,
 * instantiation, destruction and relaying through a proxy. The manager under test talks either to
 * real wire-layer peers over loopback, or gets hand-built packets straight through Dispatch with
 * whatever sender address a test chooses. Both ends run on the test's own thread, so the helpers
 * that wait keep updating the manager and draining the peers in turn. Results are read from the
 * manager's getters, from captured log lines and from process-wide lists of scene messages and
 * executed calls. The fixture's SetUp must run first, since it clears the message list, registers
 * the message handlers and creates the manager; the instantiation fixture adds a joined client and
 * a prefab on top.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/LogRecorder.h"
#include "tests/ManualHostClock.h"
#include "tests/network/PeerTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// The connection messages that reached the scene, as "name value".
std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

// Holds an optional hook that Record runs after it stores a message, so a test can act in the
// middle of the manager's packet handling. The hook outlives the test that sets it, and SetUp
// therefore empties it before the next one.
std::function<void()>& OnMessage()
{
    static std::function<void()> hook;
    return hook;
}

// The number is added only for an int payload, so player 1 joining is stored as "OnPlayerConnected
// 1" while OnConnectedToServer is stored as the bare name. The message is stored before the hook
// runs, so the hook already sees it in the list.
void Record(Object*, int32_t index, MessagePayload& payload)
{
    std::string text = MessageRegistryInstance()->GetMessageName(index);
    if (payload.type == kPayloadInt)
        text += " " + std::to_string(payload.value.intValue);
    Messages().push_back(text);
    if (OnMessage())
        OnMessage()();
}

// Matches the whole text, including a trailing newline or double space where the message has one.
// An entry stays in the log until it is cleared, so a test that repeats a check clears the log in
// between.
bool Logged(const std::string& text)
{
    for (const LoggedEntry& entry : LogRecorder::Entries()) {
        if (entry.message == text)
            return true;
    }
    return false;
}

bool Received(const std::string& message)
{
    for (const std::string& text : Messages()) {
        if (text == message)
            return true;
    }
    return false;
}

// The calls named "Hit" that wire-layer peers ran: who ran it, the first
// parameter byte and the time stamp.
struct ArrivedCall {
    // Used only to tell the peers apart by address; it is compared and never followed.
    Net::Peer* recipient;
    uint8_t value;
    uint64_t timestamp;
};

// The list lasts as long as the process and SetUp does not touch it. A test that counts entries
// has to clear what earlier steps left behind.
std::vector<ArrivedCall>& ArrivedCalls()
{
    static std::vector<ArrivedCall> calls;
    return calls;
}

void OnHit(const Net::CallParameters& call)
{
    // A call with fewer than 8 bits of parameters has no first byte to read, so it is recorded as
    // 0xFF instead.
    ArrivedCalls().push_back({call.recipient, call.numberOfBitsOfData >= 8 ? call.input[0] : uint8_t(0xFF),
                              call.timestamp});
}

// Runs the calls that reach the peers within the time.
void RunArrivingCalls(std::initializer_list<Net::Peer*> peers, int waitMs)
{
    // Waits out the whole time with no early exit, because callers also check that some peer ran
    // nothing, which can only be told after a full wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        for (Net::Peer* peer : peers) {
            while (Net::Packet* packet = peer->Receive()) {
                // A time-stamped packet starts with ID_TIMESTAMP and carries its real message id
                // after the stamp header, so the id is looked for there. RunCall is still given
                // the packet from its first byte, stamp included, and the packet is released only
                // after the call has run.
                const bool stamped = packet->data[0] == Net::ID_TIMESTAMP;
                if (packet->data[stamped ? Net::kTimestampHeaderSize : 0] == Net::ID_RPC)
                    peer->RunCall(packet->data, packet->length, packet->systemAddress);
                peer->DeallocatePacket(packet);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Keeps the order in which the calls ran, so tests can compare the sequence and not just the set
// of values.
std::vector<uint8_t> ValuesRunBy(Net::Peer& peer)
{
    std::vector<uint8_t> values;
    for (const ArrivedCall& call : ArrivedCalls()) {
        if (call.recipient == &peer)
            values.push_back(call.value);
    }
    return values;
}

class NetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lists are function statics shared by the tests of this process, so what an earlier
        // test stored would otherwise satisfy a later Received check.
        Messages().clear();
        OnMessage() = nullptr;
        StartSceneRuntime([] {
            // The same Record function serves these six messages. OnConnectedToServer is
            // registered with payload type 0 and the others with an int, which decides whether
            // Record finds a number to append.
            for (const InternalMessageId* message : {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer,
                                                     &kOnPlayerDisconnected, &kOnDisconnectedFromServer,
                                                     &kOnFailedToConnect})
                RegisterMessageHandler(RecordingComponent::kClassID, *message, &Record,
                                       message == &kOnConnectedToServer ? 0 : kPayloadInt);
        });
        MakeGameObject("listener");
        manager = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
        ASSERT_NE(manager, nullptr);
        GetManagerSlotTable().SetManager(kNetworkManagerSlot, manager);
    }

    // An active game object with a view observing its transform (or the
    // recording component), holding a scene id.
    NetworkView* MakeView(uint32_t sceneID, int synchronization = 1, bool observeRecorder = false)
    {
        // The observed component and the id are set before the object wakes and activates. The id
        // of the returned view can differ from the one asked for: a second MakeView(4) comes back
        // with id 5 and MakeView(0) never keeps 0, so callers read the id from the view.
        auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
        go->Reset();
        go->SetName("view");
        auto* transform = CreateSceneObject<Transform>(ClassIDs::Transform);
        go->AddComponentInternal(transform);
        auto* recorder = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
        go->AddComponentInternal(recorder);
        auto* view = CreateSceneObject<NetworkView>(ClassIDs::NetworkView);
        go->AddComponentInternal(view);
        view->SetStateSynchronization(synchronization);
        if (observeRecorder)
            view->SetObserved(recorder);
        else
            view->SetObserved(transform);
        NetworkViewID id;
        id.SetSceneID(sceneID);
        view->SetViewID(id);
        go->OnAwake(4);
        go->Activate();
        return view;
    }

    // The state messages (127, 128) the client received within the time.
    static std::vector<int> StateMessages(Net::Peer& client, int waitMs)
    {
        // The predicate returns false each time, so ReceiveUntil goes on for the full wait and
        // collects what arrives. Only time-stamped packets count, and the length must exceed the
        // stamp header so that the id byte behind it exists. Reading drains the client, so a
        // second call reports only newer messages.
        std::vector<int> ids;
        NetTest::ReceiveUntil(client, waitMs, [&](const Net::Packet& packet) {
            if (packet.data[0] == Net::ID_TIMESTAMP && packet.length > Net::kTimestampHeaderSize)
                ids.push_back(packet.data[Net::kTimestampHeaderSize]);
            return false;
        });
        return ids;
    }

    // A failed ASSERT leaves only this helper and not the test body that called it. Clients learn
    // the port from GetListenPort.
    void StartServer() { ASSERT_TRUE(manager->InitializeServer(64, 0, false, NetTest::kLoopback)); }

    // Runs the manager's update until the condition holds; false at the deadline.
    bool UpdateUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        // The condition is checked after an update, so at least one update runs before this can
        // return true. The deadline uses the steady clock, not the host clock that some tests move
        // by hand, so it still expires while that clock stands still.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            manager->NetworkUpdate();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Connects the wire-layer client to the manager's server and sends the
    // init request; the 129 answer is parsed into reply.
    struct ClientInit {
        int version = 0, serverID = 0, clientID = 0;
        uint32_t batchSize = 0;
        std::vector<uint32_t> batches;
    };
    bool JoinAsClient(Net::Peer& client, ClientInit& reply)
    {
        // Fails at once if the client cannot start or begin connecting. After that the loop
        // alternates between the manager's update and the client's receive, because neither side
        // progresses in this helper without being called.
        if (!client.Startup(1, 0, NetTest::kLoopback) ||
            !client.Connect(NetTest::kLoopback, manager->GetListenPort(), "", 0))
            return false;
        bool accepted = false;
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            manager->NetworkUpdate();
            // What follows the 129 stays queued for the test.
            Net::Packet* packet = nullptr;
            while (!answered && (packet = client.Receive()) != nullptr) {
                if (packet->data[0] == Net::ID_CONNECTION_REQUEST_ACCEPTED) {
                    accepted = true;
                    // The request goes out only after the connection is accepted, since that
                    // packet supplies the server address to send it to. It is sent reliably and in
                    // order.
                    Net::BitStream request;
                    request.WriteByte(131);
                    request.WriteI32(1);
                    client.Send(request, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, packet->systemAddress, false);
                } else if (packet->data[0] == 129) {
                    // An answer that cannot be parsed leaves answered false, so the loop runs on
                    // to its deadline and the join is reported as failed.
                    answered = ParseClientInit(*packet, reply);
                }
                client.DeallocatePacket(packet);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return accepted && answered;
    }

    // Connects the manager to the wire-layer server and answers its init
    // request as a server does (player id 7, batches 2 to 4 of size 50); the
    // answer sent is left in init. True once the manager is a client.
    bool JoinServer(Net::Peer& server, Net::BitStream& init)
    {
        // Connect returns 0 when the attempt was started. The call only begins the connection; the
        // loop below has to update the manager and drain the server before the init request can
        // arrive.
        if (manager->Connect(NetTest::kLoopback, NetTest::PortOf(server), "") != 0)
            return false;
        Net::SystemAddress client;
        bool requested = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!requested && std::chrono::steady_clock::now() < deadline) {
            manager->NetworkUpdate();
            while (Net::Packet* packet = server.Receive()) {
                if (packet->data[0] == 131) {
                    // The address is taken from the request itself, because the answer must go
                    // back to that one peer.
                    requested = true;
                    client = packet->systemAddress;
                }
                server.DeallocatePacket(packet);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!requested)
            return false;
        // Written in the order ParseClientInit reads: id 129, version 1, server id 0, client id 7,
        // batch size 50, a count of 2, then batch numbers 3 and 4. That makes 1 + 7 * 4 = 29
        // bytes. Batch 3 starts at view id 3 * 50 = 150, which is the first range the client test
        // expects.
        init.WriteByte(129);
        for (int32_t value : {1, 0, 7})
            init.WriteI32(value);
        for (uint32_t value : {50u, 2u, 3u, 4u})
            init.WriteU32(value);
        // The manager becomes a client only when it processes the answer, so sending is followed
        // by updates until IsClient holds. If the send fails, the wait is skipped.
        return server.Send(init, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, client, false) &&
               UpdateUntil([&] { return manager->IsClient(); });
    }

    static bool ParseClientInit(const Net::Packet& packet, ClientInit& reply)
    {
        // Starts behind the id byte. The version and the two ids go through locals, so they reach
        // the reply only once the fixed part has been read completely; a packet that ends early
        // gives false.
        Net::BitStream stream(packet.data + 1, packet.length - 1);
        int32_t version, serverID, clientID;
        uint32_t count;
        if (!stream.ReadI32(version) || !stream.ReadI32(serverID) || !stream.ReadI32(clientID) ||
            !stream.ReadU32(reply.batchSize) || !stream.ReadU32(count))
            return false;
        reply.version = version;
        reply.serverID = serverID;
        reply.clientID = clientID;
        reply.batches.resize(count);
        for (uint32_t& batch : reply.batches) {
            if (!stream.ReadU32(batch))
                return false;
        }
        return true;
    }

    // A packet as the peer would hand it out, from the sender.
    void Dispatch(std::vector<uint8_t> bytes, const Net::SystemAddress& sender)
    {
        // The packet points into this function's own copy of the bytes, which lives only until
        // DispatchPacket returns. No socket is involved, so the sender may be an address that
        // never connected, which is how the tests play strangers and proxies.
        Net::Packet packet;
        packet.systemAddress = sender;
        packet.data = bytes.data();
        packet.length = static_cast<uint32_t>(bytes.size());
        packet.bitSize = packet.length * 8;
        manager->DispatchPacket(packet);
    }

    NetworkManager* manager = nullptr;
    LogRecorder log;
};

// Player ids keep counting up while slots are reused. The first client gets id 1 in slot 0; once
// it has left, the next client gets id 2 but again slot 0.
TEST_F(NetworkManagerTest, ServerGivesEachClientTheNextPlayerIDAndReusesFreedSlots)
{
    StartServer();
    EXPECT_TRUE(Received("OnServerInitialized 0"));
    EXPECT_TRUE(manager->IsServer());
    EXPECT_EQ(manager->GetPlayerID(), 0);

    {
        // The scope ends the first peer before the second joins. Shutdown alone does not free its
        // slot in the manager; the updates that follow have to notice the departure first.
        Net::Peer first;
        ClientInit reply;
        ASSERT_TRUE(JoinAsClient(first, reply));
        EXPECT_EQ(reply.version, 1);
        EXPECT_EQ(reply.serverID, 0);
        EXPECT_EQ(reply.clientID, 1);
        EXPECT_EQ(reply.batchSize, 50u);
        EXPECT_EQ(reply.batches.size(), 2u);
        ASSERT_EQ(manager->GetConnectionCount(), 1);
        const PlayerRecord record = manager->GetPlayers()[0];
        EXPECT_EQ(record.playerID, 1);
        EXPECT_EQ(record.initIndex, 0);
        EXPECT_FALSE(record.proxied);
        EXPECT_EQ(record.guidText, first.GetMyGuid().ToString());
        EXPECT_TRUE(Received("OnPlayerConnected 1"));
        first.Shutdown(100);
    }
    ASSERT_TRUE(UpdateUntil([&] { return manager->GetConnectionCount() == 0; }));
    EXPECT_TRUE(Received("OnPlayerDisconnected 1"));

    Net::Peer second;
    ClientInit reply;
    ASSERT_TRUE(JoinAsClient(second, reply));
    EXPECT_EQ(reply.clientID, 2);
    ASSERT_EQ(manager->GetConnectionCount(), 1);
    EXPECT_EQ(manager->GetPlayers()[0].initIndex, 0);
}

TEST_F(NetworkManagerTest, BatchCountFollowsTheBatchSize)
{
    StartServer();
    struct Case {
        int batchSize;
        size_t batches;
    };
    // The batch count is 100 divided by the batch size, rounded up: 100 / 50 gives 2 and 100 / 30
    // gives 3.33, so 4. Size 0 cannot be divided by and yields a single batch.
    for (const Case& c : {Case{50, 2}, Case{30, 4}, Case{0, 1}}) {
        SCOPED_TRACE(c.batchSize);
        // The size has to be in place before the client joins, since the batches are handed out in
        // the answer to its init request.
        manager->GetViewIDAllocator().Clear(c.batchSize, 100, 0, 0);
        Net::Peer client;
        ClientInit reply;
        ASSERT_TRUE(JoinAsClient(client, reply));
        EXPECT_EQ(reply.batchSize, static_cast<uint32_t>(c.batchSize));
        EXPECT_EQ(reply.batches.size(), c.batches);
    }
}

TEST_F(NetworkManagerTest, ClientTakesItsIDAndBatchesAndKnowsOnlyTheServer)
{
    Net::Peer server;
    ASSERT_TRUE(NetTest::StartServer(server, 4));
    Net::BitStream init;
    ASSERT_TRUE(JoinServer(server, init));

    EXPECT_EQ(manager->GetPlayerID(), 7);
    ASSERT_EQ(manager->GetConnectionCount(), 1);
    const PlayerRecord record = manager->GetPlayers()[0];
    EXPECT_EQ(record.playerID, 0);
    EXPECT_EQ(record.initIndex, 0);
    EXPECT_EQ(record.guidText, "");
    EXPECT_EQ(record.address, NetTest::AddressOf(server));
    EXPECT_TRUE(Received("OnConnectedToServer"));
    const auto& ranges = manager->GetViewIDAllocator().GetAvailableRanges();
    // The two batches from JoinServer stay separate ranges even though 3 and 4 are neighbours. The
    // first one begins at 3 * 50 = 150.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].first, 150u);
    // Another answer, from the server or anyone else, changes nothing.
    const std::vector<uint8_t> again(init.GetData(), init.GetData() + init.GetNumberOfBytesUsed());
    Dispatch(again, NetTest::AddressOf(server));
    Net::SystemAddress stranger;
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.8", 4000, stranger));
    Dispatch(again, stranger);
    EXPECT_TRUE(Logged("Unhandled message 129 from 10.0.0.8:4000"));
    EXPECT_EQ(manager->GetConnectionCount(), 1);

    // State for a view the server owns is applied when the server sends it.
    NetworkView* view = MakeView(1);
    Net::BitStream state;
    std::vector<uint8_t> image;
    ASSERT_TRUE(view->PackState(state, &image, {}, 128));
    const std::vector<uint8_t> bytes(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed());
    LogRecorder::Entries().clear();
    // The log line is the evidence used here that the state was taken, so the debug level is
    // raised for this dispatch and put back afterwards. The old entries are cleared first.
    manager->SetDebugLevel(2);
    Dispatch(bytes, NetTest::AddressOf(server));
    EXPECT_TRUE(Logged("Received state update for view ID " + view->GetViewID().ToString() + "\n"));
    manager->SetDebugLevel(0);

    // Leaving as a client resets the player id to -1 and drops the server's record along with the
    // connection.
    manager->Disconnect(100, true);
    EXPECT_EQ(manager->GetPlayerID(), -1);
    EXPECT_EQ(manager->GetConnectionCount(), 0);
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_TRUE(Received("OnDisconnectedFromServer 19"));
}

// One slot word covers 64 players. Index 64 falls in word 64 / 64 = 1 at bit 64 % 64 = 0, so the
// new word must read exactly 1; any other value would mean it did not start at zero. Slots can be
// allocated without a running server.
TEST_F(NetworkManagerTest, PlayerSlotsGrowByAZeroedWord)
{
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(manager->AllocateInitIndex(), i);
    EXPECT_EQ(manager->AllocateInitIndex(), 64);
    ASSERT_EQ(manager->GetPlayerSlotWords().size(), 2u);
    EXPECT_EQ(manager->GetPlayerSlotWords()[1], 1u);
}

TEST_F(NetworkManagerTest, StateIsSentAtTheSendRateOnlyWithPlayers)
{
    ManualHostClock clock;
    StartServer();
    // Simulates one second as 60 frames and counts the frames in which the last send time changed.
    // The starting value is read afresh in each run, because joining a client may already have
    // moved it.
    auto sendsIn60Frames = [&] {
        int sends = 0;
        float last = manager->GetLastStateSendTime();
        for (int frame = 0; frame < 60; ++frame) {
            clock.Advance(1.0 / 60.0);
            manager->NetworkUpdate();
            if (manager->GetLastStateSendTime() != last)
                ++sends;
            last = manager->GetLastStateSendTime();
        }
        return sends;
    };
    EXPECT_EQ(sendsIn60Frames(), 0);
    // With no player connected, the send time keeps its starting value of -1 and does not merely
    // stop advancing.
    EXPECT_EQ(manager->GetLastStateSendTime(), -1.0f);

    Net::Peer client;
    ClientInit reply;
    ASSERT_TRUE(JoinAsClient(client, reply));
    const int sends = sendsIn60Frames();
    // Sends can only happen on frame boundaries, so the count is a range: a send every fourth
    // frame gives 60 / 4 = 15, every fifth gives 60 / 5 = 12.
    EXPECT_GE(sends, 12);
    EXPECT_LE(sends, 16);

    // A rate of zero turns sending off, even with a player connected.
    manager->SetSendRate(0.0f);
    EXPECT_EQ(sendsIn60Frames(), 0);
}

TEST_F(NetworkManagerTest, UnhandledAndGatedMessagesFollowTheDebugLevel)
{
    StartServer();
    Net::SystemAddress sender;
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.2", 4000, sender));

    Dispatch({27, 1, 2, 3}, sender);
    EXPECT_TRUE(Logged("Unhandled message 27 from 10.0.0.2:4000"));
    // 135 and 136 come only from the proxy when it is used.
    Dispatch({135, 0, 0, 0, 0, 0, 0, 131}, sender);
    EXPECT_TRUE(Logged("Unhandled message 135 from 10.0.0.2:4000"));
    Dispatch({136, 0, 0, 0, 1, 0, 9}, sender);
    EXPECT_TRUE(Logged("Unhandled message 136 from 10.0.0.2:4000"));
    EXPECT_EQ(manager->GetRelayPort(), 0);
    // A server is no one's client.
    Dispatch({129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 50, 0, 0, 0, 0}, sender);
    EXPECT_TRUE(Logged("Unhandled message 129 from 10.0.0.2:4000"));
    EXPECT_TRUE(manager->IsServer());
    EXPECT_EQ(manager->GetPlayerID(), 0);

    LogRecorder::Entries().clear();
    // A level of -1 silences the line about unhandled messages, while the report for message 26
    // still appears.
    manager->SetDebugLevel(-1);
    Dispatch({200}, sender);
    Dispatch({26}, sender);
    EXPECT_FALSE(Logged("Unhandled message 200 from 10.0.0.2:4000"));
    EXPECT_TRUE(Logged("A packet has been tampered with in transit."));
}

TEST_F(NetworkManagerTest, ProxyRegistrationAndRelayedInitRequest)
{
    StartServer();
    manager->SetDebugLevel(1);
    Net::SystemAddress proxy, client;
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.9", 10746, proxy));
    ASSERT_TRUE(Net::SystemAddress::FromText("192.168.1.2", 5000, client));
    // Must come before the proxy's messages, since 135 and 136 are accepted only from the address
    // set here.
    manager->SetProxy(proxy, true);

    // The last two bytes are the port, high byte first: 0x1F90 is 31 * 256 + 144 = 8080. The scene
    // is then told of the initialization with -2, where a plain server start reports 0.
    Dispatch({136, 0, 0, 0, 1, 0x1F, 0x90}, proxy);
    EXPECT_EQ(manager->GetRelayPort(), 8080);
    EXPECT_TRUE(Received("OnServerInitialized -2"));

    // A relayed packet is id 135, the six address bytes of the client it speaks for, then that
    // client's own message from byte 7 on. Here the inner message is an init request.
    Net::BitStream relayed;
    relayed.WriteByte(135);
    Net::WriteRelayAddress(relayed, client);
    relayed.WriteByte(131);
    relayed.WriteI32(3);
    relayed.WriteI32(1);
    const uint8_t* data = relayed.GetData();
    // The address octets travel inverted: 192 is 0xC0 and becomes 0x3F, and the final 2 becomes
    // 0xFD.
    EXPECT_EQ(data[1], 0x3F);
    EXPECT_EQ(data[4], 0xFD);
    Dispatch(std::vector<uint8_t>(data, data + relayed.GetNumberOfBytesUsed()), proxy);
    ASSERT_EQ(manager->GetConnectionCount(), 1);
    // The player is recorded under the relayed client's address, although the packet itself came
    // from the proxy.
    EXPECT_EQ(manager->GetPlayers()[0].address, client);
    EXPECT_TRUE(manager->GetPlayers()[0].proxied);
    EXPECT_TRUE(Logged("Registering new proxied client 192.168.1.2:5000"));

    // A second request from the same player is ignored.
    Dispatch(std::vector<uint8_t>(data, data + relayed.GetNumberOfBytesUsed()), proxy);
    EXPECT_EQ(manager->GetConnectionCount(), 1);

    // A relayed state is taken as the proxied client's, not the proxy's: it
    // is accepted for a view of the client's first batch.
    NetworkView* view = MakeView(8);
    NetworkViewID clientsID;
    // Player 1 holds two batches of 50, covering the ids below 100, so id 1 makes the proxied
    // client the owner of this view. The owner check below confirms that before any state is sent.
    clientsID.SetAllocatedID(1);
    view->SetViewID(clientsID);
    EXPECT_EQ(view->GetOwnerAddress(), client);
    NetworkView* serverView = MakeView(9);
    // Packs a full state of the view and wraps it for the given client. The dispatch always uses
    // the proxy as sender, so only the wrapped address says whose state it claims to be.
    auto relay = [&](NetworkView& of, const Net::SystemAddress& from) {
        Net::BitStream state;
        std::vector<uint8_t> image;
        EXPECT_TRUE(of.PackState(state, &image, {}, 128));
        Net::BitStream wrapped;
        wrapped.WriteByte(135);
        Net::WriteRelayAddress(wrapped, from);
        wrapped.WriteBits(state.GetData(), state.GetNumberOfBitsUsed(), false);
        Dispatch(std::vector<uint8_t>(wrapped.GetData(), wrapped.GetData() + wrapped.GetNumberOfBytesUsed()), proxy);
    };
    manager->SetDebugLevel(2);
    relay(*view, client);
    EXPECT_TRUE(Logged("State update from client 192.168.1.2:5000, through proxy"));
    EXPECT_TRUE(Logged("Received state update for view ID " + view->GetViewID().ToString() + "\n"));

    // The server's own scene view takes no state from a client.
    relay(*serverView, client);
    const std::string refusal = "State update for view ID " + serverView->GetViewID().ToString() +
                                " was received from 192.168.1.2:5000, which does not own it. Packet was ignored.";
    EXPECT_TRUE(Logged(refusal));
    EXPECT_FALSE(Logged("Received state update for view ID " + serverView->GetViewID().ToString() + "\n"));
}

// Two things must agree before state is taken: the sender owns the view, and it arrives by the
// route that player joined through. The test gives one proxied and one direct player a view each,
// then breaks one condition at a time.
TEST_F(NetworkManagerTest, ServerTakesStateOnlyFromTheViewsOwnerAndProxiedOnlyThroughTheProxy)
{
    StartServer();
    Net::SystemAddress proxy, proxied, direct;
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.9", 10746, proxy));
    ASSERT_TRUE(Net::SystemAddress::FromText("192.168.1.2", 5000, proxied));
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.3", 7000, direct));
    manager->SetProxy(proxy, true);
    auto wrap = [](const Net::SystemAddress& from, const Net::BitStream& inner) {
        Net::BitStream wrapped;
        wrapped.WriteByte(135);
        Net::WriteRelayAddress(wrapped, from);
        wrapped.WriteBits(inner.GetData(), inner.GetNumberOfBitsUsed(), false);
        return std::vector<uint8_t>(wrapped.GetData(), wrapped.GetData() + wrapped.GetNumberOfBytesUsed());
    };
    // Player 1 is proxied, player 2 connects directly (its answer goes nowhere).
    Net::BitStream request;
    // The same kind of request joins both players, but only the first is wrapped by the proxy. The
    // order matters, as the first to join becomes player 1 and gets the lower batches.
    request.WriteByte(131);
    request.WriteI32(3);
    request.WriteI32(1);
    Dispatch(wrap(proxied, request), proxy);
    Dispatch({131, 0, 0, 0, 1}, direct);
    ASSERT_EQ(manager->GetConnectionCount(), 2);

    // Allocated id 1 lies in player 1's first batch, 101 in player 2's.
    NetworkView* proxiedView = MakeView(1);
    NetworkView* directView = MakeView(2);
    NetworkViewID id;
    id.SetAllocatedID(1);
    proxiedView->SetViewID(id);
    // With two batches of 50 for each player, player 2's first id is 100, so 101 lies within its
    // range and outside player 1's.
    id.SetAllocatedID(101);
    directView->SetViewID(id);
    auto initialState = [](NetworkView& view) {
        Net::BitStream state;
        std::vector<uint8_t> image;
        EXPECT_TRUE(view.PackState(state, &image, {}, 128));
        return state;
    };
    auto bytes = [](const Net::BitStream& stream) {
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    auto refusal = [](NetworkView& view, const char* from) {
        return "State update for view ID " + view.GetViewID().ToString() + " was received from " + from +
               ", which does not own it. Packet was ignored.";
    };
    auto accepted = [](NetworkView& view) {
        return Logged("Received state update for view ID " + view.GetViewID().ToString() + "\n");
    };
    manager->SetDebugLevel(2);

    // Each player's own view: accepted, the proxied one through the proxy only.
    Dispatch(bytes(initialState(*directView)), direct);
    EXPECT_TRUE(accepted(*directView));
    Dispatch(wrap(proxied, initialState(*proxiedView)), proxy);
    EXPECT_TRUE(accepted(*proxiedView));

    // Both acceptance lines are in the log by now. Clearing them makes the two final checks cover
    // just the four refused packets below.
    LogRecorder::Entries().clear();
    // Another player's view.
    Dispatch(bytes(initialState(*proxiedView)), direct);
    EXPECT_TRUE(Logged(refusal(*proxiedView, "10.0.0.3:7000")));
    Dispatch(wrap(proxied, initialState(*directView)), proxy);
    EXPECT_TRUE(Logged(refusal(*directView, "192.168.1.2:5000")));
    // The proxy speaking for a player that is connected directly.
    Dispatch(wrap(direct, initialState(*directView)), proxy);
    EXPECT_TRUE(Logged(refusal(*directView, "10.0.0.3:7000")));
    // A proxied player's address seen directly.
    Dispatch(bytes(initialState(*proxiedView)), proxied);
    EXPECT_TRUE(Logged(refusal(*proxiedView, "192.168.1.2:5000")));
    EXPECT_FALSE(accepted(*proxiedView));
    EXPECT_FALSE(accepted(*directView));
}

TEST_F(NetworkManagerTest, DisablingPacketProcessingInAHandlerLeavesTheRestQueued)
{
    StartServer();
    Net::Peer client;
    ClientInit reply;
    // Set after StartServer, so the server's own start message does not trigger it. The first
    // message to arrive is then the one for the joining player, raised while its init request is
    // being handled. The join still completes, so the packet in progress is finished.
    OnMessage() = [&] { manager->SetPacketProcessingEnabled(false); };
    ASSERT_TRUE(JoinAsClient(client, reply));
    OnMessage() = nullptr;
    EXPECT_FALSE(manager->IsPacketProcessingEnabled());

    const uint8_t unknown[] = {200, 1};
    ASSERT_TRUE(client.Send(unknown, 2, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                            manager->GetInternalAddress(), false));
    // Gives the packet time to reach the manager's peer. Otherwise its absence from the log could
    // simply mean that it had not arrived yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 10; ++i)
        manager->NetworkUpdate();
    const std::string text = "Unhandled message 200 from " + NetTest::AddressOf(client).ToString();
    EXPECT_FALSE(Logged(text));
    // The same packet is handled once processing is on again, without being sent a second time, so
    // it was kept and not dropped.
    manager->SetPacketProcessingEnabled(true);
    EXPECT_TRUE(UpdateUntil([&] { return Logged(text); }));
}

TEST_F(NetworkManagerTest, ServerIgnoresTheMasterServerLeavingAndQuitsOnlyWithTheQuitFlag)
{
    StartServer();
    Net::Peer client;
    ClientInit reply;
    ASSERT_TRUE(JoinAsClient(client, reply));
    // The master server is given the address of a connected player. Message 19 from that address
    // must then count as the master server leaving, so the player's record stays.
    manager->SetMasterServerAddress(NetTest::AddressOf(client));
    Dispatch({19}, NetTest::AddressOf(client));
    EXPECT_EQ(manager->GetConnectionCount(), 1);

    auto* input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
    GetManagerSlotTable().SetManager(kInputManagerSlot, input);
    // With the flag off, the quit call leaves the server and its player untouched. The same call
    // with the flag set disconnects and removes the player.
    input->SetQuitRequested(false);
    manager->NetworkOnApplicationQuit();
    EXPECT_TRUE(manager->IsServer());
    EXPECT_EQ(manager->GetConnectionCount(), 1);

    input->SetQuitRequested(true);
    manager->NetworkOnApplicationQuit();
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(manager->GetConnectionCount(), 0);
    GetManagerSlotTable().SetManager(kInputManagerSlot, nullptr);
}

TEST_F(NetworkManagerTest, SettingsRoundTripAndARepeatedGuidKeepsItsFirstPrefab)
{
    NetworkAssetGUID a, b;
    a.data[0] = 1;
    b.data[0] = 2;
    manager->SetDebugLevel(2);
    manager->SetSendRate(30.0f);
    // The guid b appears twice, with prefabs 20 and 30, and the lookup keeps 20. The entries are
    // also given out of order, b before a.
    manager->SetAssetToPrefab({{b, PPtr<GameObject>(InstanceID(20))},
                               {a, PPtr<GameObject>(InstanceID(10))},
                               {b, PPtr<GameObject>(InstanceID(30))}});
    EXPECT_EQ(manager->GetPrefab(b).GetInstanceID(), 20);

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*manager, bytes, 0);
    auto* copy = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
    // OnAwake follows the read, as for a loaded object, before the copy's lookups are used. The
    // copy must resolve both guids as the original does, and also map instance 10 back to guid a.
    ReadObjectFromBytes(*copy, bytes, 0);
    copy->OnAwake(0);
    EXPECT_EQ(copy->GetDebugLevel(), 2);
    EXPECT_EQ(copy->GetSendRate(), 30.0f);
    EXPECT_EQ(copy->GetPrefab(a).GetInstanceID(), 10);
    EXPECT_EQ(copy->GetPrefab(b).GetInstanceID(), 20);
    NetworkAssetGUID found;
    ASSERT_TRUE(copy->GetAssetGUID(10, found));
    EXPECT_EQ(found, a);
}

TEST_F(NetworkManagerTest, DeltaViewSendsOneInitialStateThenOnlyChanges)
{
    ManualHostClock clock;
    StartServer();
    NetworkView* view = MakeView(1);
    EXPECT_EQ(manager->GetSynchronizedViews().size(), 1u);
    Net::Peer client;
    ClientInit reply;
    ASSERT_TRUE(JoinAsClient(client, reply));
    // Steps the clock by 0.1 seconds per update, far enough for a send to be due each time. A view
    // that sends nothing in three passes therefore had nothing to send.
    auto passes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(0.1);
            manager->NetworkUpdate();
        }
    };
    passes(3);
    // The join's own updates may already have sent the initial state. It still counts here,
    // because JoinAsClient leaves what follows the 129 queued in the client.
    EXPECT_EQ(StateMessages(client, 200), std::vector<int>{128});
    passes(3);
    EXPECT_TRUE(StateMessages(client, 200).empty());

    // The cast relies on MakeView observing the transform unless it is told to observe the
    // recorder.
    Transform& transform = static_cast<Transform&>(*view->GetObserved());
    // A move of only 0.00002 already counts as a change. It is sent once as a 127, and the two
    // passes after it stay silent because the state is the same again.
    transform.SetLocalPosition(Vector3f(2e-5f, 0.0f, 0.0f));
    passes(3);
    EXPECT_EQ(StateMessages(client, 200), std::vector<int>{127});
}

TEST_F(NetworkManagerTest, UnreliableViewSendsEveryPass)
{
    ManualHostClock clock;
    StartServer();
    // Synchronization 2 sends on each pass even though nothing moves, unlike the default of 1 in
    // the delta test. The first message is still a full 128.
    MakeView(1, 2);
    Net::Peer client;
    ClientInit reply;
    ASSERT_TRUE(JoinAsClient(client, reply));
    for (int i = 0; i < 4; ++i) {
        clock.Advance(0.1);
        manager->NetworkUpdate();
    }
    // The join's own update sent the first pass.
    EXPECT_EQ(StateMessages(client, 300), (std::vector<int>{128, 127, 127, 127, 127}));
}

TEST_F(NetworkManagerTest, TransformStateRoundTripsAndDeltaUpdatesNeedAnInitialState)
{
    NetworkView* sender = MakeView(1);
    NetworkView* receiver = MakeView(2);
    auto& from = static_cast<Transform&>(*sender->GetObserved());
    auto& to = static_cast<Transform&>(*receiver->GetObserved());
    // The rotation has unit length, since 0.36 + 0.64 = 1, so it can be compared directly after
    // the trip.
    from.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(2, 2, 2));

    // Skips the header PackState writes: time stamp, id and view id.
    auto receive = [&](Net::BitStream& stream, int id) {
        stream.ResetReadPointer();
        // The 80 skipped bits are the time stamp and message id, 10 bytes together. The view id is
        // then read off but not used: the state packed by the sender's view is handed directly to
        // the receiver's view, past the manager's lookup.
        stream.IgnoreBits(8 * 10);
        NetworkViewID viewID;
        ASSERT_TRUE(viewID.Read(stream));
        receiver->ReceiveState(stream, NetworkMessageInfo(), id);
    };
    Net::BitStream stream;
    std::vector<uint8_t> image;
    // A 127 is only an update to an earlier state, so a view that has never received a 128 ignores
    // it and its position stays at zero.
    ASSERT_TRUE(sender->PackState(stream, &image, {}, 127));
    receive(stream, 127);
    EXPECT_TRUE(Logged("Received state update for view ID " + receiver->GetViewID().ToString() +
                       " but no initial state has ever been sent. Ignoring message.\n"));
    EXPECT_EQ(to.GetLocalPosition().x, 0.0f);

    ASSERT_TRUE(sender->PackState(stream, &image, {}, 128));
    receive(stream, 128);
    EXPECT_EQ(to.GetLocalPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(to.GetLocalRotation().y, 0.6f);
    EXPECT_EQ(to.GetLocalScale().z, 2.0f);

    // A state cut short is dropped whole.
    from.SetLocalPosition(Vector3f(5, 5, 5));
    std::vector<uint8_t> next;
    // The image from the previous pack is passed in as the state to compare with, and the new one
    // goes into next.
    ASSERT_TRUE(sender->PackState(stream, &next, image, 127));
    // Twelve bytes hold the 10 that receive skips and 2 more, enough for the view id it must read.
    // The state itself is missing, so x stays at 1 instead of becoming 5.
    Net::BitStream cut(stream.GetData(), 12);
    LogRecorder::Entries().clear();
    receive(cut, 127);
    EXPECT_EQ(to.GetLocalPosition().x, 1.0f);
    EXPECT_FALSE(LogRecorder::Entries().empty());
}

TEST_F(NetworkManagerTest, UnsupportedObservedKindSendsNothing)
{
    // Observes the recording component instead of the transform. PackState reports false for such
    // a kind, which tells its caller there is nothing to send, and logs the reason.
    NetworkView* view = MakeView(1, 1, true);
    Net::BitStream stream;
    std::vector<uint8_t> image;
    EXPECT_FALSE(view->PackState(stream, &image, {}, 128));
    EXPECT_TRUE(Logged("Network View synchronization of  MeshFilter is not supported. Pack the state manually from "
                       "a script."));
}

TEST_F(NetworkManagerTest, StateDispatchChecksTheViewAndTheSender)
{
    StartServer();
    NetworkView* view = MakeView(3);
    manager->SetDebugLevel(1);
    Net::SystemAddress stranger;
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.2", 4000, stranger));
    // The view exists and the state is well formed, but the sender is not one of the players, so
    // its group 0 counts as disabled.
    Net::BitStream stream;
    std::vector<uint8_t> image;
    ASSERT_TRUE(view->PackState(stream, &image, {}, 128));
    const std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    Dispatch(bytes, stranger);
    EXPECT_TRUE(Logged("Received state update for view '" + view->GetViewID().ToString() +
                       "' and ignored it because the channel 0 is disabled.\n"));

    NetworkViewID unknown;
    unknown.SetSceneID(99);
    Net::BitStream other;
    // This message carries no state behind the view id. The lookup fails before any would be read,
    // so the error concerns the missing view only.
    other.WriteByte(127);
    unknown.Write(other);
    Dispatch(std::vector<uint8_t>(other.GetData(), other.GetData() + other.GetNumberOfBytesUsed()), stranger);
    EXPECT_TRUE(Logged("Received state update for view id' " + unknown.ToString() +
                       "' but the NetworkView doesn't exist"));
}

TEST_F(NetworkManagerTest, ServerRelaysAndBuffersCallsByMode)
{
    StartServer();
    Net::Peer a, b, c;
    for (Net::Peer* peer : {&a, &b, &c}) {
        ClientInit reply;
        ASSERT_TRUE(JoinAsClient(*peer, reply));
        peer->RegisterCall("Hit", &OnHit);
    }
    // Peer a joined first, so the first record is its own. Its address marks it as the origin of
    // the calls, which is why it receives none of them back.
    const Net::SystemAddress fromA = manager->GetPlayers()[0].address;
    // The expected lists follow the bits of the mode. A low part of 1 or 2 reaches the other
    // clients, giving 1, 2, 5 and 6; the bit of value 4 buffers the call, giving 4 to 7. Modes 5
    // and 6 do both, while 0 and 3 do neither. The mode is also the call's parameter byte, so each
    // run shows which call it was.
    for (int mode = 0; mode < 8; ++mode) {
        Net::BitStream parameters;
        parameters.WriteByte(static_cast<uint8_t>(mode));
        manager->PerformRPCRelay("Hit", mode, NetworkViewID(), 0, nullptr, fromA, parameters);
    }
    RunArrivingCalls({&a, &b, &c}, 300);
    const std::vector<uint8_t> relayed{1, 2, 5, 6};
    EXPECT_TRUE(ValuesRunBy(a).empty());
    EXPECT_EQ(ValuesRunBy(b), relayed);
    EXPECT_EQ(ValuesRunBy(c), relayed);
    ASSERT_EQ(manager->GetBufferedRPCs().size(), 4u);
    EXPECT_EQ(manager->GetBufferedRPCs()[0].sender, 1);

    // A late joiner gets the buffered calls in order, stamped with one time.
    ArrivedCalls().clear();
    Net::Peer late;
    // Registered before joining, since the buffered calls are sent to a client as it joins and
    // have to find a handler when they are run.
    late.RegisterCall("Hit", &OnHit);
    ClientInit reply;
    const uint64_t before = manager->GetNetworkTime();
    ASSERT_TRUE(JoinAsClient(late, reply));
    RunArrivingCalls({&late}, 300);
    EXPECT_EQ(ValuesRunBy(late), (std::vector<uint8_t>{4, 5, 6, 7}));
    ASSERT_EQ(ArrivedCalls().size(), 4u);
    for (const ArrivedCall& call : ArrivedCalls()) {
        EXPECT_EQ(call.timestamp, ArrivedCalls()[0].timestamp);
        // Allows the stamp to lie up to 50 before the time read on the server. The margin is added
        // to the stamp rather than taken from the other side, which could wrap below zero in
        // unsigned arithmetic.
        EXPECT_GE(call.timestamp + 50, before);
    }
}

TEST_F(NetworkManagerTest, RemovingBufferedCallsByPlayerViewAndGroup)
{
    StartServer();
    NetworkViewID view;
    view.SetAllocatedID(7);
    const Net::BitStream none;
    // Empties the buffer and refills it with four calls: Spawn from player 1 without a view in
    // group 0, then three Hits on the view from players 1, 2 and -1 in groups 0, 1 and 33.
    auto fill = [&] {
        manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
        manager->AddRPCToBuffer("Spawn", 1, NetworkViewID(), 0, none);
        manager->AddRPCToBuffer("Hit", 1, view, 0, none);
        manager->AddRPCToBuffer("Hit", 2, view, 1, none);
        manager->AddRPCToBuffer("Hit", -1, view, 33, none);
    };
    struct Case {
        int player;
        NetworkViewID view;
        uint32_t mask;
        size_t left;
    };
    // Player -1 and an unassigned view match anything, and mask bit n selects group n. Mask 1
    // removes the two calls of group 0 and leaves 2. Group 33 lies beyond the 32 bits, yet the
    // full mask removes it and mask 1 does not. The last case needs player, view and group to
    // match at once, which only the first Hit does.
    const Case cases[] = {
        {-1, NetworkViewID(), 0xFFFFFFFFu, 0},
        {-1, NetworkViewID(), 1u, 2},
        {-1, view, 0xFFFFFFFFu, 1},  // the instantiation's zero-id call stays
        {2, NetworkViewID(), 0xFFFFFFFFu, 3},
        {1, view, 1u, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " " + c.view.ToString() + " " + std::to_string(c.mask));
        fill();
        manager->RemoveRPCs(c.player, c.view, c.mask);
        EXPECT_EQ(manager->GetBufferedRPCs().size(), c.left);
    }
    manager->Disconnect(0, true);
    EXPECT_TRUE(manager->GetBufferedRPCs().empty());
}

// The parameters of a network instantiation, written as a sender does.
Net::BitStream InstantiateParameters(const NetworkAssetGUID& guid, uint8_t componentIndex,
                                     const std::vector<uint32_t>& ids)
{
    // Writes the group, the guid words, the component index, position, rotation, the id count and
    // then the ids. The count comes last when there are no ids, which a later test uses to find
    // its bytes.
    Net::BitStream stream;
    StatePacker packer(stream, false);
    int32_t group = 0;
    packer.Serialize(group);
    for (uint32_t word : guid.data) {
        int32_t value = static_cast<int32_t>(word);
        packer.Serialize(value);
    }
    packer.Serialize(componentIndex);
    Vector3f position(5, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    packer.Serialize(position, 0.0f);
    packer.Serialize(rotation, 0.0f);
    int32_t count = static_cast<int32_t>(ids.size());
    packer.Serialize(count);
    for (uint32_t id : ids) {
        NetworkViewID viewID;
        viewID.SetAllocatedID(id);
        packer.Serialize(viewID);
    }
    return stream;
}

class NetworkInstantiationTest : public NetworkManagerTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because it creates the manager that StartServer uses. A
        // fatal failure in here keeps the test body from running.
        NetworkManagerTest::SetUp();
        StartServer();
        ClientInit reply;
        ASSERT_TRUE(JoinAsClient(sender, reply));
        // Taken from the player record, so packets dispatched with this address count as coming
        // from the joined client.
        senderAddress = manager->GetPlayers()[0].address;
        // A prefab (inactive) with two views and a child with a third.
        prefab = MakeGameObject("Crate", false, false);
        for (int i = 0; i < 2; ++i)
            prefab->AddComponentInternal(CreateSceneObject<NetworkView>(ClassIDs::NetworkView));
        lid = MakeGameObject("Lid", false, false);
        lid->AddComponentInternal(CreateSceneObject<NetworkView>(ClassIDs::NetworkView));
        SetParentOf(lid, prefab);
        crate.data[0] = 0xC0FFEE;
        manager->SetAssetToPrefab({{crate, PPtr<GameObject>(prefab)}});
    }

    // A call packet from the joined client, dispatched on the server.
    void CallFromSender(const char* name, const Net::BitStream& parameters)
    {
        // Builds the call packet as a peer would send it but dispatches it at once, so its effects
        // on the server are there when this returns, with no waiting.
        Net::BitStream packet;
        ASSERT_TRUE(Net::CallRegistry::WriteCall(packet, name, &parameters, nullptr));
        Dispatch(std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed()),
                 senderAddress);
    }

    // The views of the clone, depth first in component order.
    std::vector<NetworkView*> ViewsOfClone() const
    {
        std::vector<NetworkView*> views;
        // Looks for a view on a root object that is neither the prefab nor its lid. The lid's
        // clone has a parent and is passed over, then picked up by CollectViews from the root. An
        // empty result means that no clone exists, which the refusal tests rely on.
        for (NetworkView* view : manager->GetAllViews()) {
            GameObject* go = view->GetGameObjectPtr();
            if (go != nullptr && go != prefab && go != lid && go->GetTransform()->GetParent() == nullptr) {
                CollectViews(*go->GetTransform(), views);
                break;
            }
        }
        return views;
    }

    static void CollectViews(Transform& transform, std::vector<NetworkView*>& views)
    {
        GameObject& go = transform.GetGameObject();
        // Takes an object's own views before those of its children, matching the order in which
        // the ids are handed out: two from the crate, then the one on the lid.
        for (int i = 0; i < go.GetComponentCount(); ++i) {
            if (go.GetComponentClassIDAtIndex(i) == ClassIDs::NetworkView)
                views.push_back(static_cast<NetworkView*>(go.GetComponentAtIndex(i)));
        }
        for (int i = 0; i < transform.GetChildCount(); ++i)
            CollectViews(*transform.ChildAt(i), views);
    }

    Net::Peer sender;
    Net::SystemAddress senderAddress;
    GameObject* prefab = nullptr;
    GameObject* lid = nullptr;
    NetworkAssetGUID crate;
};

TEST_F(NetworkInstantiationTest, ClonesThePrefabAndHandsOutTheIdsDepthFirst)
{
    // Two ids are sent for three views. The mismatch is logged but does not stop the cloning: the
    // crate's views get 101 and 102, and the lid's view stays unassigned.
    CallFromSender("__RPCNetworkInstantiate", InstantiateParameters(crate, 255, {101, 102}));
    EXPECT_TRUE(Logged("Network.Instantiate received non-matching number of view id's as contained in prefab"));
    const std::vector<NetworkView*> views = ViewsOfClone();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->GetViewID().GetIDNumber(), 101u);
    EXPECT_EQ(views[1]->GetViewID().GetIDNumber(), 102u);
    EXPECT_TRUE(views[2]->GetViewID().IsUnassigned());
    EXPECT_EQ(views[0]->GetGameObject().GetTransform()->GetPosition().x, 5.0f);

    // Relayed and buffered as mode 6 under no view; a late joiner recreates it.
    ASSERT_EQ(manager->GetBufferedRPCs().size(), 1u);
    EXPECT_TRUE(manager->GetBufferedRPCs()[0].viewID.IsUnassigned());
    // A static can be used in the lambda without capturing it. It keeps its value between runs in
    // the same process, so it is reset before use.
    static int instantiations;
    instantiations = 0;
    Net::Peer late;
    late.RegisterCall("__RPCNetworkInstantiate", [](const Net::CallParameters&) { ++instantiations; });
    ClientInit reply;
    ASSERT_TRUE(JoinAsClient(late, reply));
    RunArrivingCalls({&late}, 300);
    EXPECT_EQ(instantiations, 1);
}

TEST_F(NetworkInstantiationTest, UnknownAssetsAndBadComponentIndicesCreateNothing)
{
    NetworkAssetGUID unknown;
    unknown.data[3] = 9;
    CallFromSender("__RPCNetworkInstantiate", InstantiateParameters(unknown, 255, {101}));
    EXPECT_TRUE(Logged("Network.Instantiate on the receiving client failed because the asset couldn't be found in "
                       "the project"));
    // The call is buffered even though this server could not create the object itself.
    EXPECT_EQ(manager->GetBufferedRPCs().size(), 1u);

    // Valid indices run from 0 to the component count minus one, so the count itself is the first
    // one out of bounds.
    CallFromSender("__RPCNetworkInstantiate",
                   InstantiateParameters(crate, static_cast<uint8_t>(prefab->GetComponentCount()), {101}));
    EXPECT_TRUE(Logged("Network.Instantiate component index is out of bounds."));
    EXPECT_TRUE(ViewsOfClone().empty());

    // A view-id count past the bits the call holds is refused before anything is made.
    Net::BitStream huge = InstantiateParameters(crate, 255, {});
    std::vector<uint8_t> bytes(huge.GetData(), huge.GetData() + huge.GetNumberOfBytesUsed());
    // The id count fills the last four bytes, high byte first. Setting its top byte turns 0 into
    // 0x7F000000, about 2.1 billion, which is still positive, so a check for negative counts alone
    // would not catch it.
    bytes[bytes.size() - 4] = 0x7F;
    Net::BitStream forged(bytes.data(), bytes.size());
    CallFromSender("__RPCNetworkInstantiate", forged);
    EXPECT_TRUE(ViewsOfClone().empty());
}

TEST_F(NetworkInstantiationTest, StrangersAndImpossibleIDCountsAreRefused)
{
    // Instantiation calls whose id count is negative or more than the call holds.
    for (int32_t count : {-1, 1000000}) {
        SCOPED_TRACE(count);
        // Writes the layout of InstantiateParameters by hand, so that the count can disagree with
        // the single id that follows. The seven floats are a zero position and a rotation whose
        // last part is 1, which is no rotation.
        Net::BitStream parameters;
        parameters.WriteI32(0);
        for (uint32_t word : crate.data)
            parameters.WriteU32(word);
        parameters.WriteByte(255);
        for (int i = 0; i < 7; ++i)
            parameters.WriteFloat(i == 6 ? 1.0f : 0.0f);
        parameters.WriteI32(count);
        NetworkViewID id;
        id.SetAllocatedID(1);
        id.Write(parameters);
        // Without this, the entry logged for the count of -1 would also satisfy the check for
        // 1000000.
        LogRecorder::Entries().clear();
        CallFromSender("__RPCNetworkInstantiate", parameters);
        EXPECT_TRUE(Logged("Network.Instantiate received a malformed call from " + senderAddress.ToString()));
        EXPECT_TRUE(ViewsOfClone().empty());
    }

    // A destroy and a removal of buffered calls from an address that is no player.
    Net::SystemAddress stranger;
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.2", 4000, stranger));
    NetworkViewID target;
    target.SetSceneID(3);
    Net::BitStream destroy;
    target.Write(destroy);
    Net::BitStream packet;
    ASSERT_TRUE(Net::CallRegistry::WriteCall(packet, "__RPCNetworkDestroy", &destroy, nullptr));
    Dispatch(std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed()), stranger);
    EXPECT_TRUE(Logged("Network.Destroy from 10.0.0.2:4000 was ignored: the sender is not connected"));

    // Puts a call in the buffer, so that a removal carried out by mistake would show in its size.
    manager->AddRPCToBuffer("Spawn", 1, NetworkViewID(), 0, Net::BitStream());
    const size_t buffered = manager->GetBufferedRPCs().size();
    // Asks for player -1, an unassigned view and the full mask, which would empty the whole buffer
    // if it were obeyed.
    Dispatch({130, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, stranger);
    EXPECT_TRUE(Logged("Unhandled message 130 from 10.0.0.2:4000"));
    EXPECT_EQ(manager->GetBufferedRPCs().size(), buffered);
}

TEST_F(NetworkInstantiationTest, DestroyOfAnUnknownViewIsPassedOnWithGroupZero)
{
    static int destroys;
    destroys = 0;
    Net::Peer other;
    other.RegisterCall("__RPCNetworkDestroy", [](const Net::CallParameters&) { ++destroys; });
    ClientInit reply;
    ASSERT_TRUE(JoinAsClient(other, reply));
    // With no such view on the server there is nothing to read a group from, yet the destroy must
    // still reach the other client. Only that client registers the handler, so a count of 1 means
    // it received the call exactly once.
    NetworkViewID unknown;
    unknown.SetAllocatedID(77);
    Net::BitStream parameters;
    unknown.Write(parameters);
    CallFromSender("__RPCNetworkDestroy", parameters);
    EXPECT_TRUE(Logged("Couldn't perform remote Network.Destroy because the network view '" + unknown.ToString() +
                       "' could not be located."));
    RunArrivingCalls({&other, &sender}, 300);
    EXPECT_EQ(destroys, 1);
}

TEST_F(NetworkManagerTest, SceneViewIDsAreUniqueAndNotZero)
{
    // New ids follow the highest one in use: the first is 1, and after a view with 4 the duplicate
    // gets 5 and the zero id gets 6. The gap from 1 to 3 is not filled.
    EXPECT_EQ(manager->AllocateSceneViewID().GetIDNumber(), 1u);
    MakeView(4);
    NetworkView* duplicate = MakeView(4);
    EXPECT_EQ(duplicate->GetViewID().GetIDNumber(), 5u);
    EXPECT_TRUE(Logged("Fixing invalid scene view ID " + NetworkViewID(0, 4, 1).ToString()));
    NetworkView* zero = MakeView(0);
    EXPECT_EQ(zero->GetViewID().GetIDNumber(), 6u);
}

TEST_F(NetworkManagerTest, ClientTakesInstantiationAndDestructionOnlyFromTheServer)
{
    // A destroy is carried out by the delayed calls at the end of the frame.
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
    Net::Peer server;
    ASSERT_TRUE(NetTest::StartServer(server, 4));
    Net::BitStream init;
    ASSERT_TRUE(JoinServer(server, init));
    GameObject* prefab = MakeGameObject("Crate", false, false);
    prefab->AddComponentInternal(CreateSceneObject<NetworkView>(ClassIDs::NetworkView));
    NetworkAssetGUID crate;
    crate.data[0] = 0xC0FFEE;
    manager->SetAssetToPrefab({{crate, PPtr<GameObject>(prefab)}});
    NetworkView* view = MakeView(3);
    const NetworkViewID target = view->GetViewID();
    // Later checks compare with this number, so views that already exist, such as those made
    // above, do not matter.
    const size_t views = manager->GetAllViews().size();
    manager->SetDebugLevel(1);

    // A call as the peer hands it out, from the sender.
    auto call = [&](const char* name, const Net::BitStream& parameters, const Net::SystemAddress& sender) {
        Net::BitStream packet;
        ASSERT_TRUE(Net::CallRegistry::WriteCall(packet, name, &parameters, nullptr));
        Dispatch(std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed()), sender);
    };
    Net::SystemAddress stranger;
    ASSERT_TRUE(Net::SystemAddress::FromText("10.0.0.8", 4000, stranger));
    Net::BitStream destroy;
    target.Write(destroy);
    call("__RPCNetworkInstantiate", InstantiateParameters(crate, 255, {150}), stranger);
    EXPECT_TRUE(Logged("Network.Instantiate was ignored since the group of the network view is disabled."));
    call("__RPCNetworkDestroy", destroy, stranger);
    EXPECT_TRUE(Logged("Network.Destroy from 10.0.0.8:4000 was ignored: the sender is not connected"));
    // Runs the delayed calls before checking, since a destroy wrongly accepted would otherwise
    // still be pending and the view would look untouched.
    DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(manager->GetAllViews().size(), views);
    EXPECT_EQ(manager->ViewIDToNetworkView(target), view);

    // The same calls from the server are carried out.
    call("__RPCNetworkInstantiate", InstantiateParameters(crate, 255, {150}), NetTest::AddressOf(server));
    // The prefab has a single view, so one clone adds exactly one.
    EXPECT_EQ(manager->GetAllViews().size(), views + 1);
    call("__RPCNetworkDestroy", destroy, NetTest::AddressOf(server));
    DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(manager->ViewIDToNetworkView(target), nullptr);
}

}  // namespace
