// orvane-test: engine-api
// Script methods with the RPC attribute called from other peers: argument
// decoding by parameter type, every script of the view's game object, the
// relay of a call addressed to one player.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/ScriptRPC.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/scripthost/RPCParameter.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/NetworkMessageInfo.h"
#include "Scripts/EngineApi/RPC.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"
#include "tests/LogRecorder.h"
#include "tests/network/PeerTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Wire {

// What the scripts' calls received, in order.
inline std::vector<std::string>& CallLog()
{
    // A function-local static gives every script instance and every test the same log, so it
    // outlives each fixture. StartSession empties it, and a test that counts entries relies on
    // that.
    static std::vector<std::string> log;
    return log;
}

// The parameter lists cover the kinds the decoder tells apart: plain words, string, bool, arrays
// and a type it refuses. Each body logs what it received, so an unchanged log means the method was
// not run.
class Turret : public OrvaneEngine::ScriptBehaviour {
public:
    // Only the first three parameters are read from the call's bits. The info argument is filled
    // from the call's sender and timestamp.
    void Fire(int32_t shots, float power, OrvaneEngine::Vector3 aim, OrvaneEngine::NetworkMessageInfo info)
    {
        // Of the vector only z is logged. It is the last float read, so a wrong size for any
        // earlier argument would shift it and change the text.
        CallLog().push_back("Fire " + std::to_string(shots) + " " + std::to_string(power) + " " +
                            std::to_string(aim.z) + " t=" + std::to_string(info.m_TimeStamp) +
                            " from " + std::to_string(info.m_Sender.index));
    }
    void Tag(ScriptString* name, bool on)
    {
        CallLog().push_back("Tag " + (name == nullptr ? std::string("null") : ScriptString::ToUtf8(name)) + (on ? " on" : " off"));
    }
    // The body runs only if the unsupported double parameter is let through.
    void Wide(double) { CallLog().push_back("Wide"); }
    void Laps(Array<int32_t>* laps)
    {
        // An empty array leaves the bare word "Laps", which still differs from a call that was
        // refused and logged nothing.
        std::string text = "Laps";
        for (uintptr_t i = 0; i < laps->Length(); ++i)
            text += " " + std::to_string((*laps)[i]);
        CallLog().push_back(text);
    }
    void Drivers(Array<ScriptString*>* names)
    {
        std::string text = "Drivers";
        for (uintptr_t i = 0; i < names->Length(); ++i)
            text += " " + ScriptString::ToUtf8((*names)[i]);
        CallLog().push_back(text);
    }
    // Registered below without the RPC attribute, so a delivered call must be refused even though
    // its argument decodes.
    void Plain(int32_t) { CallLog().push_back("Plain"); }
};

// Each call's sender and sequence number, in arrival order.
struct Arrival {
    // The player number of the caller, from 1 upwards, not the client's index in the test.
    int32_t sender;
    // Counts from 0 separately for each client.
    int32_t sequence;
};
inline std::vector<Arrival>& Arrivals()
{
    // StartSession does not empty this list; the load test clears it before use.
    static std::vector<Arrival> arrivals;
    return arrivals;
}

class Counter : public OrvaneEngine::ScriptBehaviour {
public:
    void Count(int32_t sequence, OrvaneEngine::NetworkMessageInfo info)
    {
        Arrivals().push_back({info.m_Sender.index, sequence});
    }
};

// Declares Fire with the same parameter types as Turret, so one set of argument bits must decode
// for both scripts.
class Mirror : public OrvaneEngine::ScriptBehaviour {
public:
    void Fire(int32_t shots, float, OrvaneEngine::Vector3, OrvaneEngine::NetworkMessageInfo)
    {
        CallLog().push_back("Mirror " + std::to_string(shots));
    }
};

}  // namespace Wire

ORVANE_SCRIPT_CLASS(Wire::Turret, OrvaneEngine::ScriptBehaviour, METHOD(Fire, OrvaneEngine::RPC),
                    METHOD(Tag, OrvaneEngine::RPC), METHOD(Wide, OrvaneEngine::RPC), METHOD(Laps, OrvaneEngine::RPC),
                    METHOD(Drivers, OrvaneEngine::RPC), METHOD(Plain));
