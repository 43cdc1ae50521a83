/*
 * Keeps the registered agents, obstacles and links together with the crowd that steers over the
 * loaded mesh. Components enter and leave arrays in which each knows its own index, while
 * LoadNavMesh and UnloadNavMesh move them on and off the crowd together. Once a frame the player
 * loop hook calls Update, which carves, rebuilds links, steps the crowd and then writes the
 * agents' poses. Carving can replace tiles and so invalidate polygon references, which is why
 * off-mesh crossings are noted before it and pointed at the new references afterwards. Obstacles
 * reach the crowd through the nested CrowdObstacles sink, which looks the crowd up on each call
 * and so copes with it coming and going.
 */
#include "Runtime/navigation/NavMeshManager.h"

#include "Runtime/core/objects/Object.h"
#include "Runtime/navigation/NavMeshAgent.h"
#include "Runtime/navigation/NavMeshCarving.h"
#include "Runtime/navigation/NavMeshObstacle.h"
#include "Runtime/navigation/NavMeshSettings.h"
#include "Runtime/navigation/OffMeshLink.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"

namespace {

// Set by CreateNavMeshManager and cleared by DestroyNavMeshManager, which own the object.
NavMeshManager* g_Manager = nullptr;

// The avoidance presets 1 to 4: the default one with other sampling counts.
struct AvoidancePreset {
    // These three replace adaptiveDivs, adaptiveRings and adaptiveDepth when LoadNavMesh fills the
    // crowd's parameter sets.
    uint8_t divisions;
    uint8_t rings;
    uint8_t depth;
};
// Entry i goes to the crowd's set i + 1, so {7, 2, 3} at index 2 becomes set 3.
constexpr AvoidancePreset kAvoidancePresets[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

template <class T>
void AddWithIndex(std::vector<T*>& array, T& item)
{
    // The index doubles as the membership mark: an item whose index is not -1 counts as
    // registered, so adding it twice has no effect.
    if (item.GetManagerIndex() != -1)
        return;
    item.SetManagerIndex(static_cast<int>(array.size()));
    array.push_back(&item);
}

template <class T>
void RemoveWithIndex(std::vector<T*>& array, T& item)
{
    const int index = item.GetManagerIndex();
    // The slot must really hold this item; a stale index would otherwise remove some other
    // component.
    if (index < 0 || index >= static_cast<int>(array.size()) || array[static_cast<size_t>(index)] != &item)
        return;
    // With A, B, C, D in the array, removing B puts D into slot 1 and gives D index 1. The order
    // of the others is not kept.
    T* last = array.back();
    array[static_cast<size_t>(index)] = last;
    last->SetManagerIndex(index);
    array.pop_back();
    // This has to come last: when the item is itself the last element, the line that renumbers the
    // moved element has just given it its old index back.
    item.SetManagerIndex(-1);
}

void UpdateNavigation()
{
    // DestroyNavMeshManager leaves the hook installed, so this test is what turns later calls into
    // no-ops.
    if (g_Manager != nullptr)
        g_Manager->Update();
}

// Changes a copy of the crowd's obstacle in the slot and writes it back.
template <class Change>
void EditObstacle(Navigation::Crowd* crowd, int index, Change change)
{
    // Without a crowd, or when the crowd returns no obstacle for the index, the edit is dropped
    // silently.
    const Navigation::CrowdObstacle* current = crowd != nullptr ? crowd->GetObstacle(index) : nullptr;
    if (current == nullptr)
        return;
    // UpdateObstacle takes a whole obstacle, so starting from a copy keeps the fields that the
    // change does not touch.
    Navigation::CrowdObstacle obstacle = *current;
    change(obstacle);
    crowd->UpdateObstacle(index, obstacle);
}

float FrameDeltaTime()
{
    auto* time = static_cast<TimeManager*>(ManagerFromSlot(kTimeManagerSlot));
    // Without a time manager the delta is 0, which Update treats like a paused frame.
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

}  // namespace

NavMeshManager* NavMeshManager::Instance() { return g_Manager; }

// From here on obstacles can find their host, even though no crowd exists yet.
NavMeshManager::NavMeshManager() { NavMeshObstacleHost::Set(this); }

NavMeshManager::~NavMeshManager()
{
    // The host pointer is cleared only while it still names this manager, so a host set later is
    // left alone.
    if (NavMeshObstacleHost::Get() == this)
        NavMeshObstacleHost::Set(nullptr);
    if (m_Crowd != nullptr)
        m_Crowd->Purge();
}

// ---- Obstacles

bool NavMeshManager::CrowdObstacles::HasCrowd() const { return m_Manager.GetCrowdQuery() != nullptr; }

int NavMeshManager::CrowdObstacles::AddObstacle()
{
    Navigation::Crowd* crowd = m_Manager.GetCrowd();
    // The obstacle is added with default values; the caller sets position and shape through the
    // other calls. -1 means no crowd is loaded.
    return crowd != nullptr ? crowd->AddObstacle(Navigation::CrowdObstacle()) : -1;
}

void NavMeshManager::CrowdObstacles::RemoveObstacle(int index)
{
    if (Navigation::Crowd* crowd = m_Manager.GetCrowd())
        crowd->RemoveObstacle(index);
}

// The obstacle's transform position is the middle of its cylinder, as the crowd's is.
void NavMeshManager::CrowdObstacles::SetObstaclePosition(int index, const Vector3f& position)
{
    EditObstacle(m_Manager.GetCrowd(), index, [&](Navigation::CrowdObstacle& obstacle) {
        obstacle.pos[0] = position.x;
        obstacle.pos[1] = position.y;
        obstacle.pos[2] = position.z;
    });
}

void NavMeshManager::CrowdObstacles::SetObstacleVelocity(int index, const Vector3f& velocity)
{
    EditObstacle(m_Manager.GetCrowd(), index, [&](Navigation::CrowdObstacle& obstacle) {
        obstacle.vel[0] = velocity.x;
        obstacle.vel[1] = velocity.y;
        obstacle.vel[2] = velocity.z;
    });
}

void NavMeshManager::CrowdObstacles::SetObstacleShape(int index, float radius, float height)
{
    EditObstacle(m_Manager.GetCrowd(), index, [&](Navigation::CrowdObstacle& obstacle) {
        obstacle.radius = radius;
        obstacle.height = height;
    });
}

int NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle)
{
    const int index = obstacle.GetManagerIndex();
    if (index >= 0 && index < static_cast<int>(m_Obstacles.size()) &&
        m_Obstacles[static_cast<size_t>(index)] == &obstacle)
        return index;
    // An index that does not lead back to this obstacle is stale. It is reset first because
    // AddWithIndex would take any other value for an existing registration and skip the obstacle.
    obstacle.SetManagerIndex(-1);
    AddWithIndex(m_Obstacles, obstacle);
    return obstacle.GetManagerIndex();
}

void NavMeshManager::UnregisterObstacle(int managerIndex)
{
    if (managerIndex >= 0 && managerIndex < static_cast<int>(m_Obstacles.size()))
        RemoveWithIndex(m_Obstacles, *m_Obstacles[static_cast<size_t>(managerIndex)]);
}

// ---- Agents and links

void NavMeshManager::RegisterAgent(NavMeshAgent& agent) { AddWithIndex(m_Agents, agent); }

void NavMeshManager::UnregisterAgent(NavMeshAgent& agent) { RemoveWithIndex(m_Agents, agent); }

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link) { AddWithIndex(m_Links, link); }

