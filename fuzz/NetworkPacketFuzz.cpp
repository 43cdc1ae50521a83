// orvane-test: game-scripts
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/ConnectionTester.h"
#include "Runtime/network/MasterServerInterface.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkMessageIDs.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/network/peer/ControlMessage.h"
#include "Runtime/network/peer/DataTable.h"
#include "Runtime/network/peer/NatPunchthroughClient.h"
#include "Runtime/network/peer/Peer.h"
#include "Runtime/network/peer/SystemAddress.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/NetworkMessageInfo.h"
#include "Scripts/EngineApi/NetworkViewID.h"
#include "Scripts/EngineApi/RPC.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "fuzz/FuzzSupport.h"

// Arriving multiplayer bytes through every path that reads them: typed
// bit-stream reads, view ids, the state packer (plain and against a previous
// image), call packets, the control messages of the handshake, and the
// session layer's dispatch (handshake, state, script calls with their
// arguments, instantiation and destruction) on a manager playing server or
// client with two views and a prefab; the master server's replies (tables,
// 200, 201, 202) to the master server interface; the NAT punch-through
// messages to the manager and its plug-in; the connection tester's answers.
// The first byte picks the path; the rest is the packet. No read may pass the bytes, a failed read must move nothing,
// and what parses must write back the same.

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void ReadTyped(Net::BitStream& in)
{
    // A read either succeeds and moves on, or fails and moves nothing.
    for (uint32_t step = 0; in.GetNumberOfUnreadBits() > 0; ++step) {
        const uint32_t before = in.GetReadOffset();
        bool ok = false;
        switch (step % 7) {
            case 0: { bool b; ok = in.ReadBool(b); break; }
            case 1: { uint16_t v; ok = in.ReadU16(v); break; }
            case 2: { uint32_t v; ok = in.ReadBitsOf(v, 1 + step % 32); break; }
            case 3: { uint64_t v; ok = in.ReadU64(v); break; }
            case 4: { float v; ok = in.ReadFloat(v); break; }
            case 5: {
                std::string text;
                ok = in.ReadString(text);
                Check(!ok || text.size() <= Net::BitStream::kMaxStringLength);
                break;
            }
            case 6: { Net::SystemAddress address; ok = Net::ReadRelayAddress(in, address); break; }
        }
        Check(ok ? in.GetReadOffset() > before : in.GetReadOffset() == before);
        if (!ok && !in.IgnoreBits(1))
            break;
    }
}

void ReadViewIDs(Net::BitStream& in)
{
    NetworkViewID id;
    while (true) {
        const uint32_t before = in.GetReadOffset();
        if (!id.Read(in)) {
            Check(id == NetworkViewID() && in.GetReadOffset() == before);
            if (!in.IgnoreBits(1))
                return;
            continue;
        }
        // A long form may hold an id the short one would: the width read is
        // the form's, the id's own form may be shorter.
        const uint32_t read = in.GetReadOffset() - before;
        Check((read == 16 || read == 32) && id.GetCompactBitCount() <= static_cast<int>(read));
        Net::BitStream again;
        Check(id.Write(again));
        NetworkViewID back;
        Check(back.Read(again) && back == id);
    }
}

struct State {
    bool flag = false;
    uint8_t byte = 0;
    int32_t number = 0;
    float weight = 0;
    Vector3f position;
    Quaternionf rotation;
    NetworkViewID view;
    uint8_t bytes[5] = {};

    void Serialize(StatePacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(number);
        packer.Serialize(weight, 0.01f);
        packer.Serialize(position, 1e-5f);
        packer.Serialize(rotation, 1e-4f);
        packer.Serialize(view);
        packer.Serialize(bytes, sizeof bytes);
    }
};

void ReadState(const uint8_t* data, size_t size)
{
    {
        Net::BitStream in(data, size);
        State state;
        StatePacker plain(in, true);
        state.Serialize(plain);
    }
    // The first byte tells how much of the rest is the previous image.
    if (size == 0)
        return;
    const size_t imageSize = std::min<size_t>(data[0], size - 1);
    Net::BitStream in(data + 1 + imageSize, size - 1 - imageSize);
    std::vector<uint8_t> image;
    {
        State state;
        StatePacker packer(in, &image, data + 1, imageSize, true);
        state.Serialize(packer);
    }
    Check(image.size() == 1 + 1 + 4 + 4 + 12 + 16 + 12 + 4 + sizeof(State::bytes));
}