ORVANE_SCRIPT_CLASS(Wire::Mirror, OrvaneEngine::ScriptBehaviour, METHOD(Fire, OrvaneEngine::RPC));
ORVANE_SCRIPT_CLASS(Wire::Counter, OrvaneEngine::ScriptBehaviour, METHOD(Count, OrvaneEngine::RPC));

namespace {

bool Logged(const std::string& text)
{
    // The whole message must be equal, not just contain the text. Entries reach back to the
    // recorder's creation or to the last clear.
    for (const LoggedEntry& entry : LogRecorder::Entries()) {
        if (entry.message == text)
            return true;
    }
    return false;
}

class NetworkRPCTest : public ::testing::Test {
protected:
    // Room for four players: the fake player takes number 1, and the relay test's real client then
    // becomes number 2.
    void SetUp() override { StartSession(4, true); }

    // The server with a view on "Tower" and its turret; with the fake player,
    // the calls' sender joins as player 1.
    void StartSession(int playerLimit, bool fakePlayer)
    {
        // The script host has to be up before a script type can be attached, and before the
        // recorder is created further down.
        StartScriptBindings(true);
        manager = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
        // ReceiveScriptRPC is handed a call but no manager, so the manager is entered in its slot
        // as the shared instance.
        GetManagerSlotTable().SetManager(kNetworkManagerSlot, manager);
        Wire::CallLog().clear();
        go = MakeGameObject("Tower", false);
        view = CreateSceneObject<NetworkView>(ClassIDs::NetworkView);
        go->AddComponentInternal(view);
        NetworkViewID id;
        id.SetSceneID(5);
        view->SetViewID(id);
        view->OnAwake(4);
        Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<Wire::Turret>());
        // A failed assertion here returns from StartSession only. As SetUp does nothing after this
        // call, googletest sees the fatal failure and skips the test body.
        ASSERT_TRUE(manager->InitializeServer(playerLimit, 0, false, NetTest::kLoopback));
        // Created last, so messages logged while the scene and server are set up are not among the
        // entries.
        log = std::make_unique<LogRecorder>();
        if (!fakePlayer)
            return;
        // The answer to the fake player goes nowhere.
        uint8_t request[] = {131, 0, 0, 0, 1};
        // The join request is handed straight to the manager without a socket, and is handled
        // before DispatchPacket returns, as the connection count shows.
        Net::Packet packet;
        // Must be the address Deliver uses, because the sender's player number is found by
        // address.
        packet.systemAddress = Sender();
        // The packet only points at the local array, so it must not be used after this function.
        packet.data = request;
        packet.length = sizeof(request);
        manager->DispatchPacket(packet);
        ASSERT_EQ(manager->GetConnectionCount(), 1);
    }

    static Net::SystemAddress Sender()
    {
        Net::SystemAddress sender;
        Net::SystemAddress::FromText("10.0.0.3", 7000, sender);
        return sender;
    }

    // A call to the view: its id, the mode, then the arguments the writer adds.
    Net::BitStream Call(uint32_t mode, const std::function<void(Net::BitStream&)>& arguments)
    {
        Net::BitStream stream;
        view->GetViewID().Write(stream);
        stream.WriteBitsOf(mode, 3);
        // The low two bits select this form, so modes 3 and 7 both carry the extra bit while 0 and
        // 4 do not. A zero bit says that no target player follows; the relay test writes a one and
        // then the player number.
        if ((mode & 3) == 3)
            stream.Write0();
        arguments(stream);
        return stream;
    }