void NavMeshManager::UnregisterOffMeshLink(OffMeshLink& link) { RemoveWithIndex(m_Links, link); }

void NavMeshManager::LoadNavMesh(Navigation::TileMesh* mesh, const Navigation::HeightQuery* heightQuery)
{
    // The registry is created even when the load fails below, and UnloadNavMesh does not destroy
    // it.
    if (m_Carving == nullptr)
        m_Carving = std::make_unique<NavMeshCarving>();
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
    // The second argument to the crowd is ten times the walkable radius of the first tile: a mesh
    // built for 0.5 gives 5.
    const float radius = 10.0f * mesh->GetTile(0)->header->walkableRadius;
    if (!m_Crowd->SetNavMesh(mesh, radius)) {
        UnloadNavMesh();
        return;
    }
    m_Mesh = mesh;
    m_Crowd->SetHeightQuery(heightQuery);
    // Sets 1 to 4 start as copies of set 0 and differ from it just in the sampling counts, so set
    // 0 must keep its defaults.
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams params = *m_Crowd->GetObstacleAvoidanceParams(0);
        params.adaptiveDivs = kAvoidancePresets[i].divisions;
        params.adaptiveRings = kAvoidancePresets[i].rings;
        params.adaptiveDepth = kAvoidancePresets[i].depth;
        m_Crowd->SetObstacleAvoidanceParams(i + 1, params);
    }
    // Components come back after the crowd has its mesh, height query and avoidance sets, so they
    // join a fully configured crowd.
    for (NavMeshAgent* agent : m_Agents)
        agent->RePlace();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->OnNavMeshLoaded();
    for (OffMeshLink* link : m_Links)
        link->MarkForRecreation();
}

void NavMeshManager::UnloadNavMesh()
{
    // Everything leaves while the crowd still exists: an obstacle gives up its slot through
    // m_Crowd, which is gone after the reset below.
    for (NavMeshAgent* agent : m_Agents)
        agent->LeaveCrowd();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->LeaveCrowd();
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
    // The release of a mesh other than the one in use changes nothing.
    if (m_Crowd != nullptr && mesh != nullptr && mesh == m_Mesh)
        UnloadNavMesh();
}

