/*
 * Runs a MasterServerInterface against a MasterServer on loopback and checks both the rows it
 * sends and how it takes the replies. Rows come either from the session's own interface or from
 * WireHost, which speaks the database protocol with a bare peer. Replies arrive over the network,
 * or Reply serializes them and Deliver hands them straight to ProcessPacket, so a test can use
 * tables with bad cells. PumpUntil and PumpFor drive the session, while WallSeconds moves the
 * clock by hand so that timers expire without waiting. Events and log lines collect in shared
 * lists, so a test that counts events over several steps has to clear them between steps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/DataTable.h"
#include "Runtime/network/peer/LightweightDatabaseClient.h"
#include "Tools/NetworkServers/MasterServer.h"
#include "tests/network/SessionTestSupport.h"

using namespace SessionTest;

namespace {

// A host's row as a registering server writes it.
std::vector<Net::DatabaseRequests::CellUpdate> HostRow(const std::string& name, const std::string& addresses,
                                                       int port, const std::string& comment)
{
    // Values are set by fixed index below, so kHostCellCount must be at least 8 and the order must
    // match kHostColumnNames: 2 and 3 are the player count and limit, 5 the addresses, 6 the port,
    // 7 the comment.
    std::vector<Net::DatabaseRequests::CellUpdate> cells(MasterServerInterface::kHostCellCount);
    for (int i = 0; i < MasterServerInterface::kHostCellCount; ++i) {
        cells[i].columnName = MasterServerInterface::kHostColumnNames[i];
        cells[i].type = MasterServerInterface::kHostColumnTypes[i];
    }
    cells[0].value.SetNumber(0);
    cells[1].value.SetText(name);
    cells[2].value.SetNumber(1);
    cells[3].value.SetNumber(9);
    cells[4].value.SetNumber(0);
    cells[5].value.SetText(addresses);
    cells[6].value.SetNumber(port);
    cells[7].value.SetText(comment);
    return cells;
}

std::string Entry(const char* dotted)
{
    std::string entry(16, '\0');
    std::memcpy(entry.data(), dotted, std::strlen(dotted));
    return entry;
}

// A wire-layer server that announces itself with one row update.
struct WireHost {
    Net::Peer peer;
    Net::LightweightDatabaseClient database;

    // Connects, then sends the row. True does not yet mean that the row is stored, so callers pump
    // until GetRowCount shows it.
    bool Register(MasterServer& master, const std::string& table, const std::string& name, int port)
    {
        // The steps depend on each other and the first failure ends them. The wait takes up to
        // five seconds and gives -1 if no acceptance came, because a row can't be sent to a server
        // that isn't connected yet.
        if (!peer.Startup(1, 0, NetTest::kLoopback) ||
            !peer.Connect(NetTest::kLoopback, master.GetPort(), "", 0) ||
            NetTest::WaitForAny(peer, {Net::ID_CONNECTION_REQUEST_ACCEPTED}, 5000) == -1)
            return false;
        peer.AttachPlugin(&database);
        Net::DatabaseRequests::Update update;
        update.versionTag = {2, 0, 0};
        update.table = table;
        update.mode = 1;
        update.cells = HostRow(name, Entry("10.0.0.1"), port, "hello");
        return database.UpdateRow(update, master.GetAddress(), false);
    }
};

class MasterServerTest : public SessionFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the server has to be running before its address is
        // handed to the interface. A failed assertion here keeps the test body from running.
        SessionFixture::SetUp();
        ASSERT_TRUE(master.Start());
        InstallMasterServerInterface();
        masterServer->SetMasterServerAddress(master.GetAddress());
    }

    // The limit leaves out the host itself: the default 8 shows up as 9 in the registered row. The
    // assertion returns from this helper alone, so a failed start is recorded but the calling test
    // goes on.
    void StartServer(int playerLimit = 8) { ASSERT_TRUE(manager->InitializeServer(playerLimit, 0, false, NetTest::kLoopback)); }

    // The reply of a query: [78] and the table.
    static std::vector<uint8_t> Reply(const Net::DataTable& table)
    {
        Net::BitStream stream;
        stream.WriteByte(Net::ID_DATABASE_QUERY_REPLY);
        table.Serialize(stream);
        // The bytes are copied out because the stream and its buffer end with this function.
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    // A reply table row with the host cells given, the server text set.
    static void AddReplyRow(Net::DataTable& table, uint32_t id,
                            const std::vector<Net::DatabaseRequests::CellUpdate>& cells)
    {
        Net::DataTable::Row& row = table.AddRow(id);
        // The eight host cells follow four leading columns, so host cell 5, the addresses, lands
        // in column 9, the port in 10 and the comment in 11. Column 12 holds the server text,
        // which a host doesn't send. The table therefore needs at least 13 columns, as MakeTable
        // gives.
        for (size_t i = 0; i < cells.size(); ++i)
            row.cells[4 + i] = cells[i].value;
        row.cells[12].SetText("guid");
    }

    // Bypasses the network: the packet is handled before this returns, so its effects can be
    // checked without pumping. Its sender is the master server's address, which the log line for
    // unknown messages repeats.
    void Deliver(std::vector<uint8_t> bytes)
    {
        Net::Packet packet = MakePacket(bytes, master.GetAddress());
        masterServer->ProcessPacket(packet);
    }

    MasterServer master;
};

TEST(DataTableTest, RoundTripsAndRefusesCountsAndSizesBeyondTheStream)
{
    Net::DataTable table;
    table.AddColumn("n", Net::DataTable::kNumeric);
    table.AddColumn("s", Net::DataTable::kString);
    table.AddColumn("b", Net::DataTable::kBinary);
    Net::DataTable::Row& row = table.AddRow(7);
    row.cells[0].SetNumber(2.5);
    // The length is given because a string built from the bare literal would stop at the leading
    // NUL. The same three bytes must come back below.
    row.cells[2].SetText(std::string("\0\1\2", 3));
    table.AddRow(9).cells[1].SetText("text");
    Net::BitStream stream;
    table.Serialize(stream);

    Net::DataTable read;
    ASSERT_TRUE(read.Deserialize(stream));
    ASSERT_EQ(read.GetRows().size(), 2u);
    EXPECT_EQ(read.GetRows()[0].rowId, 7u);
    EXPECT_EQ(read.GetRows()[0].cells[0].number, 2.5);
    // Cell 1 of the first row was never set. It must come back marked empty, not as a string of
    // length zero.
    EXPECT_TRUE(read.GetRows()[0].cells[1].isEmpty);
    EXPECT_EQ(read.GetRows()[0].cells[2].bytes, std::string("\0\1\2", 3));
    EXPECT_EQ(read.GetRows()[1].cells[1].bytes, "text");

    // Every prefix of the bytes is refused, and so are counts the bytes cannot hold.
    const std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    for (size_t length = 0; length + 1 < bytes.size(); ++length) {
        Net::BitStream cut(bytes.data(), length);
        EXPECT_FALSE(read.Deserialize(cut)) << length;
        // The table still held the two rows read above when the loop began, so this also shows
        // that a failed read drops the old rows instead of keeping them.
        EXPECT_TRUE(read.GetRows().empty());
    }
    // One binary column followed by a row count of 4294967295 and no row data. The count has to be
    // checked against the bytes that are left before it is used to reserve or loop.
    Net::BitStream huge;
    huge.WriteU16(1);
    huge.WriteString("b");
    huge.WriteByte(Net::DataTable::kBinary);
    huge.WriteU32(0xFFFFFFFFu);
    EXPECT_FALSE(read.Deserialize(huge));
}

TEST(DataTableTest, DatabaseRequestsKeepTheirFieldOrder)
{
    Net::DatabaseRequests::Query query;
    query.versionTag = {2, 0, 0};
    query.table = "race";
    Net::BitStream stream;
    Net::DatabaseRequests::Write(stream, query);
    const uint8_t* data = stream.GetData();
    // The raw bytes are checked as well as the round trip, since a writer and a reader that shared
    // the same wrong order would still agree. The id comes first, then the three bytes of the
    // version tag.
    EXPECT_EQ(data[0], 75);
    EXPECT_EQ(data[1], 2);
    EXPECT_EQ(data[2], 0);
    EXPECT_EQ(data[3], 0);
    uint8_t id = 0;
    // Read expects the id to be consumed already, as it would be after a dispatch on the packet's
    // first byte. The update below is read the same way.
    stream.ReadByte(id);
    Net::DatabaseRequests::Query read;
    ASSERT_TRUE(Net::DatabaseRequests::Read(stream, read));
    EXPECT_EQ(read.table, "race");
    EXPECT_TRUE(read.password.empty());

    Net::DatabaseRequests::Update update;
    update.table = std::string(40, 't');  // cut to 32
    update.hasRowId = true;
    // Four different bytes, so a swapped byte order would give another number.
    update.rowId = 0x01020304;
    update.cells = HostRow("game", Entry("10.0.0.1"), 25000, "c");
    Net::BitStream updateStream;
    Net::DatabaseRequests::Write(updateStream, update);
    updateStream.ReadByte(id);
    Net::DatabaseRequests::Update readUpdate;
    ASSERT_TRUE(Net::DatabaseRequests::Read(updateStream, readUpdate));
    // The overlong table name is shortened, not refused, and the fields behind it must still line
    // up.
    EXPECT_EQ(readUpdate.table.size(), 32u);
    EXPECT_EQ(readUpdate.rowId, 0x01020304u);
    ASSERT_EQ(readUpdate.cells.size(), 8u);
    EXPECT_EQ(readUpdate.cells[5].columnName, "IP address");
    EXPECT_EQ(readUpdate.cells[6].value.number, 25000);
}

TEST_F(MasterServerTest, RegistrationSendsOneRowThenUpdatesOnlyChangesWithTheIdentifier)
{
    StartServer();
    manager->SetDebugLevel(2);
    masterServer->RegisterHost("race", "Sunday cup", "first");
    // RegisterHost returns before anything has reached the server. The repeated call that follows
    // while this one is pending must merge with it, which the single event and the update count of
    // 1 confirm.
    EXPECT_TRUE(masterServer->IsRegistrationPending());
    masterServer->RegisterHost("race", "Sunday cup", "first");
    // The identifier stays -1 until the server's answer brings the id of the stored row.
    ASSERT_TRUE(PumpUntil([&] { return masterServer->GetIdentifier() != -1; }));
    EXPECT_TRUE(EventCount("OnMasterServerEvent 3") == 1);
    // Within two seconds of the first a second registration sends nothing.
    masterServer->RegisterHost("race", "Sunday cup", "first");
    // Gives a row sent by mistake 200 ms to arrive before the count is read.
    PumpFor(200);
    EXPECT_EQ(master.GetUpdateCount(), 1);
    EXPECT_TRUE(masterServer->IsRegistered());
    // The 1 is the host itself, with no player connected, and the 9 is the limit of 8 plus the
    // host.
    EXPECT_TRUE(LoggedStart("Sent host registration to master server, registering a non-NAT assisted game as\n "
                            "\"Sunday cup\", 1, 9, not password protected, \"first\""));
    ASSERT_EQ(master.GetRowCount("race"), 1u);
    // A copy, so the later update of the stored row doesn't change what is checked here.
    const Net::DataTable::Row row = master.GetRows("race")[0];
    EXPECT_EQ(row.cells[9].bytes, Entry("192.168.1.20"));
    EXPECT_EQ(row.cells[10].number, manager->GetListenPort());

    // An unchanged row sends no periodic update.
    WallSeconds() += 11;
    // The clock has just jumped 11 seconds and isn't moved again before the comment changes. The
    // update rate's time has therefore passed, and what holds the row back is that nothing in it
    // differs.
    PumpFor(100);
    EXPECT_EQ(master.GetUpdateCount(), 1);
    // A changed comment goes out once the update rate's time passed, with the row id.
    masterServer->SetComment("second");
    ASSERT_TRUE(PumpUntil([&] { return master.GetUpdateCount() == 2; }));
    const Net::DatabaseRequests::Update update = master.GetLastUpdate();
    // The row id makes this a change to the existing row: the first row of the table then shows
    // the new comment.
    EXPECT_TRUE(update.hasRowId);
    EXPECT_EQ(static_cast<int>(update.rowId), masterServer->GetIdentifier());
    EXPECT_EQ(master.GetRows("race")[0].cells[11].bytes, "second");
    EXPECT_TRUE(Logged("Sent host update to master server with identifier " +
                       std::to_string(masterServer->GetIdentifier())));
}

TEST_F(MasterServerTest, PlayerCountsIncludeTheHostUnlessDedicated)
{
    StartServer(5);
    // Held by pointer so that the peers stay where they are when the vector grows.
    std::vector<std::unique_ptr<Net::Peer>> clients;
    for (int i = 0; i < 3; ++i) {
        auto& client = clients.emplace_back(std::make_unique<Net::Peer>());
        ASSERT_TRUE(client->Startup(1, 0, NetTest::kLoopback));
        ASSERT_TRUE(client->Connect(NetTest::kLoopback, manager->GetListenPort(), "", 0));
    }
    // These are bare peers with no NetworkManager to carry on after the acceptance, so the
    // condition does that itself: each time it runs it empties every client's queue and answers an
    // acceptance with a 131 request.
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& client : clients) {
            while (Net::Packet* packet = client->Receive()) {
                if (packet->data[0] == Net::ID_CONNECTION_REQUEST_ACCEPTED) {
                    const uint8_t request[] = {131, 0, 0, 0, 1};
                    client->Send(request, sizeof request, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                                 packet->systemAddress, false);
                }
                // Every received packet goes back to the peer that gave it, whatever its id, and
                // after the last use of its data and address.
                client->DeallocatePacket(packet);
            }
        }
        return manager->GetConnectionCount() == 3;
    }));
    // Registering after the players have joined puts the full count into the first row.
    masterServer->RegisterHost("race", "Full house", "");
    ASSERT_TRUE(PumpUntil([&] { return master.GetUpdateCount() == 1; }));
    // Three players plus the host give 4, and the limit 5 plus the host gives 6. A dedicated
    // server doesn't count itself, so the same session then reports 3 and 5.
    EXPECT_EQ(masterServer->GetHostCells()[2].number, 4);
    EXPECT_EQ(masterServer->GetHostCells()[3].number, 6);
    masterServer->SetDedicatedServer(true);
    // Sends the changed row right away. The clock isn't moved here, so waiting for the periodic
    // update would take real seconds.
    masterServer->SendHostUpdate();
    ASSERT_TRUE(PumpUntil([&] { return master.GetUpdateCount() == 2; }));
    // Columns 6 and 7 of the stored row are host cells 2 and 3, moved by the four leading columns.
    EXPECT_EQ(master.GetRows("race")[0].cells[6].number, 3);
    EXPECT_EQ(master.GetRows("race")[0].cells[7].number, 5);
}

TEST_F(MasterServerTest, RefusedRegistrationsGiveTheirEventsAndTexts)
{
    struct Case {
        const char* type;
        const char* name;
        bool running;
        const char* event;
        const char* text;
    };
    const Case cases[] = {
        {"", "game", true, "OnMasterServerEvent 0", "Empty game type given during host registration, aborting"},
        {"race", "", true, "OnMasterServerEvent 1", "Empty game name given during host registration, aborting"},
        {"race", "game", false, "OnMasterServerEvent 2", "It's not possible to register a host until it is running."},
    };
    for (const Case& c : cases) {
        // The first two cases share one running server. The last one shuts it down again, so the
        // order of the cases matters.
        if (c.running && !manager->IsServer())
            StartServer();
        if (!c.running)
            manager->Disconnect(0, true);
        // Cleared after the start or shutdown, so events from those don't count towards the case.
        Events().clear();
        masterServer->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(EventCount(c.event), 1) << c.event;
        EXPECT_TRUE(Logged(c.text)) << c.text;
    }
    EXPECT_EQ(master.GetUpdateCount(), 0);
}

TEST_F(MasterServerTest, ALoopbackOnlyHostSendsNoRow)
{
    // Replaces the fixture's interfaces before the server starts, leaving no address that another
    // machine could reach.
    Interfaces() = {IPv4Interface("lo", "127.0.0.1")};
    StartServer();
    masterServer->RegisterHost("race", "Lonely", "");
    // The refusal doesn't come from the RegisterHost call itself, so the test waits until the
    // registration is no longer pending. Requiring the connection as well shows that the missing
    // address stopped the row, not a missing server.
    ASSERT_TRUE(PumpUntil([&] {
        return !masterServer->IsRegistrationPending() && manager->GetPeer().IsConnected(master.GetAddress());
    }));
    PumpFor(100);
    EXPECT_TRUE(Logged("Could not retrieve internal IP address. Host registration failed."));
    EXPECT_EQ(master.GetUpdateCount(), 0);
    EXPECT_FALSE(masterServer->IsRegistered());
}

TEST_F(MasterServerTest, HostListReplyBecomesHostDataAndTheQueryPeerRestsAfterTwentySeconds)
{
    WireHost host;
    // The host is a separate wire-level peer, so the interface under test does nothing but query.
    ASSERT_TRUE(host.Register(master, "race", "Evening race", 25001));
    ASSERT_TRUE(PumpUntil([&] { return master.GetRowCount("race") == 1; }));

    masterServer->QueryHostList("race");
    EXPECT_TRUE(masterServer->IsQueryPending());
    ASSERT_TRUE(PumpUntil([&] { return EventCount("OnMasterServerEvent 4") == 1; }));
    ASSERT_EQ(masterServer->GetHostList().size(), 1u);
    // Refers into the interface's own list, so it is read before the next query can replace that
    // list.
    const HostData& data = masterServer->GetHostList()[0];
    EXPECT_EQ(data.gameType, "race");
    EXPECT_EQ(data.gameName, "Evening race");
    EXPECT_EQ(data.ip, std::vector<std::string>{"10.0.0.1"});
    EXPECT_EQ(data.port, 25001);
    EXPECT_EQ(data.playerLimit, 9);
    EXPECT_EQ(data.comment, "hello");
    // HostRow sends no server text. The master server fills it with the guid of the peer that
    // registered.
    EXPECT_EQ(data.serverText, host.peer.GetMyGuid().ToString());

    // An unknown game type is the master server's 79.
    masterServer->QueryHostList("rally");
    // The text is matched as it is logged, spelling included, so both places have to change
    // together.
    ASSERT_TRUE(PumpUntil([&] { return Logged("Unkown game type"); }));
    // The refused query leaves the one host of the earlier reply in place.
    EXPECT_EQ(masterServer->GetHostList().size(), 1u);

    // One second beyond the twenty, counted from the last query. A single pump is then enough to
    // shut the query peer down.
    WallSeconds() += 21;
    Pump();
    EXPECT_FALSE(masterServer->GetQueryPeer().IsActive());
}

TEST_F(MasterServerTest, MalformedRepliesAreSkippedOrLeaveTheListAsItWas)
{
    Net::DataTable table = MasterServer::MakeTable();
    // 20 is no multiple of the 16-byte entry size. The host is kept, but with an empty address
    // list.
    AddReplyRow(table, 1, HostRow("twenty", std::string(20, 'x'), 25000, ""));
    // Port 0 is outside the valid range, so this row is dropped. With the next one, four rows
    // become two hosts.
    AddReplyRow(table, 2, HostRow("no port", Entry("10.0.0.2"), 0, ""));
    AddReplyRow(table, 4, HostRow("huge port", Entry("10.0.0.5"), 0, ""));
    // 2e10 doesn't fit the int that HostRow takes, so it is put into the cell afterwards. The
    // range must be checked on the double, since converting such a value to int is undefined.
    table.GetRows().back().cells[10].SetNumber(2e10);
    std::string two = Entry("10.0.0.3") + Entry("10.0.0.4");
    two[15] = 'Z';  // an entry of 16 characters, no NUL in it
    AddReplyRow(table, 3, HostRow("two", two, 25003, "c"));
    // The test never pumps, so the replies the interface handles are those given by Deliver.
    masterServer->QueryHostList("race");
    Deliver(Reply(table));
    ASSERT_EQ(masterServer->GetHostList().size(), 2u);
    EXPECT_TRUE(Logged("Malformed data inside IP information packet. Size was 20.000000"));
    EXPECT_TRUE(masterServer->GetHostList()[0].ip.empty());
    EXPECT_TRUE(Logged("Received malformed data in the host list from the master server\n"));
    EXPECT_EQ(masterServer->GetHostList()[1].ip, (std::vector<std::string>{"10.0.0.3", "10.0.0.4"}));
    // The first entry holds the text in bytes 0 to 7, NULs in 8 to 14 and the Z in byte 15. The
    // address ends at the first NUL, so its size is 8 and the Z doesn't show.
    EXPECT_EQ(masterServer->GetHostList()[1].ip[0].size(), 8u);
    EXPECT_EQ(EventCount("OnMasterServerEvent 4"), 1);

    // A table that cannot be read keeps the list.
    std::vector<uint8_t> cut = Reply(table);
    // Half a table fails to deserialize. Unlike the DataTable itself, which ends up empty, the
    // interface keeps its two hosts and raises no second event.
    cut.resize(cut.size() / 2);
    Deliver(cut);
    EXPECT_EQ(masterServer->GetHostList().size(), 2u);
    EXPECT_EQ(EventCount("OnMasterServerEvent 4"), 1);

    // 202: the length is checked against the packet.
    Deliver({202, 0, 0, 0, 2, 'h', 'i'});
    EXPECT_TRUE(Logged("Message from master server: hi"));
    // The length claims 200 characters where two follow. The packet before it, with length 2, is
    // the one whose text is logged.
    Deliver({202, 0, 0, 0, 200, 'h', 'i'});
    Deliver({200, 1});
    Deliver({201, 1, 2, 3});
    // Neither of the two short packets, 200 and 201, may set an identifier.
    EXPECT_EQ(masterServer->GetIdentifier(), -1);
    Deliver({99});
    EXPECT_TRUE(Logged("Unknown message from master server (" + master.GetAddress().ToString() + ") 99"));
}

TEST_F(MasterServerTest, ConnectionEventsReachScriptsWithTheirCodes)
{
    struct Case {
        uint8_t id;
        const char* event;
    };
    const Case cases[] = {
        {15, "OnFailedToConnectToMasterServer 15"}, {16, "OnFailedToConnectToMasterServer 16"},
        {22, "OnFailedToConnectToMasterServer 22"}, {19, "OnDisconnectedFromMasterServer 19"},
        {20, "OnDisconnectedFromMasterServer 20"},
    };
    for (const Case& c : cases) {
        Events().clear();
        Deliver({c.id});
        // Comparing the whole list catches an extra event as well as a missing one.
        EXPECT_EQ(Events(), std::vector<std::string>{c.event});
    }
    // Log lines are not cleared in the loop, so these can be looked for after all the cases have
    // run.
    EXPECT_TRUE(Logged("Connection with master server lost"));
    EXPECT_TRUE(Logged("Temporarily banned from the master server"));
}

TEST_F(MasterServerTest, RedirectMovesAServerAndAClientToTheNewMasterServer)
{
    MasterServer second;
    ASSERT_TRUE(second.Start());
    // The test merely checks that this address is passed on to the manager. It starts no
    // facilitator there.
    Net::SystemAddress facilitator;
    ASSERT_TRUE(Net::SystemAddress::FromText("127.0.0.1", 50123, facilitator));

    // A server re-registers at the new one.
    StartServer();
    masterServer->RegisterHost("race", "Moving", "");
    // Both halves are needed: the row must have arrived, and its identifier must have come back,
    // before the server is sent elsewhere.
    ASSERT_TRUE(PumpUntil([&] { return master.GetUpdateCount() == 1 && masterServer->GetIdentifier() != -1; }));
    const std::vector<Net::SystemAddress> hosts = master.GetPeer().GetConnectionList();
    ASSERT_EQ(hosts.size(), 1u);
    // Nothing calls RegisterHost again after this. The interface has to repeat the registration by
    // itself, with the type and name it was given.
    master.SendRedirect(hosts[0], second.GetAddress(), facilitator);
    ASSERT_TRUE(PumpUntil([&] { return second.GetRowCount("race") == 1; }));
    EXPECT_EQ(masterServer->GetMasterServerAddress(), second.GetAddress());
    EXPECT_EQ(manager->GetFacilitatorAddress(), facilitator);

    // A client queries the new one.
    manager->Disconnect(0, true);
    // The redirect changed this address, so it is set back to make the query start at the first
    // server again.
    masterServer->SetMasterServerAddress(master.GetAddress());
    masterServer->QueryHostList("race");
    ASSERT_TRUE(PumpUntil([&] { return master.GetQueryCount() == 1; }));
    const std::vector<Net::SystemAddress> clients = master.GetPeer().GetConnectionList();
    ASSERT_EQ(clients.size(), 1u);
    master.SendRedirect(clients[0], second.GetAddress(), facilitator);
    // Two list events are expected, one for each server's reply, and the query is repeated without
    // another call.
    ASSERT_TRUE(PumpUntil([&] { return second.GetQueryCount() == 1 && EventCount("OnMasterServerEvent 4") == 2; }));
}

TEST_F(MasterServerTest, SixtyFourServersAndSixtyFourClients)
{
    constexpr int kCount = 64;
    std::vector<std::unique_ptr<WireHost>> hosts;
    for (int i = 0; i < kCount; ++i) {
        auto& host = hosts.emplace_back(std::make_unique<WireHost>());
        // Each host gets its own port, 20000 to 20063, by which the lists are checked at the end.
        ASSERT_TRUE(host->Register(master, "race", "game " + std::to_string(i), 20000 + i));
    }
    ASSERT_TRUE(PumpUntil([&] { return master.GetRowCount("race") == kCount; }, 10000));

    std::vector<MasterServerInterface*> clients;
    for (int i = 0; i < kCount; ++i) {
        auto* client = CreateSceneObject<MasterServerInterface>(ClassIDs::MasterServerInterface);
        client->SetMasterServerAddress(master.GetAddress());
        client->QueryHostList("race");
        clients.push_back(client);
    }
    const bool all = PumpUntil(
        [&] {
            size_t complete = 0;
            for (MasterServerInterface* client : clients) {
                // These interfaces aren't passed to PumpUntil, so the condition has to update each
                // of them on every round.
                client->NetworkUpdate();
                complete += client->GetHostList().size() == kCount ? 1 : 0;
            }
            return complete == clients.size();
        },
        15000);
    ASSERT_TRUE(all);
    for (MasterServerInterface* client : clients) {
        // A list of 64 entries could still hold the same host twice. Only 64 different ports prove
        // that each host is in it once.
        std::set<int> ports;
        for (const HostData& host : client->GetHostList())
            ports.insert(host.port);
        EXPECT_EQ(ports.size(), static_cast<size_t>(kCount));
        // Closes each query peer here instead of leaving it to the twenty-second rest.
        client->CloseQueryConnection();
    }
}

}  // namespace