    // Enters at ReceiveScriptRPC, skipping the peer's packet handling. The call borrows the
    // stream's buffer, so the stream must live until this returns; a temporary passed as the
    // argument does.
    void Deliver(const char* name, const Net::BitStream& stream, uint64_t timestamp = 2500)
    {
        Net::CallParameters call;
        call.functionName = name;
        call.input = stream.GetData();
        // The length is in bits, so padding in the last byte is not taken for argument data.
        call.numberOfBitsOfData = stream.GetNumberOfBitsUsed();
        call.sender = Sender();
        // In milliseconds: the default 2500 reaches the script as 2.5 seconds.
        call.timestamp = timestamp;
        ReceiveScriptRPC(call);
    }

    static void FireArguments(Net::BitStream& stream)
    {
        // Writes 32 + 32 + 3 * 32 = 160 bits. The message info has no bits of its own.
        stream.WriteI32(3);
        stream.WriteFloat(0.5f);
        for (float value : {1.0f, 2.0f, 4.0f})
            stream.WriteFloat(value);
    }

    const std::string FailureText(const char* method, const char* klass)
    {
        return std::string("Failed to invoke arriving RPC method because the parameters didn't match the function "
                           "declaration. '") +
               method + "' of '" + klass + "'.";
    }

    // The log after the script host, which installs its own trace hook.
    NetworkManager* manager = nullptr;
    GameObject* go = nullptr;
    NetworkView* view = nullptr;
    // Held by pointer so that StartSession can choose the moment it starts recording.
    std::unique_ptr<LogRecorder> log;
};

TEST_F(NetworkRPCTest, ScriptNamesWithTheAttributeAreRegisteredWithThePeer)
{
    Net::BitStream stream = Call(0, &FireArguments);
    Net::BitStream packet;
    // Packs the call as a remote peer would, so RunCall has to find "Fire" by name. The test
    // registers nothing itself; the name must come from the script's attribute.
    ASSERT_TRUE(Net::CallRegistry::WriteCall(packet, "Fire", &stream, nullptr));
    EXPECT_EQ(manager->GetPeer().RunCall(packet.GetData(), packet.GetNumberOfBytesUsed(), Sender()), "");
    EXPECT_EQ(Wire::CallLog().size(), 1u);
}

TEST_F(NetworkRPCTest, EveryScriptDeclaringTheMethodRunsItWithTheSameArguments)
{
    // Turret consumes all 160 argument bits, so Mirror can log 3 only if decoding starts again at
    // the first argument for each script.
    Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<Wire::Mirror>());
    Deliver("Fire", Call(0, &FireArguments));
    ASSERT_EQ(Wire::CallLog().size(), 2u);
    EXPECT_EQ(Wire::CallLog()[0], "Fire 3 0.500000 4.000000 t=2.500000 from 1");
    EXPECT_EQ(Wire::CallLog()[1], "Mirror 3");

    Deliver("Tag", Call(0, [](Net::BitStream& stream) {
                stream.WriteString("gate");
                stream.Write1();
            }));
    EXPECT_EQ(Wire::CallLog().back(), "Tag gate on");
}

TEST_F(NetworkRPCTest, MismatchedParametersAndMissingAttributesAreRefused)
{
    // 64 bits would be enough for a double, so this refusal comes from the type and not from a
    // short stream.
    Deliver("Wide", Call(0, [](Net::BitStream& stream) { stream.WriteU64(1); }));
    EXPECT_TRUE(Logged(FailureText("Wide", "Turret")));
    // The int is there but the float after it is not. The method must not run with part of its
    // arguments.
    Deliver("Fire", Call(0, [](Net::BitStream& stream) { stream.WriteI32(3); }));
    EXPECT_TRUE(Logged(FailureText("Fire", "Turret")));
    // The argument matches the declaration, which leaves the missing attribute as the only ground
    // for refusal.
    Deliver("Plain", Call(0, [](Net::BitStream& stream) { stream.WriteI32(3); }));
    EXPECT_TRUE(Logged("RPC call failed because the function 'Plain' in 'Turret' does not have the RPC attribute. You "
                       "need to add the RPC attribute in front of the function declaration"));
    Deliver("Missing", Call(0, [](Net::BitStream&) {}));
    EXPECT_TRUE(Logged("RPC call failed because the function 'Missing' does not exist in any script attached "
                       "to'Tower'"));
    EXPECT_TRUE(Wire::CallLog().empty());
}