void NavMeshManager::NoteTraversals()
{
    // The list is rebuilt each frame, so an entry's agent index refers to m_Agents as it stands
    // now.
    m_Traversals.clear();
    for (size_t i = 0; i < m_Agents.size(); ++i) {
        const uint32_t ref = m_Agents[i]->GetCurrentOffMeshConnection();
        const Navigation::MeshTile* tile = nullptr;
        const Navigation::Poly* poly = nullptr;
        // A reference of 0 means the agent is on no connection; one the mesh cannot resolve is
        // skipped as well.
        if (ref == 0 || !m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly))
            continue;
        Traversal traversal;
        traversal.agent = static_cast<int>(i);
        traversal.tile = static_cast<int>(m_Mesh->DecodeTile(ref));
        const uint32_t polyIndex = m_Mesh->DecodePoly(ref);
        if (polyIndex < static_cast<uint32_t>(tile->header->polyCount)) {
            // Baked connections lie among the tile's own polygons from offMeshBase on: with
            // offMeshBase 40, polygon 42 is noted as connection 2. That number can still be used
            // after the tile's salt or polygon count has changed.
            traversal.connection = static_cast<int>(polyIndex) - tile->header->offMeshBase;
        } else {
            const Navigation::OffMeshConnection* connection = m_Mesh->GetOffMeshConnectionByRef(ref);
            // A polygon index past polyCount belongs to a dynamic connection. It is remembered by
            // the instance id of its owner, and without one there is nothing to find it by later.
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
        // The index is tested again because carving and link updates have run since it was noted.
        if (traversal.agent >= static_cast<int>(m_Agents.size()))
            continue;
        uint32_t ref = 0;
        Object* owner = traversal.userId != 0 ? Object::FindInstanceID(static_cast<InstanceID>(traversal.userId))
                                              : nullptr;
        // The id is looked up afresh and its class checked before the cast, since the owner may
        // have been destroyed in the meantime.
        if (owner != nullptr && Object::IsDerivedFrom(owner->GetClassID(), ClassIDs::OffMeshLink)) {
            ref = static_cast<OffMeshLink*>(owner)->GetConnection();
        } else if (traversal.connection >= 0) {
            // The new reference takes the tile's present salt and offMeshBase: connection 2 in a
            // tile whose base is now 55 becomes polygon 57.
            const Navigation::MeshTile* tile = m_Mesh->GetTile(traversal.tile);
            if (tile->header != nullptr)
                ref = m_Mesh->EncodePolyId(tile->salt, static_cast<uint32_t>(traversal.tile),
                                           static_cast<uint32_t>(tile->header->offMeshBase + traversal.connection));
        }
        // With no replacement found, the agent keeps the reference it has.
        if (ref != 0)
            m_Agents[static_cast<size_t>(traversal.agent)]->SetCurrentOffMeshConnection(ref);
    }
}

// A carve swapped tiles: references into them are stale, so the dynamic
// connections go, every link builds its own again in this frame and every
// agent is placed anew (an agent left with no polygon in reach leaves the
// crowd).
void NavMeshManager::Carve()
{
    // Update returns true when tiles were replaced; otherwise references stay valid and nothing
    // needs rebuilding.
    if (m_Carving == nullptr || !m_Carving->Update())
        return;
    if (Navigation::TileMesh* sceneMesh = SceneRuntimeNavMesh())
        sceneMesh->ClearDynamicConnections();
    for (OffMeshLink* link : m_Links)
        link->MarkForRecreation();
    for (NavMeshAgent* agent : m_Agents)
        agent->RePlace();
}

void NavMeshManager::Update()
{
    if (m_Crowd == nullptr || m_Crowd->GetNavMeshQuery() == nullptr)
        return;
    // The order matters: crossings are noted while the old references still resolve, carving may
    // then invalidate them, the links rebuild their connections, and only then can the new
    // references be handed to the agents.
    NoteTraversals();
    Carve();
    for (OffMeshLink* link : m_Links)
        link->Update();
    RepointTraversals();
    const float dt = FrameDeltaTime();
    // Carving and links have already run, so they keep up with the scene while time stands still;
    // just the crowd step and the poses are skipped.
    if (dt == 0.0f)
        return;
    m_Crowd->Update(dt, &m_Profiler);
    // All agents finish their post-update step before the first pose is written.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->PostUpdate();
    for (NavMeshAgent* agent : m_Agents)
        agent->WritePose(dt);
}

void CreateNavMeshManager()
{
    if (g_Manager == nullptr)
        g_Manager = new NavMeshManager();
    // The hook is set on each call, even when the manager already exists.
    GetPlayerLoopHooks().NavigationUpdate = &UpdateNavigation;
}

void DestroyNavMeshManager()
{
    delete g_Manager;
    g_Manager = nullptr;
}
