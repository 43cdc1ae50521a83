#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/navigation/CrowdObstacleSink.h"
#include "Runtime/navigation/NavMeshObstacleHost.h"
#include "Runtime/navigation/mesh/Crowd.h"
#include "Runtime/navigation/mesh/CrowdContext.h"

class NavMeshAgent;
class NavMeshCarving;
class NavMeshObstacle;
class OffMeshLink;

namespace Navigation {
class HeightQuery;
class MeshQuery;
class TileMesh;
}  // namespace Navigation

// The context every crowd update reports to: logging and timing switched on,
// every hook empty (accumulated time -1).
class CrowdProfiler : public Navigation::CrowdContext {
public:
    CrowdProfiler() : CrowdContext(true) {}
    ~CrowdProfiler() override = default;
    void ResetLog() override {}
    void Log(int, const char*) override {}
    void ResetTimers() override {}
    void StartTimer(int) override {}
    void StopTimer(int) override {}
    float GetAccumulatedTime(int) const override { return -1.0f; }
};

// The navigation of the process: the registered agents, obstacles and
// off-mesh links, the crowd that moves the agents over the scene's mesh while
// one is loaded, and the carving registry (created by the first load). It is
// the obstacles' host from construction to destruction. Created and destroyed
// by the NavMeshSettings class callbacks; its Update runs once a frame from
// the player loop's navigation hook. Each
// registered component keeps its own index in the array that holds it;
// removal moves the last element into the gap. Main thread only (the crowd
// update spreads its per-agent work over the job workers and returns when
// they are done).
class NavMeshManager : public NavMeshObstacleHost {
public:
    // The crowd's start: 4 agents (doubling), 100 search iterations an update.
    static constexpr int kInitialAgentCapacity = 4;
    static constexpr int kPathIterations = 100;

    // Null before CreateNavMeshManager and after DestroyNavMeshManager.
    static NavMeshManager* Instance();

    NavMeshManager();
    ~NavMeshManager() override;
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    void RegisterOffMeshLink(OffMeshLink& link);
    void UnregisterOffMeshLink(OffMeshLink& link);
    int GetAgentCount() const { return static_cast<int>(m_Agents.size()); }
    NavMeshAgent* GetAgent(int index) const { return m_Agents[static_cast<size_t>(index)]; }
    int GetOffMeshLinkCount() const { return static_cast<int>(m_Links.size()); }

    // The obstacle host: registration keeps each obstacle's manager index.
    int RegisterObstacle(NavMeshObstacle& obstacle) override;
    void UnregisterObstacle(int managerIndex) override;
    // The crowd's obstacle cylinders (none while no crowd is loaded).
    CrowdObstacleSink& GetCrowdObstacles() override { return m_CrowdObstacles; }
    NavMeshCarving* GetCarving() override { return m_Carving.get(); }
    int GetObstacleCount() const { return static_cast<int>(m_Obstacles.size()); }
    NavMeshObstacle* GetObstacle(int index) const { return m_Obstacles[static_cast<size_t>(index)]; }

    // Creates the carving registry on first use, loads the mesh into the
    // crowd (created on first use) and brings every registered component onto
    // it (obstacles without a crowd obstacle get one and are marked dirty). A missing mesh, one without tiles or
    // without a header in tile slot 0, or a crowd that cannot take it unloads.
    void LoadNavMesh(Navigation::TileMesh* mesh, const Navigation::HeightQuery* heightQuery);
    // Takes every component off the crowd and destroys it.
    void UnloadNavMesh();
    // Unloads when the mesh is the crowd's.
    void OnNavMeshReleased(const Navigation::TileMesh* mesh);

    Navigation::Crowd* GetCrowd() const { return m_Crowd.get(); }
    Navigation::TileMesh* GetCrowdMesh() const { return m_Crowd != nullptr ? m_Mesh : nullptr; }
    Navigation::MeshQuery* GetCrowdQuery() const { return m_Crowd != nullptr ? m_Crowd->GetNavMeshQuery() : nullptr; }
    CrowdProfiler& GetProfiler() { return m_Profiler; }

    // The frame's navigation: carving (when it replaced a tile, the mesh's
    // dynamic connections are dropped, every link is marked for re-creation
    // and every agent re-placed), links, then (with a delta time) the crowd,
    // each agent's post-update step and pose.
    void Update();

private:
    // An agent crossing an off-mesh connection when the frame began.
    struct Traversal {
        int agent = 0;
        int tile = 0;
        int connection = -1;  // of the tile's baked ones, or -1 for a dynamic one
        uint32_t userId = 0;
    };

    // The crowd's obstacle calls for the obstacles: one cylinder each, its
    // centre at the obstacle's position.
    class CrowdObstacles : public CrowdObstacleSink {
    public:
        explicit CrowdObstacles(const NavMeshManager& manager) : m_Manager(manager) {}
        bool HasCrowd() const override;
        int AddObstacle() override;
        void RemoveObstacle(int index) override;
        void SetObstaclePosition(int index, const Vector3f& position) override;
        void SetObstacleVelocity(int index, const Vector3f& velocity) override;
        void SetObstacleShape(int index, float radius, float height) override;

    private:
        const NavMeshManager& m_Manager;
    };

    void Carve();
    void NoteTraversals();
    void RepointTraversals();

    std::vector<NavMeshAgent*> m_Agents;
    std::vector<NavMeshObstacle*> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
    std::vector<Traversal> m_Traversals;
    std::unique_ptr<Navigation::Crowd> m_Crowd;
    Navigation::TileMesh* m_Mesh = nullptr;
    std::unique_ptr<NavMeshCarving> m_Carving;
    CrowdObstacles m_CrowdObstacles{*this};
    CrowdProfiler m_Profiler;
};

// Class callbacks of NavMeshSettings: the manager, and the player loop's
// navigation hook calling its Update.
void CreateNavMeshManager();
void DestroyNavMeshManager();