void CountBits(const Net::CallParameters& call)
{
    // The handler's bits lie inside what arrived.
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < (call.numberOfBitsOfData + 7) / 8; ++i)
        sum = sum + call.input[i];
}

void RunCall(const uint8_t* data, size_t size)
{
    Net::CallRegistry calls;
    for (const char* name : {"f", "__RPCNetworkInstantiate", "__RPCNetworkDestroy", ""})
        calls.Register(name, &CountBits);
    Net::SystemAddress sender;
    Net::SystemAddress::FromText("127.0.0.1", 1, sender);
    calls.Run(data, static_cast<uint32_t>(size), sender, nullptr);
}

void ParseControl(const uint8_t* data, size_t size)
{
    Net::ControlMessage message;
    if (Net::ControlMessage::Parse(data, size, message)) {
        const std::vector<uint8_t> bytes = message.Encode();
        Check(bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0);
    }
}


// ---- The session layer ----

}  // namespace

namespace NetworkPacketFuzz {

// The script on the first view: calls of every argument kind a peer can send.
class Turret : public OrvaneEngine::ScriptBehaviour {
public:
    void Fire(int32_t, float, OrvaneEngine::Vector3, OrvaneEngine::NetworkMessageInfo) {}
    void Tag(ScriptString*, bool) {}
    void Counts(Array<int32_t>*) {}
    void Names(Array<ScriptString*>*) {}
    void Aim(OrvaneEngine::NetworkViewID) {}
    void Wide(double) {}
    void Plain(int32_t) {}
};

}  // namespace NetworkPacketFuzz

ORVANE_SCRIPT_CLASS(NetworkPacketFuzz::Turret, OrvaneEngine::ScriptBehaviour, METHOD(Fire, OrvaneEngine::RPC),
                    METHOD(Tag, OrvaneEngine::RPC), METHOD(Counts, OrvaneEngine::RPC),
                    METHOD(Names, OrvaneEngine::RPC), METHOD(Aim, OrvaneEngine::RPC),
                    METHOD(Wide, OrvaneEngine::RPC), METHOD(Plain));

