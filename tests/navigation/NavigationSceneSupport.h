#pragma once

#include <cmath>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/NavMeshAgent.h"
#include "Runtime/navigation/NavMeshLayers.h"
#include "Runtime/navigation/NavMeshManager.h"
#include "Runtime/navigation/NavMeshSettings.h"
#include "Runtime/navigation/OffMeshLink.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/player/TimeManager.h"
#include "tests/navigation/NavMeshTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

// A scene with navigation: the time manager, the layers, the scene's
// settings and its baked mesh, agents and links on game objects, and frames
// of a fixed delta time.
namespace navigation_test {

constexpr float kFrame = 1.0f / 30.0f;

// Two floors, x 0..8 and 10.5..19.2 (one tile each), joined by nothing.
inline NavMeshGeometry GapLevel()
{
    NavMeshGeometry geometry;
    geometry.AddFloor(0, 0, 8.0f, 9.6f, 0);
    geometry.AddFloor(10.5f, 0, 19.2f, 9.6f, 0);
    return geometry;
}

// The object's binary transfer.
inline std::vector<uint8_t> WriteBytes(Object& object)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write;
    write.GetCursor().Begin(writer);
    object.TransferWrite(write);
    write.GetCursor().Complete();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads the bytes into the object: how many it took.
inline size_t ReadBytes(Object& object, const std::vector<uint8_t>& stored)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read;
    read.GetCursor().Begin(reader, 0, bytes.size());
    object.TransferRead(read);
    return read.GetCursor().End();
}

class NavigationScene {
public:
    NavigationScene()
    {
        StartSceneRuntime();
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, time);
        layers = CreateSceneObject<NavMeshLayers>(ClassIDs::NavMeshLayers);
        layers->Reset();
        SetManagerSlot(kNavMeshLayersSlot, layers);
        settings = CreateSceneObject<NavMeshSettings>(ClassIDs::NavMeshSettings);
        SetManagerSlot(kNavMeshSettingsSlot, settings);
    }

    static NavMeshManager& Manager() { return *NavMeshManager::Instance(); }
    static Navigation::Crowd* Crowd() { return NavMeshManager::Instance()->GetCrowd(); }

    // A mesh asset holding the blob (not built yet).
    static NavMesh* MakeNavMesh(const std::vector<uint8_t>& blob)
    {
        auto* navMesh = CreateSceneObject<NavMesh>(ClassIDs::NavMesh);
        navMesh->SetName("Level");
        navMesh->SetMeshData(blob.data(), blob.size());
        return navMesh;
    }
    // The settings name the mesh (or none) and wake.
    void Load(NavMesh* navMesh)
    {
        settings->SetNavMesh(navMesh);
        settings->OnAwake(0);
    }
    void Load(const NavMeshGeometry& geometry, const NavMeshBakeSettings& bake = NavMeshBakeSettings())
    {
        mesh = MakeNavMesh(BakeNavMesh(geometry, bake).blob);
        Load(mesh);
    }
    Navigation::TileMesh* RuntimeMesh() const { return settings->GetRuntimeNavMesh(); }

    static GameObject* Place(const char* name, const Vector3f& position, bool active = true)
    {
        GameObject* go = MakeGameObject(name, false, active);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        return go;
    }
    // An agent as a script would add it (reset, reset with context, awake).
    template <class Configure>
    static NavMeshAgent* AddAgent(GameObject* go, Configure configure)
    {
        auto* agent = CreateSceneObject<NavMeshAgent>(ClassIDs::NavMeshAgent);
        agent->Reset();
        go->AddComponentInternal(agent);
        agent->ScriptReset();
        configure(*agent);
        agent->OnAwake(0);
        return agent;
    }
    static NavMeshAgent* AddAgent(GameObject* go)
    {
        return AddAgent(go, [](NavMeshAgent&) {});
    }
    static NavMeshAgent* AddAgent(const char* name, const Vector3f& position)
    {
        return AddAgent(Place(name, position));
    }
    // A link between two new end objects, configured before it wakes.
    template <class Configure>
    static OffMeshLink* AddLink(GameObject* go, const Vector3f& start, const Vector3f& end, Configure configure)
    {
        auto* link = CreateSceneObject<OffMeshLink>(ClassIDs::OffMeshLink);
        link->Reset();
        link->m_Start = PPtr<Transform>(Place("Start", start)->GetTransform());
        link->m_End = PPtr<Transform>(Place("End", end)->GetTransform());
        go->AddComponentInternal(link);
        configure(*link);
        link->OnAwake(0);
        return link;
    }

    // One frame of the fixed delta time.
    void Frame(float dt = kFrame)
    {
        time->SetTime(time->GetCurTime() + dt);
        Manager().Update();
    }
    // Frames until done() or the count runs out; the frames run.
    template <class Done>
    int FramesUntil(int count, Done done)
    {
        for (int i = 0; i < count; ++i) {
            if (done())
                return i;
            Frame();
        }
        return count;
    }

    static const Navigation::CrowdAgent& CrowdAgentOf(const NavMeshAgent& agent)
    {
        return *Crowd()->GetAgent(agent.GetCrowdAgentIndex());
    }
    static Vector3f CrowdPosition(const NavMeshAgent& agent)
    {
        const float* p = CrowdAgentOf(agent).npos;
        return Vector3f(p[0], p[1], p[2]);
    }
    static float Distance2D(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    TimeManager* time = nullptr;
    NavMeshLayers* layers = nullptr;
    NavMeshSettings* settings = nullptr;
    NavMesh* mesh = nullptr;
};

}  // namespace navigation_test
