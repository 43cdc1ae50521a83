/*
 * Tests address listing, ping, the relay proxy, NAT punch-through and the connection tester, with
 * the helper servers started in the same process on loopback. Ping tests call RunPing directly or
 * queue records on the manager, and SilentTransport replaces the ICMP socket where no reply may
 * come. In the later tests the fixture's manager acts as the server and MakeClientManager adds
 * clients, which have to be handed to PumpUntil to make progress. Events and logs of all managers
 * land in the same lists, so a count covers both sides. Timeouts are reached by moving
 * WallSeconds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/network/ConnectionTester.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/PingTime.h"
#include "Runtime/network/peer/BitStream.h"
#include "Tools/NetworkServers/ConnectionTesterServer.h"
#include "Tools/NetworkServers/NatFacilitator.h"
#include "Tools/NetworkServers/RelayProxy.h"
#include "tests/network/SessionTestSupport.h"

using namespace SessionTest;

namespace {

// ---- Interface addresses ----

TEST(InterfaceAddressesTest, LoopbackIsSkippedAndTheFirstTenAreKept)
{
    // This test has no session fixture, so it installs the interface source itself and takes it
    // out again at the end. The source is shared by the whole process and would otherwise stay for
    // later tests.
    SetInterfaceListSource(&ListInterfaces);
    char buffer[kInterfaceAddressBufferSize];
    // Filling the buffer with a visible byte shows whether the call clears all of it, even when it
    // finds no address.
    std::memset(buffer, 'q', sizeof buffer);
    Interfaces() = {IPv4Interface("lo", "127.0.0.1")};
    EXPECT_EQ(GetInterfaceAddresses(buffer), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));

    Interfaces() = {IPv4Interface("lo", "127.0.0.1"), IPv4Interface("down", "10.9.9.9", false)};
    // This entry is up and has an address, so its family alone must rule it out.
    InterfaceEntry v6;
    v6.name = "v6";
    v6.hasAddress = true;
    v6.up = true;
    v6.family = AF_INET6;
    Interfaces().push_back(v6);
    for (int i = 0; i < 12; ++i)
        Interfaces().push_back(IPv4Interface("eth", ("10.0.0." + std::to_string(i + 1)).c_str()));
    EXPECT_EQ(GetInterfaceAddresses(buffer), 10);
    for (int i = 0; i < 10; ++i) {
        const std::string expected = "10.0.0." + std::to_string(i + 1);
        EXPECT_EQ(std::string(buffer + i * 16), expected);
        EXPECT_EQ(std::string(buffer + i * 16 + expected.size(), 16 - expected.size()),
                  std::string(16 - expected.size(), '\0'));
    }
    SetInterfaceListSource(nullptr);
}

// ---- Ping ----

TEST(PingTest, EchoRequestChecksumSumsToZero)
{
    uint8_t request[kEchoRequestSize];
    BuildEchoRequest(request);
    // Type 8 is an ICMP echo request. The payload starts after the 8-byte header and is a text of
    // X characters that ends with a NUL in byte 63.
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[8], 'X');
    EXPECT_EQ(request[62], 'X');
    EXPECT_EQ(request[63], 0);
    // Summing a packet that already contains its own checksum gives zero, which is the test a
    // receiver makes.
    EXPECT_EQ(InternetChecksum(request, sizeof request), 0);
    // An odd length leaves one byte over, which is added as a word of its own: 0x0201 + 0x03 is
    // 0x0204, and its complement is 0xFDFB.
    const uint8_t odd[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(InternetChecksum(odd, sizeof odd), static_cast<uint16_t>(~(0x0201 + 0x03)));
}

TEST(PingTest, LoopbackAnswers)
{
    {
        // Tries the socket first, because some systems don't let an ordinary user open one. That
        // is a reason to skip the test, not to fail it. The probe is gone again before the real
        // ping starts.
        const std::unique_ptr<PingTransport> probe = MakeIcmpPingTransport();
        if (!probe->Open())
            GTEST_SKIP() << "the system refuses ICMP datagram and raw sockets: " << std::strerror(errno);
        probe->Close();
    }
    auto* record = new PingTime("127.0.0.1");
    record->Retain();  // the ping's own reference
    const std::unique_ptr<PingTransport> transport = MakeIcmpPingTransport();
    // Runs on this thread and returns when the measurement is over. It gives up the reference
    // retained above, so the record lives until the test's own Release.
    RunPing(record, *transport);
    EXPECT_TRUE(record->IsDone());
    // Zero is a valid time, since loopback can answer in less than a millisecond. A missing answer
    // is -1.
    EXPECT_GE(record->GetTime(), 0);
    record->Release();
}

// A socket whose every step works but no reply ever comes: the receive
// waits out its second and fails. It counts how many pings run at once.
class SilentTransport : public PingTransport {
public:
    // The counters are static because a factory creates the transports and the test never sees
    // those objects. They are atomic because the ping thread changes them while the test thread
    // reads.
    static std::atomic<int>& Running()
    {
        static std::atomic<int> running{0};
        return running;
    }
    static std::atomic<int>& MostAtOnce()
    {
        static std::atomic<int> most{0};
        return most;
    }
    static std::atomic<int>& WaitMs()
    {
        static std::atomic<int> wait{1000};
        return wait;
    }

    bool Open() override
    {
        const int now = ++Running();
        int most = MostAtOnce().load();
        // Raises the maximum without a lock. A failed exchange loads the current value into most,
        // so the loop ends once this count is stored or another thread has stored one at least as
        // high.
        while (now > most && !MostAtOnce().compare_exchange_weak(most, now)) {
        }
        return true;
    }
    bool SetReceiveTimeout(int) override { return true; }
    bool Connect(const in_addr&) override { return true; }
    // Reports everything as sent, so the ping goes on to wait for a reply.
    ssize_t Send(const uint8_t*, size_t size) override { return static_cast<ssize_t>(size); }
    ssize_t Receive(uint8_t*, size_t) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(WaitMs().load()));
        // EAGAIN is what a socket gives when its receive timeout runs out. It is set after the
        // sleep, which could change errno itself.
        errno = EAGAIN;
        return -1;
    }
    bool Close() override
    {
        // Balances the increment in Open. A ping that skipped Close would leave the count too high
        // and make the next one look as if it ran beside it.
        --Running();
        return true;
    }
};

TEST(PingTest, NoAnswerEndsDoneWithoutATimeAndFailuresEndDoneToo)
{
    auto* record = new PingTime("127.0.0.1");
    record->Retain();
    SilentTransport transport;
    const auto start = std::chrono::steady_clock::now();
    RunPing(record, transport);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The limit of 900 ms is below the 1000 ms wait, which leaves room for timer differences but
    // still shows that the ping waited for a reply.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    EXPECT_TRUE(record->IsDone());
    EXPECT_EQ(record->GetTime(), -1);

    // A failed step and a missing address also end the measurement.
    for (const char* ip : {"", "not an address"}) {
        auto* failed = new PingTime(ip);
        // Every RunPing uses up one reference, on the failing paths too, so each record needs one
        // for the ping and one for the test.
        failed->Retain();
        RunPing(failed, transport);
        EXPECT_TRUE(failed->IsDone()) << ip;
        EXPECT_EQ(failed->GetTime(), -1) << ip;
        failed->Release();
    }
    record->Release();
}

class PingQueueTest : public SessionFixture {
protected:
    static std::unique_ptr<PingTransport> MakeSilent() { return std::make_unique<SilentTransport>(); }
};

TEST_F(PingQueueTest, QueuedPingsRunOneAtATimeAndOutliveTheirRequester)
{
    // A shorter wait keeps three pings in a row to about 300 ms. The maximum is reset because
    // earlier tests have already raised it.
    SilentTransport::WaitMs() = 100;
    SilentTransport::MostAtOnce() = 0;
    manager->SetPingTransportFactory(&MakeSilent);
    std::vector<PingTime*> records;
    for (int i = 0; i < 3; ++i) {
        // Creating the record gives the test its reference, and the queue holds one of its own
        // until the ping is over.
        records.push_back(new PingTime("127.0.0.1"));
        manager->QueuePing(records.back());
    }
    // The requester of the first lets go of it while the thread still runs.
    Pump();
    EXPECT_TRUE(manager->IsPingThreadRunning());
    // The queue's reference now keeps this record alive. The test may not touch records[0] after
    // this, since it can be deleted as soon as its ping ends.
    records[0]->Release();
    ASSERT_TRUE(PumpUntil([&] { return records[2]->IsDone(); }));
    // Pings run in the order they were queued, so once the last is done the ones before it must be
    // too.
    EXPECT_TRUE(records[1]->IsDone());
    // Exactly 1: each transport was closed before the next one was opened.
    EXPECT_EQ(SilentTransport::MostAtOnce().load(), 1);
    // The count is back to the test's own reference, which shows that the finished ping let go of
    // its record.
    EXPECT_EQ(records[1]->GetReferenceCount(), 1);
    records[1]->Release();
    records[2]->Release();
    // The wait is shared by all transports, so the default comes back for later tests.
    SilentTransport::WaitMs() = 1000;
    // Quitting joins the ping thread.
    manager->NetworkOnApplicationQuit();
    EXPECT_FALSE(manager->IsPingThreadRunning());
}

// ---- The relay proxy ----

class AidsTest : public SessionFixture {
protected:
    void TearDown() override
    {
        // The extra managers disconnect before the base fixture takes down what they were created
        // in.
        for (NetworkManager* other : others)
            other->Disconnect(0, true);
        SessionFixture::TearDown();
    }

    NetworkManager* MakeClientManager()
    {
        auto* client = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
        others.push_back(client);
        return client;
    }

    std::vector<NetworkManager*> others;
};

// An RPC handler is a plain function without an object, so the calls go into a static list. It
// records the sender's address, which is how the relay test tells the proxy from the player.
struct CallLog {
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static void Hit(const Net::CallParameters& call) { Calls().push_back(call.sender.ToString()); }
};

TEST_F(AidsTest, ServerAndClientMeetThroughTheRelayProxy)
{
    RelayProxy proxy;
    ASSERT_TRUE(proxy.Start());
    manager->SetProxy(proxy.GetAddress(), true);
    ASSERT_TRUE(manager->InitializeServer(8, 0, false, NetTest::kLoopback));
    // The server opens the connection to the proxy here. The event with -2 comes once the proxy
    // has supplied a relay port. Without such a port the code is -1, as the next test shows.
    ASSERT_TRUE(manager->GetPeer().Connect(NetTest::kLoopback, proxy.GetPort(), "", 0));
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnServerInitialized -2") == 1; }));
    EXPECT_EQ(manager->GetRelayPort(), proxy.GetPort());

    NetworkManager* client = MakeClientManager();
    client->SetProxy(proxy.GetAddress(), true);
    // The client names the server's own address and port, but with its proxy set the traffic goes
    // through the proxy.
    ASSERT_EQ(client->Connect(NetTest::kLoopback, manager->GetListenPort()), 0);
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnConnectedToServer") == 1; }, 5000, {client}));
    ASSERT_EQ(manager->GetConnectionCount(), 1);
    EXPECT_TRUE(manager->GetPlayers()[0].proxied);
    EXPECT_EQ(client->GetPlayerID(), manager->GetPlayers()[0].playerID);

    // Calls reach the client behind 134 and the server through 135.
    CallLog::Calls().clear();
    // Both managers register the same name and write to the same list, so its size grows by one
    // for each direction tested below.
    manager->RegisterRPC("Hit", &CallLog::Hit);
    client->RegisterRPC("Hit", &CallLog::Hit);
    Net::BitStream parameters;
    parameters.WriteByte(1);
    manager->SendRPCToPlayers("Hit", parameters, Net::HIGH_PRIORITY, Net::kUnassignedSystemAddress, nullptr, 0);
    ASSERT_TRUE(PumpUntil([&] { return CallLog::Calls().size() == 1; }, 5000, {client}));
    // To the client, the proxy is the sender of everything the server says.
    EXPECT_EQ(CallLog::Calls()[0], proxy.GetAddress().ToString());
    client->GetPeer().Call("Hit", &parameters, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, proxy.GetAddress(), false,
                           nullptr);
    ASSERT_TRUE(PumpUntil([&] { return CallLog::Calls().size() == 2; }, 5000, {client}));
    // The server has to map a relayed call back to the player. Seeing the proxy's address here
    // would make all relayed players look alike.
    EXPECT_EQ(CallLog::Calls()[1], manager->GetPlayers()[0].address.ToString());
    EXPECT_NE(CallLog::Calls()[1], proxy.GetAddress().ToString());

    // The server's state reaches the client behind 134 too: the client, which
    // has no view of that id itself, says so.
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    go->Reset();
    auto* transform = CreateSceneObject<Transform>(ClassIDs::Transform);
    go->AddComponentInternal(transform);
    auto* view = CreateSceneObject<NetworkView>(ClassIDs::NetworkView);
    go->AddComponentInternal(view);
    // The observed component and the id are set before the object wakes and becomes active, so the
    // view is complete when it starts to send.
    view->SetObserved(transform);
    NetworkViewID id;
    id.SetSceneID(8);
    view->SetViewID(id);
    go->OnAwake(4);
    go->Activate();
    // The client's complaint is the proof that the state arrived, since it has no view to apply it
    // to.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Logged("Received state update for view id' " + id.ToString() +
                          "' but the NetworkView doesn't exist");
        },
        5000, {client}));
}

TEST_F(AidsTest, ProxyWithoutRelayPortAndWithoutAnAddress)
{
    RelayProxy proxy;
    ASSERT_TRUE(proxy.Start());
    // A proxy that offers port 0 still lets the server start, but without a relay port.
    proxy.SetOfferedRelayPort(0);
    manager->SetProxy(proxy.GetAddress(), true);
    ASSERT_TRUE(manager->InitializeServer(8, 0, false, NetTest::kLoopback));
    ASSERT_TRUE(manager->GetPeer().Connect(NetTest::kLoopback, proxy.GetPort(), "", 0));
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnServerInitialized -1") == 1; }));

    NetworkManager* client = MakeClientManager();
    client->SetProxy(Net::SystemAddress{0, NetworkManager::kDefaultProxyPort}, true);
    // An address of 0 is refused inside the call with -2, so nothing needs pumping. The text below
    // shows the default proxy port as 10746.
    EXPECT_EQ(client->Connect(NetTest::kLoopback, manager->GetListenPort()), -2);
    EXPECT_TRUE(Logged("Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                       "to a server."));
    EXPECT_TRUE(Logged("Failed to connect to proxy server at 0.0.0.0:10746\n"));
}

// ---- NAT punch-through ----

TEST_F(AidsTest, PunchThroughConnectsWithTheServerPassword)
{
    NatFacilitator facilitator;
    ASSERT_TRUE(facilitator.Start());
    manager->SetDebugLevel(1);
    // The facilitator's address has to be known before the server starts, because starting with
    // the NAT flag set makes the server connect to it.
    manager->SetFacilitatorAddress(facilitator.GetAddress());
    manager->GetPeer().SetIncomingPassword("secret", 6);
    ASSERT_TRUE(manager->InitializeServer(8, 0, true, NetTest::kLoopback));
    // The facilitator finds a target among the peers connected to it, so the server must be there
    // before the client asks for its guid.
    ASSERT_TRUE(PumpUntil([&] { return Logged("Connected to facilitator at " + facilitator.GetAddress().ToString() + "\n"); }));

    NetworkManager* client = MakeClientManager();
    client->SetDebugLevel(1);
    client->SetFacilitatorAddress(facilitator.GetAddress());
    ASSERT_TRUE(client->StartNatConnect(manager->GetPeer().GetMyGuid(), "secret"));
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnConnectedToServer") == 1; }, 8000, {client}));
    // The first text comes from the initiating client and the second from the server that accepts
    // it. One log collects both.
    EXPECT_TRUE(LoggedStart("Successfully performed NAT punchthrough to "));
    EXPECT_TRUE(LoggedStart("Successfully accepted NAT punchthrough connection from "));
    EXPECT_EQ(manager->GetConnectionCount(), 1);
    EXPECT_EQ(EventCount("OnFailedToConnect 23"), 0);
}

TEST_F(AidsTest, PunchThroughFailuresReachTheInitiatorOnly)
{
    NatFacilitator facilitator;
    ASSERT_TRUE(facilitator.Start());
    manager->SetFacilitatorAddress(facilitator.GetAddress());
    ASSERT_TRUE(manager->InitializeServer(8, 0, true, NetTest::kLoopback));
    ASSERT_TRUE(PumpUntil([&] { return manager->GetPeer().IsConnected(facilitator.GetAddress()); }));

    // A target the facilitator does not know.
    NetworkManager* client = MakeClientManager();
    client->SetFacilitatorAddress(facilitator.GetAddress());
    // No peer with this guid is connected to the facilitator, so the request fails with 69 instead
    // of waiting for a punch.
    ASSERT_TRUE(client->StartNatConnect(Net::Guid{12345}, ""));
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnFailedToConnect 69") == 1; }, 5000, {client}));
    EXPECT_TRUE(Logged("NAT target 12345 not connected to NAT facilitator " + facilitator.GetAddress().ToString() +
                       "\n"));

    // A punch that never gets through: 73 with bit 1 on the client, bit 0 on the server.
    facilitator.SetGiveUnreachableAddresses(true);
    // Starts the punch on the plugin directly, this time for a target the facilitator knows but
    // answers with addresses that can't be reached.
    client->GetNatPunchthrough()->OpenNAT(manager->GetPeer().GetMyGuid(), facilitator.GetAddress());
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnFailedToConnect 73") == 1; }, 8000, {client}));
    ASSERT_TRUE(PumpUntil([&] { return LoggedStart("Receiving NAT punchthrough attempt from target "); }, 3000,
                          {client}));
    EXPECT_TRUE(LoggedStart("Initiating NAT punchthrough attempt to target "));
    // Checked again after the server has logged its side of the attempt. Events of both managers
    // share one list, so a failure raised by the server as well would make this 2.
    EXPECT_EQ(EventCount("OnFailedToConnect 73"), 1);
}

TEST_F(AidsTest, ServerReconnectsToALostFacilitatorAndInternalConnectTimesOutOnce)
{
    NatFacilitator facilitator;
    ASSERT_TRUE(facilitator.Start());
    manager->SetFacilitatorAddress(facilitator.GetAddress());
    ASSERT_TRUE(manager->InitializeServer(8, 0, true, NetTest::kLoopback));
    ASSERT_TRUE(PumpUntil([&] { return manager->GetPeer().IsConnected(facilitator.GetAddress()); }));
    // The real connection is closed first and the loss is then dispatched by hand, so the manager
    // sees it at once and the wait below can't be satisfied by the old connection.
    manager->GetPeer().CloseConnection(facilitator.GetAddress(), false);
    std::vector<uint8_t> lost = {Net::ID_CONNECTION_LOST};
    Net::Packet packet = MakePacket(lost, facilitator.GetAddress());
    manager->DispatchPacket(packet);
    EXPECT_TRUE(Logged("Connection lost to NAT facilitator, reconnecting.\n"));
    ASSERT_TRUE(PumpUntil([&] { return manager->GetPeer().IsConnected(facilitator.GetAddress()); }));

    // No pong within 5 s: -5, once.
    NetworkManager* client = MakeClientManager();
    Net::SystemAddress nobody;
    // The test starts nothing on this port, so no pong is expected from it.
    ASSERT_TRUE(Net::SystemAddress::FromText("127.0.0.1", 9, nobody));
    ASSERT_TRUE(client->StartInternalConnect({nobody}, ""));
    // Six seconds is just past the limit of five. The second update would raise the event again if
    // the first had left the attempt pending.
    WallSeconds() += 6;
    client->NetworkUpdate();
    client->NetworkUpdate();
    EXPECT_EQ(EventCount("OnFailedToConnect -5"), 1);
    EXPECT_FALSE(client->IsNatConnectPending());
    EXPECT_TRUE(Logged("Unable to connect internally to NAT target(s), no response."));

    // A pong connects.
    ASSERT_TRUE(client->StartInternalConnect({manager->GetInternalAddress()}, ""));
    // The same client succeeds after its timeout, so the failed attempt has left nothing behind
    // that blocks a new one.
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnConnectedToServer") == 1; }, 5000, {client}));
}

// ---- The connection tester ----

class TesterTest : public AidsTest {
protected:
    void SetUp() override
    {
        AidsTest::SetUp();
        ASSERT_TRUE(tester.Start());
        ASSERT_TRUE(manager->InitializeServer(8, 0, false, NetTest::kLoopback));
        manager->SetConnectionTesterAddress(tester.GetAddress());
    }

    // Runs one test to its end, which shows as the mode going back to 0, and returns the resulting
    // status. The result of the wait is ignored: a test that never ends shows up as a wrong status
    // in the caller.
    int RunTest(int mode)
    {
        manager->StartConnectionTest(mode);
        PumpUntil([&] { return manager->GetConnectionTester()->GetTestMode() == 0; });
        return manager->GetTesterStatus();
    }

    ConnectionTesterServer tester;
};

TEST_F(TesterTest, ReachableUnreachableAndNatTypes)
{
    // Before the first test the status is -1.
    EXPECT_EQ(manager->GetTesterStatus(), -1);
    EXPECT_EQ(RunTest(2), 2);
    tester.SetReachable(false);
    EXPECT_EQ(RunTest(2), 3);
    // Indexed by the NAT type the tester reports: type 0 gives status 2, type 3 gives 5. Type 5 is
    // out of range and gives the error status -2 with a log line.
    const int expected[] = {2, 7, 8, 5, 6, -2};
    for (int type = 0; type <= 5; ++type) {
        tester.SetNatType(type);
        EXPECT_EQ(RunTest(1), expected[type]) << type;
    }
    EXPECT_TRUE(Logged("Connection Tester returned invalid NAT type."));
}

TEST_F(TesterTest, NoAnswerTimesOutOnceAndUnknownMessagesAreSkipped)
{
    // The tester now accepts connections but doesn't answer, so the test sends the messages
    // itself.
    tester.SetSilent(true);
    manager->SetDebugLevel(1);
    manager->StartConnectionTest(1);
    // SendToAll reaches only peers that are already connected, so the manager's connection has to
    // be there first.
    ASSERT_TRUE(PumpUntil([&] { return tester.GetPeer().GetConnectionList().size() == 1; }));
    tester.SendToAll({99});
    tester.SendToAll({Net::ID_NAT_TYPE_DETECTION_RESULT, 3});
    // The unknown message must not end the test: the result sent after it still counts, and type 3
    // gives 5 as in the table above.
    ASSERT_TRUE(PumpUntil([&] { return manager->GetTesterStatus() == 5; }));
    EXPECT_TRUE(Logged("Received invalid message type 99 from connection tester at " + tester.GetAddress().ToString()));

    manager->StartConnectionTest(2);
    // Lets the new test get under way before the clock jumps 61 seconds, so that the jump counts
    // as time spent waiting.
    PumpFor(100);
    WallSeconds() += 61;
    Pump();
    EXPECT_EQ(manager->GetTesterStatus(), -2);
    EXPECT_TRUE(Logged("Timeout during connection test"));
    // The next frames give the new test's stored status: it never got one.
    Pump();
    EXPECT_EQ(manager->GetTesterStatus(), -1);
}

}  // namespace
