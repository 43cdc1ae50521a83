// Canvas preparation and drawing, and the canvas registry's per-frame hooks:
// overlay canvases are drawn at once after the cameras, camera and world
// canvases become intermediate renderers culled and sorted with the scene.

#include <cstdint>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"

namespace {

constexpr float kZTestLessEqual = 4.0f;
constexpr float kZTestAlways = 8.0f;
constexpr int kLinearColorSpaceIndex = 1;

// The mode is a global shader property, so it holds for everything drawn until the next call. Each
// pass below that queues or draws canvases therefore sets it first. The name is turned into an id
// once, on the first call.
void SetGUIZTestMode(float mode)
{
    static const int32_t id = ShaderPropertyID::FromName("orvane_GUIZTestMode");
    Tintscript::GlobalShaderPropertySheet().SetFloat(id, mode);
}

Transform* ComponentTransformOf(const Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

// Nested-canvas runs count as well, so a canvas whose only runs mark places for child canvases
// still gives true and is walked by VisitRuns.
bool AnyRun(const CanvasBatches& batches)
{
    for (const auto& [index, batch] : batches)
        if (batch.GetRunCount() != 0)
            return true;
    return false;
}

// The canvas whose sorting the renderers of this one take: the nearest one
// upward (this one first) that overrides sorting, or the root.
const Canvas& SortingCanvas(const Canvas& canvas)
{
    // Example: this canvas does not override, its parent does and the root does not: the walk
    // stops at the parent. The root ends the walk whatever its own flag says.
    const Canvas* sorting = &canvas;
    while (sorting->GetParentCanvas() != nullptr && !sorting->GetOverrideSorting())
        sorting = sorting->GetParentCanvas();
    return *sorting;
}

bool IsActiveAndEnabled(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    return camera.GetEnabled() && go != nullptr && go->IsActiveInHierarchy();
}

// Walks the runs of the canvas's batches in order: a nested-canvas run hands
// the next child canvas to `nested` while children remain, any other run
// goes to `run` (with its batch and index).
template <class NestedF, class RunF>
void VisitRuns(Canvas& canvas, NestedF&& nested, RunF&& run)
{
    // Both the child list and the batches are walked in place, not copied, so neither callback may
    // add or remove children or batches of this canvas.
    std::vector<Canvas*>& children = canvas.GetChildCanvases();
    // Counts across all batches, not per batch: the n-th nested run of the whole canvas belongs to
    // child n. With runs mesh, nested, mesh, nested and one child, the child is visited between
    // the two meshes and the last nested run is passed over.
    size_t nextChild = 0;
    for (auto& [index, batch] : canvas.GetBatches()) {
        for (int i = 0; i < batch.GetRunCount(); ++i) {
            if (batch.GetRun(i).nestedCanvas) {
                if (nextChild < children.size())
                    nested(*children[nextChild++]);
            } else if (batch.HasSubMesh(i)) {
                run(batch, i);
            }
        }
    }
}

}  // namespace

// ---- Canvas ----

bool Canvas::Prepare()
{
    // The order of the steps matters. The element list is rebuilt first, because the sync copies
    // the renderers' pending changes into its elements, and batches are built last from the synced
    // elements. The rebatch flag is read after both, so a request raised by either is served in
    // the same call.
    UI::CanvasRegistry* registry = UI::GetCanvasRegistry();
    const float alpha = CalculateCanvasAlpha();
    if (m_Data.hierarchyChanged) {
        BuildElementList();
        if (registry != nullptr)
            ++registry->GetRebuildCounts().elementLists;
    }
    if (registry != nullptr)
        registry->SyncDirtyRenderers(this);
    if (m_Data.rebatch) {
        // At alpha 0 or below the batches are built from zero elements, so a fully transparent
        // canvas does not submit its own geometry.
        BuildCanvasBatches(m_Data.elements.data(), alpha > 0.0f ? int(m_Data.elements.size()) : 0, m_Batches, alpha);
        m_Data.rebatch = false;
        // Ancestors are marked too, because QueueForCamera takes the combined bounds of the root
        // canvas and those depend on what changed here.
        for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->GetParentCanvas())
            canvas->SetBoundsDirty();
        if (registry != nullptr)
            ++registry->GetRebuildCounts().batchBuilds;
    }
    return AnyRun(m_Batches);
}

