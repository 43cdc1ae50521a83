/*
 * Keeps the frame's cameras as instance ids in depth order and drives their culling and drawing.
 * m_Rendering ties the parts together: the two passes raise it through ScopedFlag, and while it is
 * up AddCamera and RemoveCamera queue ids instead of editing the lists. A pass resolves one id at
 * a time and hands the camera to RenderOneCamera. When the outermost pass has lowered the flag,
 * ProcessPendingChanges replays the queues through the same two methods. The single instance lives
 * between CreateCameraRegistry and DestroyCameraRegistry, which also install and withdraw it as
 * the source of the back buffer's viewport.
 */
#include "Runtime/rendering/CameraRegistry.h"

#include <algorithm>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

CameraRegistry* s_Registry = nullptr;

Camera* ResolveCamera(InstanceID id) { return PPtr<Camera>(id).Resolve(); }

// Enabled on an active game object, checked again at every step of a pass.
bool IsEnabled(const Camera& camera) { return camera.GetEnabled() && camera.IsAddedToManager(); }

// Takes out every occurrence and changes nothing when the id is absent, so callers need not look
// first.
void EraseID(std::vector<InstanceID>& list, InstanceID id) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); }

// Sets a flag for the rest of a scope and gives it back its value at the end.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_Flag(flag), m_Previous(flag) { m_Flag = true; }
    // Giving back the former value, not false, keeps m_Rendering up for an outer pass when an
    // inner one ends.
    ~ScopedFlag() { m_Flag = m_Previous; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_Flag;
    bool m_Previous;
};

}  // namespace

CameraRegistry::CameraRegistry() = default;

CameraRegistry::~CameraRegistry() = default;

// ---- Cameras ----

void CameraRegistry::AddCamera(Camera& camera)
{
    const InstanceID id = camera.GetInstanceID();
    if (m_Rendering) {
        // The camera may still stand in a list. The replayed AddCamera takes it out and inserts it
        // anew, so the pending removal can be dropped.
        EraseID(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    EraseID(m_PendingAdditions, id);
    EraseID(m_PendingRemovals, id);
    EraseFromLists(id);
    InsertByDepth(camera);
}

void CameraRegistry::InsertByDepth(Camera& camera)
{
    std::vector<InstanceID>& list = m_Cameras[camera.GetTargetTexture() != nullptr ? kOffscreen : kOnscreen];
    const float depth = camera.GetDepth();
    // An id that no longer resolves is passed over in the comparison. With depths 0, 1, 1, 2 a new
    // camera of depth 1 lands in front of the 2; with none deeper it goes to the end.
    auto deeper = std::find_if(list.begin(), list.end(), [depth](InstanceID other) {
        const Camera* resolved = ResolveCamera(other);
        return resolved != nullptr && resolved->GetDepth() > depth;
    });
    list.insert(deeper, camera.GetInstanceID());
}

void CameraRegistry::EraseFromLists(InstanceID id)
{
    for (std::vector<InstanceID>& list : m_Cameras)
        EraseID(list, id);
}

void CameraRegistry::RemoveCamera(Camera& camera)
{
    const InstanceID id = camera.GetInstanceID();
    EraseID(m_PendingAdditions, id);
    EraseID(m_PendingRemovals, id);
    if (m_Rendering)
        m_PendingRemovals.push_back(id);
    else
        EraseFromLists(id);
    // The current camera changes at once, even when the lists have to wait for the pass to end.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_Cameras[kOnscreen].empty() ? 0 : m_Cameras[kOnscreen].front();
}

// Needs m_Rendering to be down: otherwise AddCamera and RemoveCamera would only queue the ids
// again.
void CameraRegistry::ProcessPendingChanges()
{
    // The lists are taken first: a resolving camera may be loaded and join meanwhile.
    std::vector<InstanceID> removals;
    removals.swap(m_PendingRemovals);
    // A destroyed camera leaves no object to pass to RemoveCamera, so its id is erased directly.
    for (InstanceID id : removals)
        if (Camera* camera = ResolveCamera(id))
            RemoveCamera(*camera);
        else
            EraseFromLists(id);
    std::vector<InstanceID> additions;
    additions.swap(m_PendingAdditions);
    for (InstanceID id : additions)
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
}

Camera* CameraRegistry::GetCameraAt(CameraList list, int index) const
{
    // The index is not checked: it must be at least 0 and below GetCameraCount(list).
    return ResolveCamera(m_Cameras[list][static_cast<size_t>(index)]);
}

Camera* CameraRegistry::GetCurrentCamera() const { return ResolveCamera(m_CurrentCamera); }

void CameraRegistry::SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0; }

// ---- The frame's passes ----

void CameraRegistry::RenderOneCamera(Camera& camera)
{
    if (!IsEnabled(camera))
        return;
    int cullFlags = Camera::kCullFlagNeedsLighting;
    if (camera.GetOcclusionCulling())
        cullFlags |= Camera::kCullFlagOcclusion;
    camera.Cull(cullFlags);
    // Culling sends the camera's scripts a message and they may disable the camera, so its state
    // is read again.
    if (IsEnabled(camera))
        camera.Render(Camera::kRenderFlagSetRenderTarget);
}

void CameraRegistry::RenderOffscreenCameras()
{
    const bool outermost = !m_Rendering;
    {
        ScopedFlag rendering(m_Rendering);
        int savedViewport[4];
        // Setting up a camera overwrites m_CurrentViewport through SetCurrentViewport, hence the
        // copy that is put back after the loop.
        std::copy_n(m_CurrentViewport, 4, savedViewport);
        // Changes wait for the end of the outermost pass (a pass may start
        // another from a camera's render), so the list stays as it is.
        const std::vector<InstanceID>& cameras = m_Cameras[kOffscreen];
        for (size_t i = 0; i < cameras.size(); ++i) {
            const InstanceID id = cameras[i];
            m_CurrentCamera = id;
            if (Camera* camera = ResolveCamera(id))
                RenderOneCamera(*camera);
        }
        std::copy_n(savedViewport, 4, m_CurrentViewport);
    }
    // The flag's scope has closed, so for the outermost pass the queued changes now go straight
    // into the lists.
    if (outermost)
        ProcessPendingChanges();
}

void CameraRegistry::RenderCameras()
{
    const bool outermost = !m_Rendering;
    {
        ScopedFlag rendering(m_Rendering);
        const std::vector<InstanceID>& cameras = m_Cameras[kOnscreen];
        for (size_t i = 0; i < cameras.size(); ++i) {
            const InstanceID id = cameras[i];
            Camera* camera = ResolveCamera(id);
            m_CurrentCamera = camera != nullptr ? id : 0;
            // This platform has no stereoscopic output: every camera takes the plain road.
            if (camera != nullptr)
                RenderOneCamera(*camera);
        }
    }
    if (outermost)
        ProcessPendingChanges();
}

// ---- Window and viewport ----

void CameraRegistry::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (InstanceID id : m_Cameras[kOnscreen])
        if (Camera* camera = ResolveCamera(id); camera != nullptr && camera->IsImplicitAspect())
            camera->ResetAspect();
}

