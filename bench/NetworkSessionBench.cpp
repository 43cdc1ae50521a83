// orvane-test: engine-api
// Multiplayer sessions: a server's state pass over 1,000 network views whose
// transforms did not move, beside the state packer alone over the same
// images; and an arriving 4-argument script call decoded and invoked, beside
// invoking the method with its arguments ready. The server's one client is a
// wire-layer peer on 127.0.0.1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/ScriptRPC.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/Peer.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/NetworkMessageInfo.h"
#include "Scripts/EngineApi/RPC.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace SessionBench {

// A script class with one remote method, cheap enough that the cost of reaching it dominates the
// timing.
class Turret : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t shots = 0;
    void Fire(int32_t count, float power, OrvaneEngine::Vector3 aim, OrvaneEngine::NetworkMessageInfo info)
    {
        // With the arguments of BM_InvokeWithReadyArguments, 0.5 + 1 + 2.5 gives 4, so each call
        // adds 3 + 4 = 7 shots.
        shots += count + static_cast<int32_t>(power + aim.x + static_cast<float>(info.m_TimeStamp));
    }
};

}  // namespace SessionBench

ORVANE_SCRIPT_CLASS(SessionBench::Turret, OrvaneEngine::ScriptBehaviour, FIELD(shots),
                    METHOD(Fire, OrvaneEngine::RPC));

