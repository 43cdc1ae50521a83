#include "Runtime/navigation/NavMeshManager.h"

#include "Runtime/core/objects/Object.h"
#include "Runtime/navigation/NavMeshAgent.h"
#include "Runtime/navigation/OffMeshLink.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"

namespace {

NavMeshManager* g_Manager = nullptr;

// The avoidance presets 1 to 4: the default one with other sampling counts.
struct AvoidancePreset {
    uint8_t divisions;
    uint8_t rings;
    uint8_t depth;
};
constexpr AvoidancePreset kAvoidancePresets[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

template <class T>
void AddWithIndex(std::vector<T*>& array, T& item)
{
    if (item.GetManagerIndex() != -1)
        return;
    item.SetManagerIndex(static_cast<int>(array.size()));
    array.push_back(&item);
}

template <class T>
void RemoveWithIndex(std::vector<T*>& array, T& item)
{
    const int index = item.GetManagerIndex();
    if (index < 0 || index >= static_cast<int>(array.size()) || array[static_cast<size_t>(index)] != &item)
        return;
    T* last = array.back();
    array[static_cast<size_t>(index)] = last;
    last->SetManagerIndex(index);
    array.pop_back();
    item.SetManagerIndex(-1);
}

void UpdateNavigation()
{
    if (g_Manager != nullptr)
        g_Manager->Update();
}

float FrameDeltaTime()
{
    auto* time = static_cast<TimeManager*>(ManagerFromSlot(kTimeManagerSlot));
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

}  // namespace

NavMeshManager* NavMeshManager::Instance() { return g_Manager; }

NavMeshManager::NavMeshManager() = default;

NavMeshManager::~NavMeshManager()
{
    if (m_Crowd != nullptr)
        m_Crowd->Purge();
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent) { AddWithIndex(m_Agents, agent); }

void NavMeshManager::UnregisterAgent(NavMeshAgent& agent) { RemoveWithIndex(m_Agents, agent); }

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link) { AddWithIndex(m_Links, link); }

void NavMeshManager::UnregisterOffMeshLink(OffMeshLink& link) { RemoveWithIndex(m_Links, link); }

void NavMeshManager::LoadNavMesh(Navigation::TileMesh* mesh, const Navigation::HeightQuery* heightQuery)
{
    if (mesh == nullptr || mesh->GetSlotCount() == 0 || mesh->GetTile(0)->header == nullptr) {
        UnloadNavMesh();
        return;
    }
    if (m_Crowd == nullptr) {
        m_Crowd = std::make_unique<Navigation::Crowd>();
        if (!m_Crowd->Init(kInitialAgentCapacity, kPathIterations)) {
            UnloadNavMesh();
            return;
        }
    }
    // Agents on the old mesh leave it before the crowd takes the new one.
    for (NavMeshAgent* agent : m_Agents)
        agent->LeaveCrowd();
    const float radius = 10.0f * mesh->GetTile(0)->header->walkableRadius;
    if (!m_Crowd->SetNavMesh(mesh, radius)) {
        UnloadNavMesh();
        return;
    }
    m_Mesh = mesh;
    m_Crowd->SetHeightQuery(heightQuery);
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams params = *m_Crowd->GetObstacleAvoidanceParams(0);
        params.adaptiveDivs = kAvoidancePresets[i].divisions;
        params.adaptiveRings = kAvoidancePresets[i].rings;
        params.adaptiveDepth = kAvoidancePresets[i].depth;
        m_Crowd->SetObstacleAvoidanceParams(i + 1, params);
    }
    for (NavMeshAgent* agent : m_Agents)
        agent->RePlace();
    for (OffMeshLink* link : m_Links)
        link->MarkForRecreation();
}

void NavMeshManager::UnloadNavMesh()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->LeaveCrowd();
    for (OffMeshLink* link : m_Links)
        link->ForgetConnection();
    if (m_Crowd != nullptr) {
        m_Crowd->Purge();
        m_Crowd.reset();
    }
    m_Mesh = nullptr;
}

void NavMeshManager::OnNavMeshReleased(const Navigation::TileMesh* mesh)
{
    if (m_Crowd != nullptr && mesh != nullptr && mesh == m_Mesh)
        UnloadNavMesh();
}

void NavMeshManager::NoteTraversals()
{
    m_Traversals.clear();
    for (size_t i = 0; i < m_Agents.size(); ++i) {
        const uint32_t ref = m_Agents[i]->GetCurrentOffMeshConnection();
        const Navigation::MeshTile* tile = nullptr;
        const Navigation::Poly* poly = nullptr;
        if (ref == 0 || !m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly))
            continue;
        Traversal traversal;
        traversal.agent = static_cast<int>(i);
        traversal.tile = static_cast<int>(m_Mesh->DecodeTile(ref));
        const uint32_t polyIndex = m_Mesh->DecodePoly(ref);
        if (polyIndex < static_cast<uint32_t>(tile->header->polyCount)) {
            traversal.connection = static_cast<int>(polyIndex) - tile->header->offMeshBase;
        } else {
            const Navigation::OffMeshConnection* connection = m_Mesh->GetOffMeshConnectionByRef(ref);
            traversal.userId = connection != nullptr ? connection->userId : 0;
            if (traversal.userId == 0)
                continue;
        }
        m_Traversals.push_back(traversal);
    }
}

void NavMeshManager::RepointTraversals()
{
    for (const Traversal& traversal : m_Traversals) {
        if (traversal.agent >= static_cast<int>(m_Agents.size()))
            continue;
        uint32_t ref = 0;
        Object* owner = traversal.userId != 0 ? Object::FindInstanceID(static_cast<InstanceID>(traversal.userId))
                                              : nullptr;
        if (owner != nullptr && Object::IsDerivedFrom(owner->GetClassID(), ClassIDs::OffMeshLink)) {
            ref = static_cast<OffMeshLink*>(owner)->GetConnection();
        } else if (traversal.connection >= 0) {
            const Navigation::MeshTile* tile = m_Mesh->GetTile(traversal.tile);
            if (tile->header != nullptr)
                ref = m_Mesh->EncodePolyId(tile->salt, static_cast<uint32_t>(traversal.tile),
                                           static_cast<uint32_t>(tile->header->offMeshBase + traversal.connection));
        }
        if (ref != 0)
            m_Agents[static_cast<size_t>(traversal.agent)]->SetCurrentOffMeshConnection(ref);
    }
}

void NavMeshManager::Update()
{
    if (m_Crowd == nullptr || m_Crowd->GetNavMeshQuery() == nullptr)
        return;
    NoteTraversals();
    for (OffMeshLink* link : m_Links)
        link->Update();
    RepointTraversals();
    const float dt = FrameDeltaTime();
    if (dt == 0.0f)
        return;
    m_Crowd->Update(dt, &m_Profiler);
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->PostUpdate();
    for (NavMeshAgent* agent : m_Agents)
        agent->WritePose(dt);
}

void CreateNavMeshManager()
{
    if (g_Manager == nullptr)
        g_Manager = new NavMeshManager();
    GetPlayerLoopHooks().NavigationUpdate = &UpdateNavigation;
}

void DestroyNavMeshManager()
{
    delete g_Manager;
    g_Manager = nullptr;
}