// Preparation comes before the device test, so pending changes are taken in even when there is
// nothing to draw with. A canvas with no runs of its own goes on if it has children, since they
// may have some.
void Canvas::DrawOverlay()
{
    GfxDevice* device = CurrentGfxDevice();
    if (!Prepare() && m_ChildCanvases.empty())
        return;
    if (device == nullptr)
        return;
    // Read before the write mode is changed. In linear colour space a nested call finds sRGB write
    // already on and leaves it on, as the parent may still have runs to draw; only the call that
    // found it off turns it off again.
    const bool outermost = !device->GetSRGBWrite();
    if (GetActiveColorSpace() == kLinearColorSpaceIndex)
        device->SetSRGBWrite(true);
    if (!AnyRun(m_Batches)) {
        for (Canvas* child : std::vector<Canvas*>(m_ChildCanvases))
            child->DrawOverlay();
    } else {
        Matrix4x4f identity;
        identity.MakeIdentity();
        VisitRuns(
            *this, [](Canvas& child) { child.DrawOverlay(); },
            [&](const CanvasBatch& batch, int run) {
                // Set again for each run, because a nested canvas drawn between two runs leaves
                // its own projection on the device.
                device->SetProjectionMatrix(GetOverlayProjection());
                device->SetViewMatrix(identity);
                device->SetWorldMatrix(identity);
                batch.DrawRun(run);
            });
    }
    if (outermost && GetActiveColorSpace() == kLinearColorSpaceIndex)
        device->SetSRGBWrite(false);
}

void Canvas::QueueForCamera(Camera* camera, uint16_t& counter)
{
    // Returning before Prepare leaves the canvas's changes pending until a later call gets past
    // this test. A null camera, as the world-space pass gives, skips the test.
    if (camera != nullptr && !IsActiveAndEnabled(*camera))
        return;
    const bool anyRun = Prepare();
    if (!anyRun) {
        // With no runs there are no nested markers to follow, so the children are queued directly,
        // in list order.
        for (Canvas* child : std::vector<Canvas*>(m_ChildCanvases))
            child->QueueForCamera(camera, counter);
        return;
    }
    Transform* transform = ComponentTransformOf(*this);
    GameObject* go = GetGameObjectPtr();
    if (transform == nullptr || go == nullptr)
        return;
    const Matrix4x4f matrix = transform->GetLocalToWorldMatrix();
    const int layer = static_cast<int>(go->GetLayer());
    // Every run takes the bounds of the root canvas, not those of its own mesh.
    const AABB bounds = GetRootCanvas()->GetCombinedBounds();
    const Canvas& sorting = SortingCanvas(*this);
    // The sorting order fills the upper 16 bits and the layer value the lower 16. The casts to
    // uint16_t keep a negative layer value from spreading its sign into the order: order 2 with
    // layer value -1 gives 0x0002FFFF.
    const uint32_t sortingKey = uint32_t(uint16_t(sorting.GetSortingOrder())) << 16 |
                                uint32_t(uint16_t(sorting.GetCachedSortingLayerValue()));
    VisitRuns(
        *this, [&](Canvas& child) { child.QueueForCamera(camera, counter); },
        [&](const CanvasBatch& batch, int run) {
            // Shared by reference with the nested canvases, so numbers follow the visiting order:
            // a mesh, a child with two meshes, then a mesh get 1, 2, 3 and 4. A run whose renderer
            // could not be created still uses up its number. Being 16 bits wide, the counter goes
            // from 65535 back to 0.
            ++counter;
            auto* renderer = MeshIntermediateRendererWithDistanceSortingOrder::Create(
                matrix, batch.GetMesh(), counter, bounds, PPtr<Material>(batch.GetRun(run).material), layer, false,
                false, run, camera);
            if (renderer == nullptr)
                return;
            if (const PropertyBlock* block = batch.GetRun(run).properties.get())
                renderer->SetPropertyBlock(*block);
            renderer->SetSortingKey(sortingKey);
        });
}

// ---- The registry's frame work ----