namespace {

constexpr int kViews = 1000;

// Every read of the clock a second later than the last: each update is a send pass.
double SteppingClock()
{
    // The first read returns 101. Being static, the value goes on rising when a benchmark is run
    // again, so the clock never steps back.
    static double seconds = 100.0;
    seconds += 1.0;
    return seconds;
}

// The scene and connection that the benchmarks here share. The manager and views are plain
// pointers to scene objects that this struct does not free.
struct Session {
    NetworkManager* manager = nullptr;
    Net::Peer client;
    std::vector<NetworkView*> views;
};

// The library may call a benchmark function several times while it settles on an iteration count,
// so the scene is built on the first call and handed out again afterwards. It is never deleted and
// lasts until the process ends.
Session& StartOnce()
{
    static Session* session = nullptr;
    if (session != nullptr)
        return *session;
    session = new Session;
    StartScriptBindings(true);
    session->manager = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
    // The slot is filled before the server starts and before any view is activated, so lookups
    // through the table from then on find this manager.
    GetManagerSlotTable().SetManager(kNetworkManagerSlot, session->manager);
    session->manager->InitializeServer(4, 0, false, "127.0.0.1");
    for (int i = 0; i < kViews; ++i) {
        GameObject* go = MakeGameObject("view", false, false);
        auto* view = CreateSceneObject<NetworkView>(ClassIDs::NetworkView);
        go->AddComponentInternal(view);
        view->SetObserved(go->GetTransform());
        // The same spread as MakeStates in NetworkBench.cpp: view 4 stands at (6, 2, -1). Nothing
        // here moves a view afterwards, which the unchanged passes depend on.
        go->GetTransform()->SetLocalPosition(Vector3f(i * 1.5f, 2.0f, -i * 0.25f));
        NetworkViewID id;
        // Ids run from 1 to 1000, so each view has its own and none is zero.
        id.SetSceneID(static_cast<uint32_t>(i + 1));
        view->SetViewID(id);
        // The view is attached, observing and numbered before its object is awakened and
        // activated.
        go->OnAwake(4);
        go->Activate();
        session->views.push_back(view);
    }
    // One client joins, so that the pass has a player to send to.
    Net::Peer& client = session->client;
    client.Startup(1, 0, "127.0.0.1");
    client.Connect("127.0.0.1", session->manager->GetListenPort(), "", 0);
    // This one thread plays both ends, so each turn must update the server and then drain the
    // client for the join to progress. It gives up after five seconds, and the benchmarks then run
    // with whatever connections exist.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (session->manager->GetConnectionCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        session->manager->NetworkUpdate();
        while (Net::Packet* packet = client.Receive()) {
            // On acceptance the client answers with its own request, the byte 131 and then the
            // integer 1, to the address the acceptance came from.
            if (packet->data[0] == Net::ID_CONNECTION_REQUEST_ACCEPTED) {
                Net::BitStream request;
                request.WriteByte(131);
                request.WriteI32(1);
                client.Send(request, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, packet->systemAddress, false);
            }
            client.DeallocatePacket(packet);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *session;
}

void BM_StatePass1000UnchangedDeltaViews(benchmark::State& state)
{
    Session& session = StartOnce();
    // Installed only for this benchmark, after the join, which ran on the normal clock.
    SetMonotonicClockSource(&SteppingClock);
    session.manager->NetworkUpdate();  // every player has had its initial states
    for (auto _ : state) {
        session.manager->NetworkUpdate();
        // Draining the client keeps its packets from piling up across iterations. It is inside the
        // timed loop, so its cost is part of the result.
        while (Net::Packet* packet = session.client.Receive())
            session.client.DeallocatePacket(packet);
    }
    // Without this the stepping clock would stay in force for the benchmarks that run later.
    SetMonotonicClockSource(nullptr);
}
BENCHMARK(BM_StatePass1000UnchangedDeltaViews)->Unit(benchmark::kMicrosecond);

void BM_PackerAlone1000UnchangedImages(benchmark::State& state)
{
    Session& session = StartOnce();
    std::vector<std::vector<uint8_t>> previous(kViews), next(kViews);
    Net::BitStream stream;
    // Reads the transform afresh on every call, so the getters' cost counts in the timed loop
    // along with the packing.
    auto pack = [&](StatePacker& packer, Transform& transform) {
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Serialize(position, 1e-5f, rotation, 1e-4f, scale, 1e-5f);
    };
    for (int i = 0; i < kViews; ++i) {
        StatePacker first(stream, &previous[i], nullptr, 0, false);
        // The cast holds because StartOnce makes every view observe its object's Transform.
        pack(first, *static_cast<Transform*>(session.views[i]->GetObserved()));
    }
    for (auto _ : state) {
        bool wrote = false;
        for (int i = 0; i < kViews; ++i) {
            // Emptied for each view here, where the loop in NetworkBench.cpp empties its stream
            // once per pass.
            stream.Reset();
            StatePacker packer(stream, &next[i], previous[i].data(), previous[i].size(), false);
            pack(packer, *static_cast<Transform*>(session.views[i]->GetObserved()));
            wrote |= packer.HasWritten();
        }
        previous.swap(next);
        benchmark::DoNotOptimize(wrote);
    }
}
BENCHMARK(BM_PackerAlone1000UnchangedImages)->Unit(benchmark::kMicrosecond);

struct CallTarget {
    ScriptBehaviour* behaviour = nullptr;
    ScriptMethod* method = nullptr;
    NetworkView* view = nullptr;
};

// Adds one Turret to the object of view 0 on the first call; a set behaviour pointer marks that as
// done, so repeated runs do not add more. The transform is untouched, so that view still counts as
// unchanged.
CallTarget& TurretOnce()
{
    static CallTarget target;
    if (target.behaviour != nullptr)
        return target;
    Session& session = StartOnce();
    GameObject* go = session.views[0]->GetGameObjectPtr();
    Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<SessionBench::Turret>());
    // Fetches the engine's component behind the script just added, which is what FindMethod and
    // the invocations work on.
    target.behaviour = static_cast<ScriptBehaviour*>(go->QueryComponentExact(ClassIDs::ScriptBehaviour));
    target.method = target.behaviour->FindMethod("Fire");
    target.view = session.views[0];
    return target;
}

void BM_DecodeAndInvoke4ArgumentCall(benchmark::State& state)
{
    CallTarget& target = TurretOnce();
    Net::BitStream stream;
    // Written in the order of Fire's parameters: count, power, then aim's three floats. The
    // NetworkMessageInfo is not in the stream; the sender, view id and 2500 are passed beside it.
    stream.WriteI32(3);
    stream.WriteFloat(0.5f);
    for (float value : {1.0f, 2.0f, 4.0f})
        stream.WriteFloat(value);
    const Net::SystemAddress sender;
    for (auto _ : state) {
        // Decoding moves the read position, so it is rewound each time; otherwise the second
        // iteration would start at the end of the data.
        stream.ResetReadPointer();
        benchmark::DoNotOptimize(InvokeRPCMethod(*target.behaviour, *target.method, stream, sender,
                                                 target.view->GetViewID(), 2500, *target.view));
    }
}
BENCHMARK(BM_DecodeAndInvoke4ArgumentCall);

void BM_InvokeWithReadyArguments(benchmark::State& state)
{
    CallTarget& target = TurretOnce();
    int32_t count = 3;
    float power = 0.5f;
    OrvaneEngine::Vector3 aim{1.0f, 2.0f, 4.0f};
    OrvaneEngine::NetworkMessageInfo info;
    info.m_TimeStamp = 2.5;
    // One pointer per parameter, in Fire's order. They point at the locals above, which have to
    // outlive the loop.
    void* args[] = {&count, &power, &aim, &info};
    for (auto _ : state) {
        ScriptObject* exception = nullptr;
        benchmark::DoNotOptimize(
            ScriptApi::RuntimeInvoke(target.method, target.behaviour->GetScriptObject(), args, &exception));
    }
}
BENCHMARK(BM_InvokeWithReadyArguments);

}  // namespace

BENCHMARK_MAIN();