namespace {

constexpr uint32_t kTowerSceneID = 1;
constexpr uint32_t kCrateSceneID = 2;
constexpr uint32_t kPrefabGUID = 0xC0FFEE;
// More buffered calls than this are dropped between inputs.
constexpr size_t kBufferedCallLimit = 64;

// Damaged packets log a lot; the console stays quiet.
int SwallowConsole(int, const char*, va_list) { return 0; }

Net::SystemAddress AddressOf(const char* text, uint16_t port)
{
    Net::SystemAddress address;
    Net::SystemAddress::FromText(text, port, address);
    return address;
}

// A player (or, on a client, the server) and an address the manager does not know.
const Net::SystemAddress kKnown = AddressOf("10.0.0.3", 7000);
const Net::SystemAddress kStranger = AddressOf("10.0.0.9", 7001);
const Net::SystemAddress kProxy = AddressOf("10.0.0.5", 10746);
// More players than this (proxied ones come from the packets) start the
// server afresh.
constexpr int kPlayerLimit = 16;

template <class T>
T* Create(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

GameObject* MakeGameObject(const char* name, bool active)
{
    auto* go = Create<GameObject>(ClassIDs::GameObject);
    go->Reset();
    go->SetName(name);
    go->AddComponentInternal(Create<Transform>(ClassIDs::Transform));
    go->OnAwake(4);
    if (active)
        go->Activate();
    return go;
}

NetworkView* MakeView(const char* name, uint32_t sceneID)
{
    GameObject* go = MakeGameObject(name, true);
    auto* view = Create<NetworkView>(ClassIDs::NetworkView);
    go->AddComponentInternal(view);
    view->SetObserved(go->GetTransform());
    NetworkViewID id;
    id.SetSceneID(sceneID);
    view->SetViewID(id);
    view->OnAwake(4);
    return view;
}

// The object runtime, the scene's messages and a script manager over the
// engine's script library and the game scripts.
void StartRuntime()
{
    GetAllocationManager().ThreadInitialize();
    RunRuntimeInitCallbacks();
    RegisterClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
    ScriptApi::CurrentDomain();
    auto* scripts = Create<ScriptingManager>(ClassIDs::ScriptingManager);
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back("GameScripts.dll");
    scripts->SetAssemblyNames(names);
    scripts->OnAwake(1);
    RegisterScriptCallablesWithModules();
}

void Deliver(NetworkManager& manager, const uint8_t* data, size_t size, const Net::SystemAddress& sender)
{
    // A copy of exactly the packet's bytes, so that a read past them is seen.
    std::vector<uint8_t> bytes(data, data + size);
    Net::Packet packet;
    packet.systemAddress = sender;
    packet.data = bytes.data();
    packet.length = static_cast<uint32_t>(bytes.size());
    packet.bitSize = packet.length * 8;
    manager.DispatchPacket(packet);
}

Net::BitStream InitRequest()
{
    Net::BitStream stream;
    stream.WriteByte(kInitRequest);
    stream.WriteI32(1);
    return stream;
}

// What a server answers a client's init request with: version, ids, batches.
Net::BitStream ClientInit()
{
    Net::BitStream stream;
    stream.WriteByte(kClientInit);
    stream.WriteI32(1);
    stream.WriteI32(0);
    stream.WriteI32(1);
    stream.WriteU32(50);
    stream.WriteU32(2);
    stream.WriteU32(1);
    stream.WriteU32(2);
    return stream;
}

void Deliver(NetworkManager& manager, const Net::BitStream& stream, const Net::SystemAddress& sender)
{
    Deliver(manager, stream.GetData(), stream.GetNumberOfBytesUsed(), sender);
}

NetworkManager& SessionManager()
{
    static NetworkManager* manager = [] {
        SetConsoleLogHook(&SwallowConsole);
        StartRuntime();
        auto* made = Create<NetworkManager>(ClassIDs::NetworkManager);
        GetManagerSlotTable().SetManager(kNetworkManagerSlot, made);
        NetworkView* tower = MakeView("Tower", kTowerSceneID);
        auto* towerScript = static_cast<OrvaneEngine::GameObject*>(ObjectToScriptWrapper(&tower->GetGameObject()));
        towerScript->AddComponent(
            static_cast<System::Type*>(ScriptApi::ClassTypeObject(ScriptClassOf<NetworkPacketFuzz::Turret*>())));
        MakeView("Crate", kCrateSceneID);
        GameObject* prefab = MakeGameObject("Barrel", false);
        prefab->AddComponentInternal(Create<NetworkView>(ClassIDs::NetworkView));
        NetworkAssetGUID guid;
        guid.data[0] = kPrefabGUID;
        made->SetAssetToPrefab({{guid, PPtr<GameObject>(prefab)}});
        return made;
    }();
    return *manager;
}

// The manager as server with the known player joined, or as a client of
// the known address; what an earlier input changed is undone first.
void EnterRole(NetworkManager& manager, bool server, bool useProxy)
{
    manager.SetProxy(kProxy, false);
    if (server && (!manager.IsServer() || manager.GetConnectionCount() > kPlayerLimit)) {
        manager.Disconnect(0, true);
        Check(manager.InitializeServer(8, 0, false, "127.0.0.1"));
    } else if (!server && !manager.IsClient()) {
        manager.Disconnect(0, true);
        manager.Connect("127.0.0.1", 9);
        const uint8_t accepted = Net::ID_CONNECTION_REQUEST_ACCEPTED;
        Deliver(manager, &accepted, 1, kKnown);
        Deliver(manager, ClientInit(), kKnown);
    }
    if (server && manager.FindPlayer(kKnown) == nullptr)
        Deliver(manager, InitRequest(), kKnown);
    if (manager.GetBufferedRPCs().size() > kBufferedCallLimit)
        manager.RemoveRPCs(-1, NetworkViewID(), ~0u);
    manager.SetProxy(kProxy, useProxy);
}

// The session's first byte: bit 0 the role (server, client), bits 1 and 2
// the sender (the known peer, a stranger, the proxy twice), bit 3 proxy use
// (always on for the proxy); the rest is the packet.
void RunSession(const uint8_t* data, size_t size, uint8_t selector)
{
    NetworkManager& manager = SessionManager();
    const int sender = selector >> 1 & 3;
    EnterRole(manager, (selector & 1) == 0, sender >= 2 || (selector & 8) != 0);
    Deliver(manager, data, size, sender == 0 ? kKnown : sender == 1 ? kStranger : kProxy);
}

// ---- The master server, NAT punch-through and the connection tester ----

// Every address these paths may reach is on loopback.
const Net::SystemAddress kLoopbackPeer = AddressOf("127.0.0.1", 9);

MasterServerInterface& MasterServer()
{
    static MasterServerInterface* made = [] {
        SessionManager();
        auto* created = Create<MasterServerInterface>(ClassIDs::MasterServerInterface);
        GetManagerSlotTable().SetManager(kMasterServerInterfaceSlot, created);
        created->SetMasterServerAddress(kLoopbackPeer);
        return created;
    }();
    return *made;
}

// The bytes with the addresses of a redirect (201) turned into loopback ones.
void KeepRedirectOnLoopback(std::vector<uint8_t>& bytes)
{
    const uint32_t inverted = ~kLoopbackPeer.HostOrderAddress();
    for (size_t offset : {size_t(1), size_t(7)}) {
        for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
            bytes[offset + i] = static_cast<uint8_t>(inverted >> (24 - 8 * i));
    }
}

void RunMasterServerReply(const uint8_t* data, size_t size)
{
    MasterServerInterface& master = MasterServer();
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.empty())
        return;
    if (bytes[0] == 201)
        KeepRedirectOnLoopback(bytes);
    const std::vector<HostData> before = master.GetHostList();
    Net::Packet packet;
    packet.systemAddress = kLoopbackPeer;
    packet.data = bytes.data();
    packet.length = static_cast<uint32_t>(bytes.size());
    packet.bitSize = packet.length * 8;
    master.ProcessPacket(packet);
    if (bytes[0] != Net::ID_DATABASE_QUERY_REPLY)
        return;
    // A reply whose table does not read leaves the list as it was.
    Net::BitStream table(bytes.data() + 1, bytes.size() - 1);
    std::vector<HostData> read;
    if (!MasterServerInterface::ReadHostList(table, "", read)) {
        Check(master.GetHostList().size() == before.size());
        for (size_t i = 0; i < before.size(); ++i)
            Check(master.GetHostList()[i].gameName == before[i].gameName &&
                  master.GetHostList()[i].ip == before[i].ip);
    }
    for (const HostData& host : master.GetHostList()) {
        Check(host.port != 0);
        for (const std::string& ip : host.ip)
            Check(!ip.empty() && ip.size() <= 16);
    }
}

// The NAT messages as the manager of a client sees them, and as the plug-in
// on a loopback peer takes them (the addresses it would probe kept on loopback).
void RunNatMessage(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    NetworkManager& manager = SessionManager();
    EnterRole(manager, false, false);
    Deliver(manager, data, size, kLoopbackPeer);

    static Net::Peer* peer = [] {
        auto* made = new Net::Peer;
        made->Startup(1, 0, "127.0.0.1");
        return made;
    }();
    static Net::NatPunchthroughClient plugin;
    std::vector<uint8_t> bytes(data, data + size);
    for (size_t i = 9; i < 13 && i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(kLoopbackPeer.HostOrderAddress() >> (24 - 8 * (i - 9)));
    peer->AttachPlugin(&plugin);
    peer->PushMessage(bytes.data(), static_cast<uint32_t>(bytes.size()), kLoopbackPeer, Net::kUnassignedGuid);
    while (Net::Packet* packet = peer->Receive())
        peer->DeallocatePacket(packet);
    peer->DetachPlugin(&plugin);
}

// One answer of the connection tester, in either test mode.
void RunTesterMessage(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    NetworkManager& manager = SessionManager();
    ConnectionTester tester(manager, kLoopbackPeer);
    tester.Start(1 + (data[0] & 1));
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (bytes.empty())
        return;
    Net::Packet packet;
    packet.systemAddress = kLoopbackPeer;
    packet.data = bytes.data();
    packet.length = static_cast<uint32_t>(bytes.size());
    packet.bitSize = packet.length * 8;
    tester.ProcessPacket(packet);
    const int status = tester.GetStatus();
    Check(status == -1 || status == -2 || status == 2 || status == 3 || (status >= 5 && status <= 8));
}

// ---- Seeds ----

// A session input: the selector, then the packet.
std::vector<uint8_t> SessionSeed(uint8_t selector, const Net::BitStream& packet)
{
    std::vector<uint8_t> seed{static_cast<uint8_t>(0x80 | selector)};
    seed.insert(seed.end(), packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed());
    return seed;
}

NetworkViewID SceneID(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetSceneID(id);
    return viewID;
}

// A call packet to the tower: its id, mode 0, then the arguments.
Net::BitStream CallPacket(const char* name, const std::function<void(Net::BitStream&)>& arguments)
{
    Net::BitStream parameters;
    SceneID(kTowerSceneID).Write(parameters);
    parameters.WriteBitsOf(0u, 3);
    arguments(parameters);
    Net::BitStream packet;
    const uint64_t timestamp = 2500;
    Net::CallRegistry::WriteCall(packet, name, &parameters, &timestamp);
    return packet;
}

Net::BitStream InstantiatePacket(uint8_t componentIndex, int32_t idCount)
{
    Net::BitStream parameters;
    StatePacker packer(parameters, false);
    int32_t group = 0;
    packer.Serialize(group);
    for (uint32_t word : {kPrefabGUID, 0u, 0u, 0u}) {
        int32_t value = static_cast<int32_t>(word);
        packer.Serialize(value);
    }
    packer.Serialize(componentIndex);
    Vector3f position(5, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    packer.Serialize(position, 0.0f);
    packer.Serialize(rotation, 0.0f);
    packer.Serialize(idCount);
    for (int32_t i = 0; i < idCount && i < 4; ++i) {
        NetworkViewID viewID;
        viewID.SetAllocatedID(static_cast<uint32_t>(101 + i));
        packer.Serialize(viewID);
    }
    Net::BitStream packet;
    Net::CallRegistry::WriteCall(packet, "__RPCNetworkInstantiate", &parameters, nullptr);
    return packet;
}

Net::BitStream DestroyPacket(uint32_t sceneID)
{
    Net::BitStream parameters;
    SceneID(sceneID).Write(parameters);
    Net::BitStream packet;
    Net::CallRegistry::WriteCall(packet, "__RPCNetworkDestroy", &parameters, nullptr);
    return packet;
}

// A state message for the crate: [time stamp] id, view id, the transform's state.
Net::BitStream StatePacket(uint8_t id, bool timed)
{
    Net::BitStream packet;
    if (timed) {
        packet.WriteByte(Net::ID_TIMESTAMP);
        packet.WriteU64(1500);
    }
    packet.WriteByte(id);
    SceneID(kCrateSceneID).Write(packet);
    StatePacker packer(packet, false);
    Vector3f position(1, 2, 3);
    Quaternionf rotation(0, 0, 0, 1);
    Vector3f scale(1, 1, 1);
    packer.Serialize(position, 0.0f);
    packer.Serialize(rotation, 0.0f);
    packer.Serialize(scale, 0.0f);
    return packet;
}

Net::BitStream RemoveCallsPacket()
{
    Net::BitStream packet;
    packet.WriteByte(kRemoveRPCs);
    packet.WriteI32(-1);
    NetworkViewID().Write(packet);
    packet.WriteU32(~0u);
    return packet;
}

// A packet as the proxy relays it: [134][client's relay address] then the packet.
Net::BitStream Relayed(const Net::BitStream& inner)
{
    Net::BitStream packet;
    packet.WriteByte(kRelayedMessage);
    Net::WriteRelayAddress(packet, AddressOf("10.0.1.7", 7100));
    packet.WriteBytes(inner.GetData(), inner.GetNumberOfBytesUsed());
    return packet;
}

Net::BitStream ProxyRegistration()
{
    Net::BitStream packet;
    packet.WriteByte(kProxyRegistration);
    packet.WriteI32(1);
    packet.WriteU16(10800);
    return packet;
}

std::vector<std::vector<uint8_t>> SessionSeeds()
{
    constexpr uint8_t kServer = 0, kClient = 1, kFromStranger = 2, kFromProxy = 4;
    return {
        SessionSeed(kServer, InitRequest()),
        SessionSeed(kClient, ClientInit()),
        SessionSeed(kServer, StatePacket(kInitialState, true)),
        SessionSeed(kClient, StatePacket(kInitialState, false)),
        SessionSeed(kClient, StatePacket(kStateUpdate, true)),
        SessionSeed(kServer, CallPacket("Fire", [](Net::BitStream& s) {
            s.WriteI32(3);
            for (float value : {0.5f, 1.0f, 2.0f, 4.0f})
                s.WriteFloat(value);
        })),
        SessionSeed(kServer, CallPacket("Tag", [](Net::BitStream& s) {
            s.WriteString("on");
            s.WriteBool(true);
        })),
        SessionSeed(kServer, CallPacket("Counts", [](Net::BitStream& s) {
            s.WriteU32(2);
            s.WriteI32(7);
            s.WriteI32(8);
        })),
        SessionSeed(kServer, CallPacket("Names", [](Net::BitStream& s) {
            s.WriteU32(2);
            s.WriteString("a");
            s.WriteString("bc");
        })),
        SessionSeed(kServer, CallPacket("Aim", [](Net::BitStream& s) { SceneID(kCrateSceneID).Write(s); })),
        SessionSeed(kClient, InstantiatePacket(255, 1)),
        SessionSeed(kServer, InstantiatePacket(0, 1)),
        SessionSeed(kServer | kFromStranger, DestroyPacket(kCrateSceneID)),
        SessionSeed(kClient, DestroyPacket(7)),
        SessionSeed(kServer, RemoveCallsPacket()),
        SessionSeed(kServer | kFromProxy, Relayed(InitRequest())),
        SessionSeed(kServer | kFromProxy, Relayed(StatePacket(kInitialState, true))),
        SessionSeed(kServer | kFromProxy, Relayed(InstantiatePacket(255, 1))),
        SessionSeed(kServer | kFromProxy, ProxyRegistration()),
    };
}

// Inputs of the master server, NAT and tester paths.
std::vector<std::vector<uint8_t>> AidSeeds()
{
    Net::DataTable table;
    for (int i = 0; i < 13; ++i)
        table.AddColumn("c" + std::to_string(i),
                        i == 5 || i == 11 || i == 12 ? Net::DataTable::kString
                                                     : i == 9 ? Net::DataTable::kBinary : Net::DataTable::kNumeric);
    Net::DataTable::Row& row = table.AddRow(1);
    row.cells[5].SetText("game");
    row.cells[9].SetText(std::string("10.0.0.1\0\0\0\0\0\0\0\0", 16));
    row.cells[10].SetNumber(25000);
    row.cells[11].SetText("comment");
    row.cells[12].SetText("guid");
    table.AddRow(2).cells[9].SetText(std::string(20, 'x'));
    Net::BitStream reply;
    reply.WriteByte(Net::ID_DATABASE_QUERY_REPLY);
    table.Serialize(reply);
    std::vector<uint8_t> replySeed{0x40};
    replySeed.insert(replySeed.end(), reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed());
    return {
        replySeed,
        {0x40, 200, 0, 0, 0, 7},
        {0x40, 201, 0x80, 0xFF, 0xFF, 0xFE, 0x5B, 0xAA, 0x80, 0xFF, 0xFF, 0xFE, 0xC3, 0x55},
        {0x40, 202, 0, 0, 0, 2, 'h', 'i'},
        {0x40, 79},
        {0x41, 69, 0, 0, 0, 0, 0, 0, 0x30, 0x39},
        {0x41, 73, 0x80},
        {0x41, 74, 0},
        {0x41, 67, 0, 0, 0, 0, 0, 0, 0, 1, 127, 0, 0, 1, 0, 9, 1},
        {0x42, 0, 108, 3},
        {0x42, 1, 254},
        {0x42, 0, 99},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SessionManager();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
    {
        std::vector<std::vector<uint8_t>> all = SessionSeeds();
        for (std::vector<uint8_t>& seed : AidSeeds())
            all.push_back(std::move(seed));
        WriteFuzzSeeds(seeds, all);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Selectors from 128 on are the session's, from 64 to 127 the aids'.
    const uint8_t selector = data[0];
    const uint8_t path = selector < 0x40 ? selector % 5 : selector < 0x80 ? 6 + (selector - 0x40) % 3 : 5;
    ++data;
    --size;
    Net::BitStream in(data, size);
    switch (path) {
        case 0: ReadTyped(in); break;
        case 1: ReadViewIDs(in); break;
        case 2: ReadState(data, size); break;
        case 3: RunCall(data, size); break;
        case 4: ParseControl(data, size); break;
        case 5: RunSession(data, size, selector); break;
        case 6: RunMasterServerReply(data, size); break;
        case 7: RunNatMessage(data, size); break;
        case 8: RunTesterMessage(data, size); break;
    }
    return 0;
}