namespace UI {

void CanvasRegistry::SyncDirtyRenderers(Canvas* canvas)
{
    auto found = m_DirtyRenderers.find(canvas);
    // The entry itself stays in the map with an empty set after a sync, so a canvas found here may
    // still have nothing to do.
    if (found == m_DirtyRenderers.end())
        return;
    // Taken out first: a sync never adds to the set, but a renderer destroyed
    // meanwhile must not be visited again.
    std::set<CanvasRenderer*> renderers;
    renderers.swap(found->second);
    for (CanvasRenderer* renderer : renderers) {
        renderer->SyncToElements();
        ++m_RebuildCounts.rendererSyncs;
    }
}

void CanvasRegistry::RenderCanvasesForCamera(Camera* camera)
{
    SetGUIZTestMode(kZTestLessEqual);
    uint16_t counter = 0;
    // The walk runs over a copy of the list, so a canvas that joins or leaves the registry
    // meanwhile does not invalidate the iteration. The counter runs on from canvas to canvas,
    // which keeps their list order in the sorting.
    for (Canvas* canvas : std::vector<Canvas*>(m_Canvases)) {
        const int mode = canvas->GetRenderMode();
        if (mode == Canvas::kWorldSpace ||
            (mode == Canvas::kScreenSpaceCamera && canvas->GetRootCanvas()->GetCamera() == camera))
            canvas->QueueForCamera(camera, counter);
    }
}

void CanvasRegistry::InstallPlayerLoopHooks()
{
    // The hooks are plain function pointers without a registry argument. Those that need the
    // registry look it up on each call and do nothing when there is none, so they may stay
    // installed without one.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.CanvasBatchWorldSpace = &QueueWorldSpaceCanvases;
    hooks.CanvasBatchCameraSpace = &QueueScreenSpaceCameraCanvases;
    hooks.CanvasDrawOverlay = &DrawOverlayCanvases;
    hooks.CanvasFitRootCanvases = &UpdateCanvasRectTransforms;
    hooks.CanvasPlaceCameraSpace = &PlaceScreenSpaceCameraCanvases;
    hooks.CanvasSendWillRender = &SendWillRenderCanvases;
}

void CanvasRegistry::QueueWorldSpaceCanvases()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->QueueCanvasesOfMode(Canvas::kWorldSpace);
}

void CanvasRegistry::QueueScreenSpaceCameraCanvases()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->QueueCanvasesOfMode(Canvas::kScreenSpaceCamera);
}

// The numbering starts afresh in each pass, so numbers from the world-space pass and the
// camera-space pass overlap.
void CanvasRegistry::QueueCanvasesOfMode(int mode)
{
    SetGUIZTestMode(kZTestLessEqual);
    uint16_t counter = 0;
    for (Canvas* canvas : std::vector<Canvas*>(m_Canvases))
        if (canvas->GetRenderMode() == mode)
            canvas->QueueForCamera(mode == Canvas::kScreenSpaceCamera ? canvas->GetRootCanvas()->GetCamera() : nullptr,
                                   counter);
}

void CanvasRegistry::DrawOverlayCanvases()
{
    CanvasRegistry* registry = GetCanvasRegistry();
    if (registry == nullptr || CurrentGfxDevice() == nullptr)
        return;
    // The viewport is set to the whole window, so that overlay canvases do not inherit a smaller
    // one from earlier drawing.
    if (CameraRegistry* cameras = CurrentCameraRegistry())
        SetGLViewport(cameras->GetWindowRect());
    // Overlay canvases lie on top of the scene, so the depth values the scene left behind must not
    // hide them.
    SetGUIZTestMode(kZTestAlways);
    for (Canvas* canvas : std::vector<Canvas*>(registry->m_Canvases))
        if (canvas->GetRenderMode() == Canvas::kScreenSpaceOverlay)
            canvas->DrawOverlay();
}

void CanvasRegistry::UpdateCanvasRectTransforms()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        for (Canvas* canvas : std::vector<Canvas*>(registry->m_Canvases))
            canvas->UpdateCanvasRectTransform(false);
}

void CanvasRegistry::PlaceScreenSpaceCameraCanvases()
{
    CanvasRegistry* registry = GetCanvasRegistry();
    if (registry == nullptr)
        return;
    for (Canvas* canvas : std::vector<Canvas*>(registry->m_Canvases)) {
        if (canvas->GetRenderMode() != Canvas::kScreenSpaceCamera)
            continue;
        const uint32_t changed = canvas->PlaceInFrontOfCamera();
        // A mask of 0 means the placement changed nothing, and the subtree is not told. A canvas
        // without a rect transform is still placed, but passes no change on.
        if (changed != 0)
            if (RectTransform* rect = canvas->GetRectTransform())
                rect->PropagateChangeMask(changed);
    }
}

void CanvasRegistry::SendWillRenderCanvases()
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return;
    ScriptClass* klass = ScriptingManagerInstance().FindClass("OrvaneEngine.dll", "OrvaneEngine", "Canvas");
    ScriptMethod* method = klass != nullptr ? ScriptApi::FindMethod(klass, "SendWillRenderCanvases", 0, 0) : nullptr;
    if (method == nullptr)
        return;
    ScriptObject* exception = nullptr;
    // Invoked without an instance or arguments, as a static method. An exception from script code
    // is caught in the out parameter and logged with id 0, since no single object is concerned,
    // and the frame goes on.
    ScriptApi::RuntimeInvoke(method, nullptr, nullptr, &exception);
    if (exception != nullptr)
        LogScriptException(exception, 0);
}

}  // namespace UI