TEST_F(NetworkRPCTest, ParametersAreResolvedOncePerRemoteProcedureOfTheClass)
{
    auto& turret = *static_cast<ScriptBehaviour*>(go->QueryComponentExact(ClassIDs::ScriptBehaviour));
    const ScriptAssetCache* cache = turret.GetScriptCache();
    ASSERT_NE(cache, nullptr);
    struct Case {
        const char* method;
        std::vector<std::pair<RPCParameter::Kind, int>> parameters;  // kind and size
    };
    // For kWords the size counts 32-bit words, so an int is 1 and a Vector3 is 3. For kArray it is
    // the element size in bytes, 4 for int32_t. The other kinds carry 0.
    const std::vector<Case> cases = {
        {"Fire",
         {{RPCParameter::kWords, 1}, {RPCParameter::kWords, 1}, {RPCParameter::kWords, 3},
          {RPCParameter::kMessageInfo, 0}}},
        {"Tag", {{RPCParameter::kString, 0}, {RPCParameter::kBool, 0}}},
        {"Wide", {{RPCParameter::kUnsupported, 0}}},
        {"Laps", {{RPCParameter::kArray, 4}}},
        {"Drivers", {{RPCParameter::kStringArray, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const RPCParameter* parameters = cache->FindRPCParameters(turret.FindMethod(c.method));
        ASSERT_NE(parameters, nullptr);
        // The records come back as a bare pointer without a count, so the expected list bounds the
        // loop.
        for (size_t i = 0; i < c.parameters.size(); ++i) {
            EXPECT_EQ(parameters[i].kind, c.parameters[i].first);
            EXPECT_EQ(parameters[i].size, c.parameters[i].second);
        }
    }
    // A method without the attribute has no records; invoked all the same, it
    // is decoded from its declared types.
    ScriptMethod* plain = turret.FindMethod("Plain");
    EXPECT_EQ(cache->FindRPCParameters(plain), nullptr);
    Net::BitStream stream;
    stream.WriteI32(3);
    // Invoking directly passes by the attribute check that Deliver runs into. The stream holds
    // arguments only, with no view id or mode in front.
    EXPECT_TRUE(InvokeRPCMethod(turret, *plain, stream, Sender(), view->GetViewID(), 0, *view));
    ASSERT_EQ(Wire::CallLog().size(), 1u);
    EXPECT_EQ(Wire::CallLog()[0], "Plain");
    Net::BitStream empty;
    // With no bits left the int cannot be read, so the call returns false and logs the mismatch.
    EXPECT_FALSE(InvokeRPCMethod(turret, *plain, empty, Sender(), view->GetViewID(), 0, *view));
    EXPECT_TRUE(Logged(FailureText("Plain", "Turret")));
}

TEST_F(NetworkRPCTest, ArrayCountsAreCheckedAgainstTheBitsThatRemain)
{
    struct Case {
        const char* method;
        // Unsigned, so a case can hold bit patterns that are negative when read as an int32_t:
        // 0x80000000 is the lowest value and 0xFFFFFFFF is -1.
        uint32_t count;
        std::vector<std::string> strings;  // the strings a string array carries
        std::vector<int32_t> values;       // the ints an int array carries, as they lie in memory
        const char* logged;                // the call's log line, or null when refused
    };
    // A count must be checked before an array is allocated from it: 1000 ints need 4000 bytes,
    // while that call carries 8. The last case has a believable count and fails only when the
    // second string is read.
    const std::vector<Case> cases = {
        {"Laps", 3, {}, {4, 5, 6}, "Laps 4 5 6"},
        {"Laps", 0, {}, {}, "Laps"},
        {"Laps", 0x80000000u, {}, {1}, nullptr},  // negative
        {"Laps", 1000, {}, {1, 2}, nullptr},      // more than the call holds
        {"Drivers", 2, {"ann", "bo"}, {}, "Drivers ann bo"},
        {"Drivers", 0xFFFFFFFFu, {"ann"}, {}, nullptr},
        {"Drivers", 100000, {"ann"}, {}, nullptr},
        {"Drivers", 2, {"ann"}, {}, nullptr},  // a string short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.count));
        Wire::CallLog().clear();
        // Refusals of one method share the same text, so an entry left from an earlier case would
        // satisfy a later one.
        LogRecorder::Entries().clear();
        Deliver(c.method, Call(0, [&](Net::BitStream& stream) {
                    stream.WriteU32(c.count);
                    for (const std::string& text : c.strings)
                        stream.WriteString(text);
                    // Array elements are copied as raw memory, unlike a single int argument, which
                    // goes through WriteI32.
                    for (int32_t value : c.values)
                        stream.WriteBytes(&value, sizeof value);
                }));
        if (c.logged != nullptr) {
            ASSERT_EQ(Wire::CallLog().size(), 1u);
            EXPECT_EQ(Wire::CallLog()[0], c.logged);
        } else {
            EXPECT_TRUE(Wire::CallLog().empty());
            EXPECT_TRUE(Logged(FailureText(c.method, "Turret")));
        }
    }
}

TEST_F(NetworkRPCTest, CallForAnotherPlayerIsRelayedAndNotRun)
{
    // The relay needs a real connection to send to, which the fake player does not have.
    Net::Peer client;
    ASSERT_TRUE(client.Startup(1, 0, NetTest::kLoopback));
    ASSERT_TRUE(client.Connect(NetTest::kLoopback, manager->GetListenPort(), "", 0));
    bool joined = false;
    // Static so that the handler can reach it without a capture. It keeps its contents if the test
    // is repeated in one process, hence the clear.
    static std::vector<uint32_t> relayedBits;
    relayedBits.clear();
    client.RegisterCall("Fire", [](const Net::CallParameters& call) {
        relayedBits.push_back(call.numberOfBitsOfData);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Server and client are both driven from this thread, so each round must update one and drain
    // the other. The deadline turns a lost relay into a failure instead of a hang.
    while (relayedBits.empty() && std::chrono::steady_clock::now() < deadline) {
        manager->NetworkUpdate();
        while (Net::Packet* packet = client.Receive()) {
            // A stamped packet starts with a timestamp header, and its real id comes after that.
            const bool stamped = packet->data[0] == Net::ID_TIMESTAMP;
            const uint8_t id = packet->data[stamped ? Net::kTimestampHeaderSize : 0];
            if (id == Net::ID_CONNECTION_REQUEST_ACCEPTED) {
                Net::BitStream request;
                request.WriteByte(131);
                request.WriteI32(1);
                client.Send(request, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, packet->systemAddress, false);
            } else if (id == 129 && !joined) {
                // The call is delivered only once the client has joined, since player 2 does not
                // exist before that. The flag keeps it to a single delivery.
                joined = true;
                Net::BitStream stream;
                view->GetViewID().Write(stream);
                // Mode 3, then a set bit, then the number of the target player, 2. The sender is
                // still the fake player, number 1.
                stream.WriteBitsOf(3, 3);
                stream.Write1();
                stream.WriteI32(2);
                FireArguments(stream);
                Deliver("Fire", stream);
            } else if (id == Net::ID_RPC) {
                // Runs the handler registered above, which notes the size of the relayed call.
                client.RunCall(packet->data, packet->length, packet->systemAddress);
            }
            client.DeallocatePacket(packet);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(joined);
    // 16 + 3 + 1 + 32 + 160 = 212 bits went in and 180 come out, the difference being the 32-bit
    // target.
    ASSERT_EQ(relayedBits.size(), 1u);
    EXPECT_TRUE(Wire::CallLog().empty());
    // The copy keeps the view id and mode, clears the target bit and drops the target.
    EXPECT_EQ(relayedBits[0], 16u + 3u + 1u + 32u + 32u + 96u);
}

class NetworkRPCLoadTest : public NetworkRPCTest {
protected:
    // No fake player, as it would take one of the 64 places the real clients need.
    void SetUp() override { StartSession(64, false); }
};

TEST_F(NetworkRPCLoadTest, SixtyFourClientsCallOneServerViewAndEveryCallArrivesOnceInOrder)
{
    constexpr int kClients = 64;
    // 10000 is 156 * 64 + 16, so the first 16 clients send 157 calls and the others 156.
    constexpr int kCalls = 10000;
    Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<Wire::Counter>());
    Wire::Arrivals().clear();
    std::vector<std::unique_ptr<Net::Peer>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Net::Peer>());
        ASSERT_TRUE(clients.back()->Startup(1, 0, NetTest::kLoopback));
        ASSERT_TRUE(clients.back()->Connect(NetTest::kLoopback, manager->GetListenPort(), "", 0));
    }
    // Every client asks to join once its connection is made.
    std::vector<bool> requested(kClients, false);
    const auto joinDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (manager->GetConnectionCount() < kClients && std::chrono::steady_clock::now() < joinDeadline) {
        manager->NetworkUpdate();
        for (int i = 0; i < kClients; ++i) {
            while (Net::Packet* packet = clients[i]->Receive()) {
                // The flag limits each client to one join request, whatever else arrives while the
                // loop waits for the others.
                if (packet->data[0] == Net::ID_CONNECTION_REQUEST_ACCEPTED && !requested[i]) {
                    requested[i] = true;
                    Net::BitStream request;
                    request.WriteByte(131);
                    request.WriteI32(1);
                    clients[i]->Send(request, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, packet->systemAddress,
                                     false);
                }
                clients[i]->DeallocatePacket(packet);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(manager->GetConnectionCount(), kClients);
    // Clients may join in any order, so the lists are sorted before their ends are compared.
    // Player numbers run from 1 to 64, slots from 0 to 63.
    std::vector<int> ids, slots;
    for (const PlayerRecord& player : manager->GetPlayers()) {
        ids.push_back(player.playerID);
        slots.push_back(player.initIndex);
    }
    std::sort(ids.begin(), ids.end());
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), kClients);
    EXPECT_EQ(slots.front(), 0);
    EXPECT_EQ(slots.back(), kClients - 1);

    const Net::SystemAddress server = NetTest::AddressOf(manager->GetPeer());
    for (int call = 0; call < kCalls; ++call) {
        Net::BitStream stream;
        view->GetViewID().Write(stream);
        stream.WriteBitsOf(0, 3);
        // Calls go round the clients in turn. Call 130 is sent by client 2 with sequence 2, its
        // third call after 2 and 66.
        stream.WriteI32(call / kClients);
        // Ordered delivery on one channel is what lets the test demand each client's calls in
        // sequence.
        ASSERT_TRUE(clients[call % kClients]->Call("Count", &stream, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                                                   server, false, nullptr));
        // Lets the server take in calls while they are still being sent, so the whole load does
        // not pile up first.
        if (call % 500 == 0)
            manager->NetworkUpdate();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Wire::Arrivals().size() < static_cast<size_t>(kCalls) && std::chrono::steady_clock::now() < deadline) {
        manager->NetworkUpdate();
        // The clients' incoming packets are of no interest here, but they still have to be
        // received and released.
        for (auto& client : clients) {
            while (Net::Packet* packet = client->Receive())
                client->DeallocatePacket(packet);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Wire::Arrivals().size(), static_cast<size_t>(kCalls));
    // Indexed by player number, so entry 0 stays unused.
    std::vector<int> next(kClients + 1, 0);
    for (const Wire::Arrival& arrival : Wire::Arrivals()) {
        // Both bounds are asserted before the number is used as an index.
        ASSERT_GE(arrival.sender, 1);
        ASSERT_LE(arrival.sender, kClients);
        // Calls of different clients may interleave freely. Within one client a lost, repeated or
        // swapped call breaks the count: after 0 and 1, only 2 is accepted.
        EXPECT_EQ(arrival.sequence, next[arrival.sender]++);
    }
}

}  // namespace
