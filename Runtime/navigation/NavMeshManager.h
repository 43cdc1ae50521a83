#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/navigation/mesh/Crowd.h"
#include "Runtime/navigation/mesh/CrowdContext.h"

class NavMeshAgent;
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

// The navigation of the process: the registered agents and off-mesh links,
// and the crowd that moves the agents over the scene's mesh while one is
// loaded. Created and destroyed by the NavMeshSettings class callbacks; its
// Update runs once a frame from the player loop's navigation hook. Each
// registered component keeps its own index in the array that holds it;
// removal moves the last element into the gap. Main thread only (the crowd
// update spreads its per-agent work over the job workers and returns when
// they are done).
class NavMeshManager {
public:
    // The crowd's start: 4 agents (doubling), 100 search iterations an update.
    static constexpr int kInitialAgentCapacity = 4;
    static constexpr int kPathIterations = 100;

    // Null before CreateNavMeshManager and after DestroyNavMeshManager.
    static NavMeshManager* Instance();

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    void RegisterOffMeshLink(OffMeshLink& link);
    void UnregisterOffMeshLink(OffMeshLink& link);
    int GetAgentCount() const { return static_cast<int>(m_Agents.size()); }
    NavMeshAgent* GetAgent(int index) const { return m_Agents[static_cast<size_t>(index)]; }
    int GetOffMeshLinkCount() const { return static_cast<int>(m_Links.size()); }

    // Loads the mesh into the crowd (created on first use) and brings every
    // registered component onto it. A missing mesh, one without tiles or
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

    // The frame's navigation: links, then (with a delta time) the crowd,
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

    void NoteTraversals();
    void RepointTraversals();

    std::vector<NavMeshAgent*> m_Agents;
    std::vector<OffMeshLink*> m_Links;
    std::vector<Traversal> m_Traversals;
    std::unique_ptr<Navigation::Crowd> m_Crowd;
    Navigation::TileMesh* m_Mesh = nullptr;
    CrowdProfiler m_Profiler;
};

// Class callbacks of NavMeshSettings: the manager, and the player loop's
// navigation hook calling its Update.
void CreateNavMeshManager();
void DestroyNavMeshManager();
