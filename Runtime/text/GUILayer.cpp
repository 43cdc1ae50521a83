/*
 * Draws the registered GUI elements through the camera beside the layer and finds the one under a
 * screen point. Elements queue their ids in one process-wide registry; Render folds the queue into
 * the sorted id list and then draws, while HitTest reads the list as the last Render left it. Only
 * ids are stored between calls and each use resolves them again, so a destroyed element drops out
 * by itself. InitializeGUILayerClass must run before anything can be queued or drawn.
 */
#include "Runtime/text/GUILayer.h"

#include <algorithm>
#include <limits>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/text/GUIElement.h"

namespace {

constexpr uint32_t kNeverHitLayerBit = 1u << 2;

GUIElementRegistry* s_GUIElements = nullptr;

Camera* LayerCamera(const GUILayer& layer)
{
    GameObject* go = layer.GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->QueryComponentExact(ClassIDs::Camera)) : nullptr;
}

// The live element an id names, or null. Nothing is loaded: an element that
// was destroyed since it was queued is gone, not to be read back.
GUIElement* LiveGUIElement(InstanceID id)
{
    return dynamic_cast<GUIElement*>(Object::FindInstanceID(id));
}

bool ElementOnLayers(GUIElement& element, uint32_t mask)
{
    // The layer is a bit index: layer 3 is tested against mask value 8. An element without a game
    // object is on no layer.
    GameObject* go = element.GetGameObjectPtr();
    return go != nullptr && (mask & (1u << go->GetLayer())) != 0;
}

float ElementLocalZ(GUIElement& element)
{
    GameObject* go = element.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

}  // namespace

void GUIElementRegistry::ApplyPendingChanges()
{
    // lower_bound needs m_Elements sorted, and inserting at its result keeps it so. From {3, 7},
    // the queue add 5, remove 3, add 5 gives {3, 5, 7}, then {5, 7}, then no change. The search is
    // repeated per change because insert and erase invalidate the iterator.
    for (const Change& change : m_Pending) {
        auto at = std::lower_bound(m_Elements.begin(), m_Elements.end(), change.id);
        const bool present = at != m_Elements.end() && *at == change.id;
        if (change.add && !present)
            m_Elements.insert(at, change.id);
        else if (!change.add && present)
            m_Elements.erase(at);
    }
    m_Pending.clear();
}

GUIElementRegistry* GUIElementRegistryIfCreated() { return s_GUIElements; }

GUILayer::GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID GUILayer::GetClassID() const { return ClassIDs::GUILayer; }

void GUILayer::Render()
{
    if (s_GUIElements == nullptr)
        return;
    // Runs before the camera check, so the queue is emptied even by a layer without a camera.
    s_GUIElements->ApplyPendingChanges();
    if (s_GUIElements->Elements().empty())
        return;
    Camera* camera = LayerCamera(*this);
    if (camera == nullptr)
        return;

    struct Entry {
        float z;
        GUIElement* element;
    };
    LabeledArray<Entry> entries{LabelAllocator<Entry>(MemoryLabel::TempAlloc)};
    entries.reserve(s_GUIElements->Elements().size());
    for (InstanceID id : s_GUIElements->Elements())
        if (GUIElement* element = LiveGUIElement(id))
            entries.push_back({ElementLocalZ(*element), element});
    // Stable, so elements of equal z keep the list's ascending id order from frame to frame.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });

    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->ComputePixelRect(true);
    for (const Entry& entry : entries)
        if (ElementOnLayers(*entry.element, mask))
            entry.element->RenderGUIElement(cameraRect);
}

GUIElement* GUILayer::HitTest(float x, float y)
{
    Camera* camera = LayerCamera(*this);
    CameraRegistry* cameras = CurrentCameraRegistry();
    if (s_GUIElements == nullptr || camera == nullptr || cameras == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(x, y, camera->GetNear()));
    // Written as a negated range test so that a NaN coordinate is rejected too.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf cameraRect = camera->ComputePixelRect(true);
    const Rectf& window = cameras->GetWindowRect();
    // In an 800 by 600 window, viewport (0.25, 0.5) becomes (200, 300).
    const float px = window.width * viewport.x;
    const float py = window.height * viewport.y;
    const uint32_t mask = camera->GetCullingMask() & ~kNeverHitLayerBit;

    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (InstanceID id : s_GUIElements->Elements()) {
        GUIElement* element = LiveGUIElement(id);
        if (element == nullptr || !ElementOnLayers(*element, mask) || !element->HitTest(px, py, cameraRect))
            continue;
        const float z = ElementLocalZ(*element);
        if (z > bestZ) {
            bestZ = z;
            best = element;
        }
    }
    return best;
}

void DeclareGUILayerClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::GUILayer, ClassIDs::Behaviour, "GUILayer", sizeof(GUILayer),
                           &ProduceObject<GUILayer>, false, ComponentCallbackTraitsOf<GUILayer>());
}

void InitializeGUILayerClass()
{
    // Deleting first lets a repeated call start again with an empty set.
    delete s_GUIElements;
    s_GUIElements = new GUIElementRegistry();
}

void CleanupGUILayerClass()
{
    delete s_GUIElements;
    // Null makes later queueing, Render and HitTest do nothing.
    s_GUIElements = nullptr;
}
