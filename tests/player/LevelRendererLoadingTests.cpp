/*
 * Checks that renderers stored in the first level end up correctly in the renderer scene when
 * their file is read on another thread and integrated on the main one. The fixture writes
 * "mainData" with four lines and a box, then starts the runtime on it as far as the global
 * managers. One test takes the preload manager's whole path. The other performs the read and the
 * integration itself, so that it can look at the objects in between. Both end in the same check
 * against a table of expected renderers.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "TemporaryFolder.h"
#include "Platform/POSIX/FileSystem.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/MeshBuilder.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// How one renderer of the level must look once the level is integrated: in
// the scene with these world bounds, or out of it.
struct LoadedRendererCase {
    const char* gameObjectName;
    // False for a renderer that has nothing to draw or is disabled. Its bounds are then not looked
    // at.
    bool inScene;
    // Given as centre and extent, the extent being half the size. The world line runs from (0, 0,
    // 0) to (2, 4, 0), hence centre (1, 2, 0) and extent (1, 2, 0).
    AABB worldBounds;
};

// Game objects on the level, each with one renderer: lines in world and local
// space, a line of one point, a disabled line, and a box mesh.
const LoadedRendererCase kLoadedRendererCases[] = {
    {"World line", true, AABB(Vector3f(1, 2, 0), Vector3f(1, 2, 0))},
    {"Local line", true, AABB(Vector3f(10, 0, 1), Vector3f(0, 0, 1))},
    {"One-point line", false, AABB()},
    {"Disabled line", false, AABB()},
    {"Box", true, AABB(Vector3f(0, 5, 0), Vector3f(0.5f, 0.5f, 0.5f))},
};

// The first level ("mainData": the managers and the game objects above),
// read on a loading thread and integrated on the main thread.
class LevelRendererLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        RegisterAllClasses();
        InitializeManagerClassIDs();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        // Has to come after the classes are registered, as it creates objects of them, and before
        // the manager below opens the file.
        BuildLevel();

        m_Manager = new PathNamePersistentManager();
        SetPersistentManagerInstance(m_Manager);
        SetBaseFolder(m_Folder.Path().c_str());
        ASSERT_NE(m_Manager->GetObjectFile("mainData"), nullptr);
        ASSERT_EQ(std::string(PreloadSettingsManagers("mainData").c_str()), "");
        ASSERT_EQ(LoadGlobalManagers("mainData"), "");
        // The final check dereferences the scene, so a missing one stops the test here.
        ASSERT_NE(CurrentRendererScene(), nullptr);
    }

    void TearDown() override
    {
        // Goes first because preloading reads through the persistent manager, which is deleted at
        // the end.
        DestroyPreloadManager();
        ClearBaseFolder();
        SetPersistentManagerInstance(nullptr);
        delete m_Manager;
    }

    void BuildLevel()
    {
        DataBuilder builder(m_Folder.Path());
        // Lends the local builder to AddLine and AddBoxModel. The pointer is reset below, before
        // the builder goes out of scope.
        m_Builder = &builder;
        AddGlobalManagers(builder, "mainData", {"Assets/Lines.scene"});
        // The first level has no level file of its own, so its managers go into "mainData" as
        // well.
        AddLevelManagers(builder, "mainData");
        AddLine("World line", {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 4, 0)}, true);
        LineRenderer* local = AddLine("Local line", {Vector3f(0, 0, 0), Vector3f(0, 0, 2)}, false);
        // Moves only the game object, not the points. In local space the line from z = 0 to z = 2
        // must then appear at x = 10, with centre (10, 0, 1) and extent (0, 0, 1).
        local->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(10, 0, 0));
        AddLine("One-point line", {Vector3f(1, 1, 1)}, true);
        // Has the same two points as a line that would be drawn, so being disabled is the only
        // reason for it to stay out of the scene.
        AddLine("Disabled line", {Vector3f(0, 0, 0), Vector3f(0, 0, 2)}, true)->SetEnabled(false);
        AddBoxModel("Box", Vector3f(0, 5, 0));
        m_Builder = nullptr;
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }

    // Works only while BuildLevel has set m_Builder. The returned line belongs to the builder's
    // data and lets the caller change it before the file is written.
    LineRenderer* AddLine(const char* name, const std::vector<Vector3f>& points, bool worldSpace)
    {
        GameObject* go = AddGameObject(*m_Builder, "mainData", name);
        auto* line = m_Builder->Create<LineRenderer>("mainData", ClassIDs::LineRenderer);
        go->AddComponentInternal(line);
        // Comes before the setters, so that resetting can't undo the values they store.
        line->Reset();
        line->SetUseWorldSpace(worldSpace);
        line->SetPositions(points.data(), points.size());
        return line;
    }

    // Splits the model as the engine expects it: the filter names the mesh, and the mesh renderer
    // on the same game object draws it. The mesh is stored in "mainData" too, so it is read in the
    // same pass as the level.
    void AddBoxModel(const char* name, const Vector3f& position)
    {
        GameObject* go = AddGameObject(*m_Builder, "mainData", name);
        // The table expects the cube's centre here, at (0, 5, 0), with half a unit to each side.
        go->GetTransform()->SetLocalPosition(position);
        MeshDescription cube;
        cube.shape = MeshDescription::Shape::Cube;
        Mesh* mesh = AddMesh(*m_Builder, "mainData", "Cube", cube);
        auto* filter = m_Builder->Create<MeshFilter>("mainData", ClassIDs::MeshFilter);
        go->AddComponentInternal(filter);
        filter->SetMesh(mesh);
        go->AddComponentInternal(m_Builder->Create<MeshRenderer>("mainData", ClassIDs::MeshRenderer));
    }

    // Reads the first level's objects (all but the global managers) on a
    // loading thread of its own, for integration; the ids they were read under.
    std::vector<InstanceID> ReadFirstLevelOnLoadingThread()
    {
        LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
        LabeledArray<int32_t> all{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
        // The selection is made on the calling thread before the loader starts, so the loader only
        // reads the finished list.
        m_Manager->CollectLoadableLocalIDs("mainData", all);
        for (int32_t localID : all)
            if (!Object::IsDerivedFrom(m_Manager->ClassIDAtPath("mainData", localID), ClassIDs::GlobalGameManager))
                localIDs.push_back(localID);
        // Sized before the thread starts, because the loader writes through its raw pointer and
        // the array must not move until the join.
        std::vector<InstanceID> ids(localIDs.size());
        std::thread loader([&] {
            // The allocator has to know the thread before the read allocates on it, and the
            // matching cleanup comes last, after the manager is unlocked.
            GetAllocationManager().ThreadInitialize();
            // The loader holds the manager's lock for the whole read, since the manager is shared
            // with the main thread.
            m_Manager->Lock();
            m_Manager->ReadWholeFileThreaded("mainData", localIDs, ids.data(), static_cast<int>(ids.size()), true,
                                             nullptr);
            m_Manager->Unlock();
            GetAllocationManager().ThreadCleanup();
        });
        // The lambda refers to locals of this function, so the thread must finish before they are
        // returned or destroyed.
        loader.join();
        return ids;
    }

    // Gives null both when the game object is missing and when it has no renderer. Asking for the
    // base class finds line and mesh renderers alike.
    static Renderer* FindRenderer(const std::string& gameObjectName)
    {
        LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
        Object::FindObjectsOfClass(ClassIDs::GameObject, &found, false);
        for (Object* object : found) {
            auto* gameObject = static_cast<GameObject*>(object);
            if (gameObjectName == gameObject->GetName())
                return static_cast<Renderer*>(gameObject->QueryComponentDerived(ClassIDs::Renderer));
        }
        return nullptr;
    }

    // Every case's renderer after the renderers' refresh: awake, on its
    // active game object, and in the scene with its world bounds or out of it.
    static void ExpectRenderersSetUp()
    {
        // Awake renderers wait in a pending list until this refresh, so the scene is only worth
        // checking after it.
        UpdateAllRenderers();
        RendererScene& scene = *CurrentRendererScene();
        for (const LoadedRendererCase& c : kLoadedRendererCases) {
            SCOPED_TRACE(c.gameObjectName);
            Renderer* renderer = FindRenderer(c.gameObjectName);
            ASSERT_NE(renderer, nullptr);
            EXPECT_FALSE(renderer->IsAwaitingIntegration());
            EXPECT_TRUE(renderer->GetGameObject().IsActiveInHierarchy());
            EXPECT_FALSE(renderer->IsPending());
            // Fatal on purpose: the scene handle used below makes sense only for a renderer that
            // is in the scene.
            ASSERT_EQ(renderer->IsInScene(), c.inScene);
            if (!c.inScene)
                continue;
            // The bounds are compared twice, once as the scene stores them and once as the
            // renderer reports them, so a stale copy in the scene would show.
            const AABB& node = scene.GetBounds(renderer->GetSceneHandle());
            ExpectNear(node.m_Center, c.worldBounds.m_Center, "scene centre");
            ExpectNear(node.m_Extent, c.worldBounds.m_Extent, "scene extent");
            AABB world;
            renderer->GetWorldAABB(world);
            ExpectNear(world.m_Center, c.worldBounds.m_Center, "renderer centre");
            ExpectNear(world.m_Extent, c.worldBounds.m_Extent, "renderer extent");
        }
    }

    // Compares axis by axis and lets the test go on after a mismatch, so one run shows every axis
    // that is off.
    static void ExpectNear(const Vector3f& got, const Vector3f& want, const char* what)
    {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
    }

    TemporaryFolder m_Folder;
    // Set only while BuildLevel runs, and null otherwise.
    DataBuilder* m_Builder = nullptr;
    PathNamePersistentManager* m_Manager = nullptr;
};

}  // namespace

// The player's path: the preload thread reads, the main thread integrates.
TEST_F(LevelRendererLoadingTest, RenderersOfTheFirstLevelAreSetUpWithoutActivationErrors)
{
    // Created before the load, so that messages logged during the read and the integration are
    // both caught.
    ConsoleCapture console;
    LoadFirstLevelAndWait();
    EXPECT_EQ(ConsoleCapture::Text(), "") << "nothing is logged";
    ExpectRenderersSetUp();
}

// Between the read and the integration nothing of the level is registered,
// and no renderer has been near the scene or the pending list: what needs
// the game object waits for the awake on the main thread.
TEST_F(LevelRendererLoadingTest, RenderersReadOnTheLoadingThreadWaitForIntegrationOutsideTheScene)
{
    ConsoleCapture console;
    const std::vector<InstanceID> ids = ReadFirstLevelOnLoadingThread();
    EXPECT_EQ(ConsoleCapture::Text(), "") << "nothing is logged while reading";
    ASSERT_FALSE(ids.empty());
    int renderers = 0;
    for (InstanceID id : ids) {
        // The main thread must not be able to find an object by its id before the integration
        // registers it.
        EXPECT_EQ(Object::FindInstanceID(id), nullptr) << "the loading thread registered object " << id;
        Object* waiting = m_Manager->ObjectBeingIntegrated(id);
        EXPECT_NE(waiting, nullptr) << "object " << id << " is no longer waiting for integration";
        // The cast gives null for a null pointer as well, so an object that is no longer waiting
        // fails the check above without crashing here.
        if (auto* renderer = dynamic_cast<Renderer*>(waiting)) {
            ++renderers;
            EXPECT_TRUE(renderer->IsAwaitingIntegration()) << id;
            EXPECT_FALSE(renderer->IsInScene()) << id;
            EXPECT_FALSE(renderer->IsPending()) << id;
        }
    }
    // Makes sure the loop really met all five renderers of the table; without it, the checks
    // inside could pass by not running.
    EXPECT_EQ(renderers, static_cast<int>(std::size(kLoadedRendererCases)));

    ActivationQueue queue(MemoryLabel::DynamicArray);
    // The records stay with the manager until they are moved, which is why the loop above can look
    // the objects up, and why the move comes after it.
    m_Manager->MoveIntegrationRecordsToQueue(queue);
    IntegrateFirstLevel(queue);
    EXPECT_EQ(ConsoleCapture::Text(), "") << "nothing is logged while integrating";
    // Integrating by hand must lead to the same result as the preload manager's path.
    ExpectRenderersSetUp();
}
