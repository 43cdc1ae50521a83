// orvane-test: engine-api
// A server and a client in two processes on 127.0.0.1, each with its own
// network manager: the client's call reaches the server's script, which has
// the server move a transform, and the move arrives on the client; also with
// a fifth of the datagrams each side receives dropped.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/NetworkMessageInfo.h"
#include "Scripts/EngineApi/RPC.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "tests/network/PeerTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Apart {

// The server's script: the laps the client's calls reported, counted when
// they arrive in order.
class Pit : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t laps = 0;
    int32_t sender = -1;
    void Report(int32_t lap, OrvaneEngine::NetworkMessageInfo info)
    {
        if (lap == laps + 1)
            laps = lap;
        sender = info.m_Sender.index;
    }
};

}  // namespace Apart

ORVANE_SCRIPT_CLASS(Apart::Pit, OrvaneEngine::ScriptBehaviour, FIELD(laps), FIELD(sender),
                    METHOD(Report, OrvaneEngine::RPC));

namespace {

constexpr auto kDeadline = std::chrono::seconds(30);
constexpr int32_t kLaps = 20;
const Vector3f kMoved(5.0f, 1.5f, -2.0f);

// What the client's process tells by its exit status.
enum ClientResult { kArrived = 0, kNoPort = 2, kNotJoined = 3, kCallNotSent = 4, kStateNotArrived = 5 };

// The manager of this process, with a view of scene id 1 on a game object
// observing its transform; the loss rate applies to what its peer receives.
struct Side {
    NetworkManager* manager = nullptr;
    GameObject* go = nullptr;
    NetworkView* view = nullptr;

    explicit Side(float lossRate)
    {
        StartScriptBindings(true);
        manager = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
        GetManagerSlotTable().SetManager(kNetworkManagerSlot, manager);
        manager->SetSendRate(30.0f);
        manager->GetPeer().SetIncomingLossRate(lossRate, 1361);
        go = MakeGameObject("car", false);
        view = CreateSceneObject<NetworkView>(ClassIDs::NetworkView);
        go->AddComponentInternal(view);
        view->SetObserved(go->GetTransform());
    }

    void AssignSceneID()
    {
        NetworkViewID id;
        id.SetSceneID(1);
        view->SetViewID(id);
        go->OnAwake(4);
        go->Activate();
    }
};

bool Before(std::chrono::steady_clock::time_point deadline) { return std::chrono::steady_clock::now() < deadline; }

int RunClient(int portPipe, float lossRate)
{
    uint16_t port = 0;
    if (read(portPipe, &port, sizeof port) != static_cast<ssize_t>(sizeof port))
        return kNoPort;
    Side side(lossRate);
    side.AssignSceneID();
    NetworkManager& manager = *side.manager;
    if (manager.Connect(NetTest::kLoopback, port) != 0)
        return kNotJoined;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!manager.IsClient() && Before(deadline)) {
        manager.NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!manager.IsClient())
        return kNotJoined;
    // The calls to the server's view: its id, mode 0 (the server), the lap.
    for (int32_t lap = 1; lap <= kLaps; ++lap) {
        Net::BitStream call;
        side.view->GetViewID().Write(call);
        call.WriteBitsOf(0, 3);
        call.WriteI32(lap);
        if (!manager.GetPeer().Call("Report", &call, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0,
                                    manager.GetServerAddress(), false, nullptr))
            return kCallNotSent;
    }
    Transform& transform = *side.go->GetTransform();
    while (!(transform.GetLocalPosition() == kMoved) && Before(deadline)) {
        manager.NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool arrived = transform.GetLocalPosition() == kMoved;
    manager.Disconnect(100, true);
    return arrived ? kArrived : kStateNotArrived;
}

// Forks the client, then serves it until it has ended: the server moves the
// transform a step for every call that arrives, to its end place with the last.
void RunSession(float lossRate)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[1]);
        _exit(RunClient(fds[0], lossRate));
    }
    close(fds[0]);

    Side side(lossRate);
    NetworkManager& manager = *side.manager;
    ASSERT_TRUE(manager.InitializeServer(4, 0, false, NetTest::kLoopback));
    side.AssignSceneID();
    Script<OrvaneEngine::GameObject>(side.go)->AddComponent(TypeOf<Apart::Pit>());
    auto* pit = static_cast<Apart::Pit*>(
        static_cast<ScriptBehaviour*>(side.go->QueryComponentExact(ClassIDs::ScriptBehaviour))->GetScriptObject());
    const uint16_t port = manager.GetListenPort();
    ASSERT_EQ(write(fds[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(fds[1]);

    const auto deadline = std::chrono::steady_clock::now() + kDeadline + std::chrono::seconds(5);
    int status = -1;
    bool ended = false;
    Transform& transform = *side.go->GetTransform();
    while (!ended && Before(deadline)) {
        manager.NetworkUpdate();
        transform.SetLocalPosition(kMoved * (static_cast<float>(pit->laps) / kLaps));
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the client did not end in time";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kArrived);
    EXPECT_EQ(pit->laps, kLaps);
    EXPECT_EQ(pit->sender, 1);
}

TEST(NetworkTwoProcessTest, MovedTransformArrivesAndTheClientsCallReachesTheServer) { RunSession(0.0f); }

TEST(NetworkTwoProcessTest, TheSameUnderAFifthOfTheDatagramsLost) { RunSession(0.2f); }

}  // namespace
