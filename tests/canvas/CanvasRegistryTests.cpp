/*
 * Calls the canvas registry's frame hooks by hand and inspects what they put into the intermediate
 * renderer lists: the frame's list for world-space canvases and the camera's own list for camera
 * canvases. The fixture builds canvases and quads, and its Prepare syncs them and gives the
 * elements stand-alone material ids. Quads therefore have to be added before Prepare, and Prepare
 * has to run before a queueing hook. Other tests read the registry's rebuild counters or render
 * through a camera.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/rendering/RendererScene.h"
#include "canvas/CanvasComponentTestSupport.h"
#include "devices/RecordingGfxDevice.h"
#include "tests/core/memory/LogCapture.h"

namespace canvas_registry_tests {

constexpr int kMaterialA = 900001;  // ids the queue passes on; nothing resolves them here
constexpr int kMaterialB = 900002;

// The material ids of the test are set on the element directly: they stand
// for live materials, which the queue only hands on.
struct QueuedElement {
    CanvasRenderer* renderer;
    int material;
};

class CanvasFrameTest : public ::testing::Test {
protected:
    CanvasFrameTest() { StartCanvasRuntime(); }

    Canvas* MakeCanvas(const char* name, int mode, GameObject* parent = nullptr)
    {
        GameObject* go = MakeUIObject(name, parent);
        auto* canvas = AddCanvasComponent<Canvas>(go, "Canvas");
        canvas->SetRenderMode(mode);
        return canvas;
    }
    // A 10 x 10 quad at x, y under the object, drawn with the material.
    void AddQuad(GameObject* parent, float x, float y, int material)
    {
        GameObject* go = MakeUIObject("quad", parent);
        auto* renderer = AddCanvasComponent<CanvasRenderer>(go, "CanvasRenderer");
        // Bit 0 of the index picks the column and bit 1 the row, so vertex 1 lies at (x + 10, y)
        // and vertex 2 at (x, y + 10).
        UIVertex vertices[4] = {};
        for (int i = 0; i < 4; ++i)
            vertices[i].position = Vector3f(x + float(10 * (i & 1)), y + float(10 * (i >> 1)), 0);
        renderer->SetVertices(vertices, 4);
        // The id is kept for Prepare, because the element that will hold it does not exist until
        // the canvas has synced.
        elements.push_back({renderer, material});
    }
    // Prepares the canvas and gives the synced elements their materials.
    void Prepare(Canvas* canvas)
    {
        // This has to come first: it builds the element list and links the renderers to it, and
        // the loop below writes through those links.
        canvas->Prepare();
        // The loop covers the quads of all canvases in the test. Those not linked yet are skipped
        // and get their id when the recursion reaches their own canvas.
        for (const QueuedElement& e : elements)
            if (const CanvasElementLink& link = e.renderer->GetPrimaryLink(); link.IsLinked())
                link.data->elements[link.elementIndex].material = e.material;
        // The batches just built do not know the new ids, so they are marked to be built again the
        // next time the canvas is prepared.
        canvas->GetCanvasData().rebatch = true;
        for (Canvas* child : canvas->GetChildCanvases())
            Prepare(child);
    }
    static std::vector<MeshIntermediateRenderer*> Queued(IntermediateRendererList& list)
    {
        std::vector<MeshIntermediateRenderer*> queued;
        for (int i = 0; i < list.Count(); ++i)
            queued.push_back(static_cast<MeshIntermediateRenderer*>(list.Nodes()[i].renderer));
        return queued;
    }
    // The list belongs to the current scene, not to the fixture, and queueing appends to it. A
    // test either notes the count beforehand or clears the list.
    static IntermediateRendererList& FrameList() { return CurrentRendererScene()->GetIntermediateRenderers(); }

    std::vector<QueuedElement> elements;
};

TEST_F(CanvasFrameTest, TheCanvasClassFillsTheSixFrameSlots)
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Function addresses are compared, so a hook that lands in a neighbouring slot is noticed.
    EXPECT_EQ(hooks.Slot(14), &UI::CanvasRegistry::QueueWorldSpaceCanvases);
    EXPECT_EQ(hooks.Slot(15), &UI::CanvasRegistry::QueueScreenSpaceCameraCanvases);
    EXPECT_EQ(hooks.Slot(16), &UI::CanvasRegistry::DrawOverlayCanvases);
    EXPECT_EQ(hooks.Slot(17), &UI::CanvasRegistry::UpdateCanvasRectTransforms);
    EXPECT_EQ(hooks.Slot(18), &UI::CanvasRegistry::PlaceScreenSpaceCameraCanvases);
    EXPECT_EQ(hooks.Slot(19), &UI::CanvasRegistry::SendWillRenderCanvases);
}

TEST_F(CanvasFrameTest, WorldCanvasesGoToEveryCameraAndCameraCanvasesToTheirOwnEnabledCamera)
{
    Canvas* world = MakeCanvas("world", Canvas::kWorldSpace);
    // Layer 5 and sorting order 3 are set so that they can be recognised on the queued renderer
    // below.
    world->GetGameObjectPtr()->SetLayer(5);
    world->SetSortingOrder(3);
    AddQuad(world->GetGameObjectPtr(), 0, 0, kMaterialA);
    GameObject* cameraObject = MakeGameObject("camera", false);
    auto* camera = static_cast<Camera*>(AddComponentByName(*cameraObject, "Camera"));
    Canvas* screen = MakeCanvas("screen", Canvas::kScreenSpaceCamera);
    screen->SetCamera(camera);
    AddQuad(screen->GetGameObjectPtr(), 0, 0, kMaterialB);
    Prepare(world);
    Prepare(screen);

    const int before = FrameList().Count();
    UI::CanvasRegistry::QueueWorldSpaceCanvases();
    UI::CanvasRegistry::QueueScreenSpaceCameraCanvases();
    const std::vector<MeshIntermediateRenderer*> frame = Queued(FrameList());
    // One more than before: the world canvas has arrived, and the camera canvas has not been added
    // to the frame's list.
    ASSERT_EQ(int(frame.size()), before + 1);
    const MeshIntermediateRenderer* queued = frame.back();
    EXPECT_EQ(queued->GetLayer(), 5);
    EXPECT_EQ(queued->GetMaterial(0).GetInstanceID(), kMaterialA);
    EXPECT_EQ(queued->GetDistanceSortingOrder(), 1);
    // The sorting order sits in the upper 16 bits of the key: 3 becomes 3 x 65536 = 196608, with
    // the lower half zero.
    EXPECT_EQ(queued->GetSortingKey(), 3u << 16);
    EXPECT_EQ(queued->GetMesh(), world->GetBatches()[0].GetMesh());
    const std::vector<MeshIntermediateRenderer*> own = Queued(camera->GetIntermediateRenderers());
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]->GetMaterial(0).GetInstanceID(), kMaterialB);

    camera->SetEnabled(false);
    // Without clearing, the entry from the first queueing would still be counted.
    camera->GetIntermediateRenderers().Clear();
    UI::CanvasRegistry::QueueScreenSpaceCameraCanvases();
    EXPECT_EQ(camera->GetIntermediateRenderers().Count(), 0) << "a disabled camera draws no canvas";
}

TEST_F(CanvasFrameTest, ANestedCanvasIsQueuedBetweenTheRunsAroundItAndAfterAFullyTransparentParent)
{
    Canvas* root = MakeCanvas("root", Canvas::kWorldSpace);
    AddQuad(root->GetGameObjectPtr(), 0, 0, kMaterialA);
    Canvas* nested = MakeCanvas("nested", Canvas::kWorldSpace, root->GetGameObjectPtr());
    AddQuad(nested->GetGameObjectPtr(), 5, 5, kMaterialB);
    // The same material as the root's first quad, yet the two cannot be drawn together, because
    // the nested canvas comes between them in the hierarchy.
    AddQuad(root->GetGameObjectPtr(), 8, 8, kMaterialA);
    auto* nestedRect = static_cast<RectTransform*>(nested->GetGameObjectPtr()->GetTransform());
    // A 10 x 10 rect at (10, 10) overlaps the root's last quad, which spans 8 to 18, so their
    // drawing order matters.
    nestedRect->SetSizeDelta(Vector2f(10, 10));
    nestedRect->SetLocalPosition(Vector3f(10, 10, 0));
    ASSERT_EQ(nested->GetParentCanvas(), root);
    Prepare(root);

    const int before = FrameList().Count();
    UI::CanvasRegistry::QueueWorldSpaceCanvases();
    std::vector<MeshIntermediateRenderer*> queued = Queued(FrameList());
    ASSERT_EQ(int(queued.size()), before + 3);
    queued.erase(queued.begin(), queued.begin() + before);
    std::vector<Mesh*> meshes;
    std::vector<int> orders;
    for (MeshIntermediateRenderer* r : queued) {
        meshes.push_back(r->GetMesh());
        orders.push_back(r->GetDistanceSortingOrder());
    }
    Mesh* rootMesh = root->GetBatches()[0].GetMesh();
    // The root's mesh is expected twice: both of its runs are parts of one batch mesh, drawn
    // before and after the nested canvas. The ascending orders 1, 2, 3 keep that sequence.
    EXPECT_EQ(meshes, (std::vector<Mesh*>{rootMesh, nested->GetBatches()[0].GetMesh(), rootMesh}));
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3}));

    // The root faded out: nothing of its own, the nested canvas (which does
    // not take the parent's groups) still drawn.
    AddCanvasComponent<CanvasGroup>(root->GetGameObjectPtr(), "CanvasGroup")->SetAlpha(0.0f);
    auto* nestedGroup = AddCanvasComponent<CanvasGroup>(nested->GetGameObjectPtr(), "CanvasGroup");
    nestedGroup->SetIgnoreParentGroups(true);
    // Asks for new batches, so that the queueing below works with the root's alpha of 0.
    root->GetCanvasData().rebatch = true;
    FrameList().Clear();
    UI::CanvasRegistry::QueueWorldSpaceCanvases();
    queued = Queued(FrameList());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetMesh(), nested->GetBatches()[0].GetMesh());
}

TEST_F(CanvasFrameTest, ARefusedBatchQueuesNoneOfItsRunsButStillItsNestedCanvas)
{
    LogCapture log;
    Canvas* root = MakeCanvas("root", Canvas::kWorldSpace);
    GameObject* big = MakeUIObject("big", root->GetGameObjectPtr());
    auto* renderer = AddCanvasComponent<CanvasRenderer>(big, "CanvasRenderer");
    // 70000 vertices exceed the limit of 65535 for one element. The positions repeat the four
    // corners of a 40 x 40 quad, 17500 times over.
    std::vector<UIVertex> vertices(70000);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].position = Vector3f(float(i % 4 & 1) * 40.0f, float(i % 4 >> 1) * 40.0f, 0);
    renderer->SetVertices(vertices.data(), int(vertices.size()));
    elements.push_back({renderer, kMaterialA});
    Canvas* nested = MakeCanvas("nested", Canvas::kWorldSpace, root->GetGameObjectPtr());
    AddQuad(nested->GetGameObjectPtr(), 5, 5, kMaterialB);
    auto* nestedRect = static_cast<RectTransform*>(nested->GetGameObjectPtr()->GetTransform());
    nestedRect->SetSizeDelta(Vector2f(10, 10));
    nestedRect->SetLocalPosition(Vector3f(10, 10, 0));
    Prepare(root);

    FrameList().Clear();
    UI::CanvasRegistry::QueueWorldSpaceCanvases();
    // Guards the access to the first entry below.
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].message, "Canvas element contains more than 65535 vertices. This is not supported");
    const std::vector<MeshIntermediateRenderer*> queued = Queued(FrameList());
    ASSERT_EQ(queued.size(), 1u) << "the nested canvas only";
    EXPECT_EQ(queued[0]->GetMesh(), nested->GetBatches()[0].GetMesh());
}

TEST_F(CanvasFrameTest, AnUnchangedFrameRebuildsNothingAndMovingTheWholeCanvasRebatchesNothing)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kWorldSpace);
    AddQuad(canvas->GetGameObjectPtr(), 0, 0, kMaterialA);
    AddQuad(canvas->GetGameObjectPtr(), 20, 0, kMaterialA);
    Prepare(canvas);
    // The fixture's Prepare leaves the canvas marked for rebatching. This call uses that up, so
    // the counters start from a settled canvas.
    canvas->Prepare();
    // A reference to the registry's live counters: they are zeroed once and go on adding up
    // through the rest of the test.
    UI::CanvasRegistry::RebuildCounts& counts = UI::GetCanvasRegistry()->GetRebuildCounts();
    counts = {};
    canvas->Prepare();
    EXPECT_EQ(counts.elementLists, 0);
    EXPECT_EQ(counts.batchBuilds, 0);
    EXPECT_EQ(counts.rendererSyncs, 0);

    // Both quads get a new world position but keep their place relative to the canvas, hence two
    // syncs and no new batches.
    canvas->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(100, 0, 0));
    canvas->Prepare();
    EXPECT_EQ(counts.elementLists, 0);
    EXPECT_EQ(counts.batchBuilds, 0);
    EXPECT_EQ(counts.rendererSyncs, 2) << "matrices and rects only";

    // Now one quad moves relative to its canvas, so its batches are out of date. The count was
    // still 0, so 1 means a single build.
    elements[0].renderer->GetGameObjectPtr()->GetTransform()->SetLocalPosition(Vector3f(5, 0, 0));
    canvas->Prepare();
    EXPECT_EQ(counts.batchBuilds, 1) << "an element moved inside its canvas";
}

TEST_F(CanvasFrameTest, ACameraRenderedOnRequestPlacesCameraCanvasesAndQueuesItsOwn)
{
    RecordingGfxDevice device;
    GameObject* cameraObject = MakeGameObject("camera", false);
    cameraObject->GetTransform()->SetPosition(Vector3f(0, 0, -50));
    auto* camera = static_cast<Camera*>(AddComponentByName(*cameraObject, "Camera"));
    Canvas* screen = MakeCanvas("screen", Canvas::kScreenSpaceCamera);
    screen->SetCamera(camera);
    screen->SetPlaneDistance(30);
    AddQuad(screen->GetGameObjectPtr(), 0, 0, kMaterialA);
    Prepare(screen);
    // Static so that the lambda below can reach it without a capture, which would stop it
    // converting to a plain function pointer. It is reset by hand because it outlives a repeated
    // run of the test.
    static int willRender;
    willRender = 0;
    // The hook table is global, so the real hook is put back right after the render.
    PlayerLoopHooks::Hook saved = GetPlayerLoopHooks().CanvasSendWillRender;
    GetPlayerLoopHooks().CanvasSendWillRender = [] { ++willRender; };

    // The keep flag leaves the camera's list filled after rendering, so it can be counted below.
    camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagKeepIntermediateRenderers,
                             nullptr, "");
    GetPlayerLoopHooks().CanvasSendWillRender = saved;
    EXPECT_EQ(willRender, 1);
    const Vector3f placed = screen->GetGameObjectPtr()->GetTransform()->GetPosition();
    // The camera stands at z = -50 and the plane distance is 30: -50 + 30 = -20.
    EXPECT_FLOAT_EQ(placed.z, -20.0f);
    EXPECT_EQ(camera->GetIntermediateRenderers().Count(), 1);
}

}  // namespace canvas_registry_tests