ViewportRect CameraRegistry::GetBackBufferViewport() const
{
    int viewport[4];
    RectfToViewport(m_WindowRect, viewport);
    FlipViewportForDevice(viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

void CameraRegistry::SetCurrentViewport(const int viewport[4]) { std::copy_n(viewport, 4, m_CurrentViewport); }

// ---- Renderables ----

void CameraRegistry::AddRenderable(int queue, CameraRenderable* renderable)
{
    // A multimap inserts after the entries of an equal key.
    m_Renderables.emplace(queue, renderable);
}

void CameraRegistry::RemoveRenderable(CameraRenderable* renderable)
{
    // The map is keyed by queue, so finding a renderable by its pointer means walking all the
    // entries.
    std::erase_if(m_Renderables, [renderable](const auto& entry) { return entry.second == renderable; });
}

// ---- "OnRenderObject" receivers ----

void CameraRegistry::AddRenderObjectReceiver(BehaviourListNode& node)
{
    // A node that is already linked stays where it is, so a repeated call does not append it
    // twice.
    if (!node.IsLinked())
        m_RenderObjectReceivers.Append(node);
}

void CameraRegistry::CallOnRenderObject()
{
    // Every node in this list belongs to a script behaviour.
    m_RenderObjectReceivers.CallEach(static_cast<BehaviourList::Operation>(&ScriptBehaviour::CallOnRenderObject));
}

// ---- The instance ----

CameraRegistry* CurrentCameraRegistry() { return s_Registry; }

void CreateCameraRegistry()
{
    if (s_Registry != nullptr)
        return;
    s_Registry = ORVANE_NEW(CameraRegistry, MemoryLabel::Renderer)();
    SetBackBufferViewportSource(s_Registry);
}

void DestroyCameraRegistry()
{
    if (s_Registry == nullptr)
        return;
    // The viewport source is withdrawn before the registry is freed, so that no viewport request
    // reaches a deleted object.
    SetBackBufferViewportSource(nullptr);
    ORVANE_DELETE(s_Registry, MemoryLabel::Renderer);
    s_Registry = nullptr;
}
