#include "Runtime/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"

namespace {

constexpr int32_t kCanvasTypeVersion = 2;
constexpr int32_t kCameraMetaFlags = 0x800;
constexpr int32_t kSortingMetaFlags = 0x1;
constexpr float kMinimumSetterValue = 0.0001f;
constexpr float kMinimumConsistentScaleFactor = 0.001f;
constexpr float kDefaultPlaneDistance = 100.0f;
// Awake modes that refresh the cached sorting layer value.
constexpr int32_t kSortingRefreshAwakeBits = 0x1 | 0x4 | 0x8;

void HandleCanvasTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    if (auto* canvas = dynamic_cast<Canvas*>(receiver))
        canvas->OnTransformChanged(static_cast<uint32_t>(payload.value.intValue));
}

void HandleCanvasHierarchyChanged(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* canvas = dynamic_cast<Canvas*>(receiver))
        canvas->OnCanvasHierarchyChanged();
}

Transform* CanvasComponentTransform(const Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

Canvas* NearestCanvasAt(Transform* transform)
{
    GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return go != nullptr ? static_cast<Canvas*>(go->QueryComponentInParents(ClassIDs::Canvas)) : nullptr;
}

void SetBoundsDirtyUpward(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
        canvas->SetBoundsDirty();
}

UI::CanvasRegistry* CanvasRegistryOrNull() { return UI::GetCanvasRegistry(); }

Material* MakeDefaultCanvasMaterial(const char* shaderName, const char* materialName)
{
    ScriptMapper* mapper = CurrentScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(CoreString(shaderName)) : nullptr;
    Material* material = Material::NewFromShader(shader, kCanvasObjectHideFlags);
    if (material != nullptr)
        material->SetName(materialName);
    return material;
}

// Kept by id: a material destroyed with everything else (a new scene runtime)
// is made again on the next use.
Material* DefaultCanvasMaterial(PPtr<Material>& kept, const char* shaderName, const char* materialName)
{
    Material* material = kept.Resolve();
    if (material == nullptr) {
        material = MakeDefaultCanvasMaterial(shaderName, materialName);
        kept = PPtr<Material>(material);
    }
    return material;
}

}  // namespace

Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Canvas::~Canvas()
{
    // Renderers registered while the canvas was out of its managers.
    if (UI::CanvasRegistry* registry = CanvasRegistryOrNull())
        registry->RemoveCanvas(this);
    m_Data.Release();
    m_ChildCanvases.clear();
}

ClassID Canvas::GetClassID() const { return ClassIDs::Canvas; }

// ---- Serialization ----

template <class TransferT>
void Canvas::TransferFields(TransferT& transfer)
{
    if constexpr (requires { transfer.SetNodeVersion(kCanvasTypeVersion); })
        transfer.SetNodeVersion(kCanvasTypeVersion);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", kCameraMetaFlags);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.AlignTo4();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kSortingMetaFlags);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kSortingMetaFlags);
}

void Canvas::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Canvas::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
    RepairStoredValues();
}

void Canvas::RepairStoredValues()
{
    // A damaged plane distance would place a camera canvas nowhere.
    if (!std::isfinite(m_PlaneDistance))
        m_PlaneDistance = kDefaultPlaneDistance;
    if (m_RenderMode < kScreenSpaceOverlay || m_RenderMode > kWorldSpace)
        m_RenderMode = kWorldSpace;
}

void Canvas::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    transfer.Transfer(m_Camera, "m_Camera", kCameraMetaFlags);
}

void Canvas::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Lifecycle ----

void Canvas::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    m_Data.rebatch = true;
    m_Data.hierarchyChanged = true;
    if (IsAddedToManager() && mode == 0) {
        UpdateCanvasRectTransform(true);
        SendToSubtree(kOnRectTransformDimensionsChange);
    }
    if ((mode & kSortingRefreshAwakeBits) != 0)
        RefreshCachedSortingLayerValue();
}

void Canvas::AddToManager()
{
    if (UI::CanvasRegistry* registry = CanvasRegistryOrNull())
        registry->AddCanvas(this);
    SendToSubtree(kOnCanvasHierarchyChanged);
    if (Transform* transform = CanvasComponentTransform(*this))
        m_Data.worldToLocal = transform->GetWorldToLocalMatrix();
    m_Data.rebatch = true;
    m_Data.hierarchyChanged = true;
    if (m_ParentCanvas != nullptr) {
        m_ParentCanvas->m_Data.rebatch = true;
        m_ParentCanvas->m_Data.hierarchyChanged = true;
    }
}

void Canvas::RemoveFromManager()
{
    auto inParent = m_ParentCanvas != nullptr
                        ? std::find(m_ParentCanvas->m_ChildCanvases.begin(), m_ParentCanvas->m_ChildCanvases.end(), this)
                        : m_ChildCanvases.end();
    if (m_ParentCanvas != nullptr && inParent != m_ParentCanvas->m_ChildCanvases.end()) {
        m_ParentCanvas->m_ChildCanvases.erase(inParent);
        m_ParentCanvas->m_Data.hierarchyChanged = true;
    }
    // Out of the list (a nested canvas is not in it) and its dirty renderers
    // dropped: enabling it again rebuilds and registers them anew.
    if (UI::CanvasRegistry* registry = CanvasRegistryOrNull())
        registry->RemoveCanvas(this);
    SendToSubtree(kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    ReleaseBatches();
    m_Data.Release();
}

void Canvas::ReleaseBatches()
{
    m_Batches.clear();
}

void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, kMinimumConsistentScaleFactor);
    RepairStoredValues();
    UI::CanvasRegistry* registry = CanvasRegistryOrNull();
    if (m_ParentCanvas != nullptr) {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
        auto listed = std::find(siblings.begin(), siblings.end(), this);
        if (listed == siblings.end() && !m_OverrideSorting) {
            siblings.push_back(this);
            m_ParentCanvas->m_Data.hierarchyChanged = true;
            if (registry != nullptr)
                registry->RemoveCanvas(this);
        } else if (listed != siblings.end() && m_OverrideSorting) {
            siblings.erase(listed);
            m_ParentCanvas->m_Data.hierarchyChanged = true;
            if (registry != nullptr)
                registry->AddCanvas(this);
        }
    }
    if (GetRenderMode() == kScreenSpaceOverlay && registry != nullptr)
        registry->SortCanvases();
}

void Canvas::RefreshCachedSortingLayerValue()
{
    TagManager* tags = GetTagManagerPtr();
    m_CachedSortingLayerValue = static_cast<int16_t>(tags != nullptr ? tags->SortingLayerIndexFromUniqueID(m_SortingLayerID) : 0);
}

// ---- Modes and root values ----

Canvas* Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

const Canvas* Canvas::GetRootCanvas() const { return const_cast<Canvas*>(this)->GetRootCanvas(); }

int Canvas::GetRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kScreenSpaceCamera && root->GetCamera() == nullptr)
        return kScreenSpaceOverlay;
    return root->m_RenderMode;
}

bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

Camera* Canvas::GetCamera() const { return m_Camera.Resolve(); }

void Canvas::SetCamera(Camera* camera) { m_Camera = PPtr<Camera>(camera); }

void Canvas::SetScaleFactor(float factor)
{
    Canvas* root = GetRootCanvas();
    if (std::isnan(factor))
        return;
    factor = std::max(factor, kMinimumSetterValue);
    if (factor == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = factor;
    root->UpdateCanvasRectTransform(true);
    root->SendToSubtree(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float pixelsPerUnit)
{
    Canvas* root = GetRootCanvas();
    pixelsPerUnit = std::max(pixelsPerUnit, kMinimumSetterValue);
    if (pixelsPerUnit == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = pixelsPerUnit;
    root->SendToSubtree(kOnRectTransformDimensionsChange);
}

float Canvas::CalculateCanvasAlpha()
{
    Transform* transform = CanvasComponentTransform(*this);
    if (m_ParentCanvas == nullptr)
        return CanvasGroup::CalculateInheritedAlpha(transform, nullptr, 1.0f);
    return CanvasGroup::CalculateInheritedAlpha(transform, CanvasComponentTransform(*m_ParentCanvas),
                                                m_ParentCanvas->CalculateCanvasAlpha());
}

AABB Canvas::GetCombinedBounds()
{
    if (m_BoundsDirty) {
        MinMaxAABB bounds;
        for (const auto& entry : m_Batches)
            if (entry.second.GetMesh() != nullptr)
                bounds = MinMaxAABB::Encapsulate(bounds, MinMaxAABB(entry.second.GetMeshBounds()));
        for (Canvas* child : m_ChildCanvases) {
            const AABB childBounds = child->GetCombinedBounds();
            bounds = MinMaxAABB::Encapsulate(bounds, MinMaxAABB(childBounds));
        }
        m_CombinedBounds = bounds;
        m_BoundsDirty = false;
    }
    const Vector3f center = (m_CombinedBounds.m_Min + m_CombinedBounds.m_Max) * 0.5f;
    const Vector3f extent = (m_CombinedBounds.m_Max - m_CombinedBounds.m_Min) * 0.5f;
    return AABB(center, extent);
}

Matrix4x4f Canvas::GetOverlayProjection()
{
    const ScreenManager& screen = ScreenManagerInstance();
    Matrix4x4f projection;
    projection.MakeOrtho(0.0f, static_cast<float>(screen.GetWidth()), 0.0f, static_cast<float>(screen.GetHeight()),
                         -1000.0f, 1000.0f);
    if (Transform* transform = CanvasComponentTransform(*this))
        projection *= transform->GetLocalToWorldMatrix();
    return projection;
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    static PPtr<Material> material;
    return DefaultCanvasMaterial(material, "UI/Default", "Default UI Material");
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    static PPtr<Material> material;
    return DefaultCanvasMaterial(material, "UI/Default Font", "Default Text Material");
}

// ---- Tree ----

void Canvas::SendToSubtree(const InternalMessageId& message)
{
    MessagePayload none = MessagePayload::None();
    if (Transform* transform = CanvasComponentTransform(*this))
        transform->SendMessageInHierarchy(message, none);
}

void Canvas::UpdateParentCanvas()
{
    Transform* transform = CanvasComponentTransform(*this);
    Canvas* found = NearestCanvasAt(transform != nullptr ? transform->GetParent() : nullptr);
    while (found != nullptr && !found->IsAddedToManager()) {
        Transform* foundTransform = CanvasComponentTransform(*found);
        found = NearestCanvasAt(foundTransform != nullptr ? foundTransform->GetParent() : nullptr);
    }
    if (found == m_ParentCanvas)
        return;

    m_BoundsDirty = true;
    SetBoundsDirtyUpward(m_ParentCanvas);
    SetBoundsDirtyUpward(found);

    UI::CanvasRegistry* registry = CanvasRegistryOrNull();
    if (m_ParentCanvas == nullptr || m_OverrideSorting) {
        if (registry != nullptr)
            registry->RemoveCanvas(this);
    } else {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_ParentCanvas->m_Data.hierarchyChanged = true;
    }
    if (found == nullptr || m_OverrideSorting) {
        if (registry != nullptr)
            registry->AddCanvas(this);
    } else {
        found->m_ChildCanvases.push_back(this);
        found->m_Data.hierarchyChanged = true;
    }
    m_ParentCanvas = found;
}

RectTransform* Canvas::GetRectTransform() const
{
    Transform* transform = CanvasComponentTransform(*this);
    return transform != nullptr && transform->GetClassID() == ClassIDs::RectTransform
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}

float Canvas::CameraUnitScale(const Camera& camera, float height) const
{
    if (height == 0.0f || std::isnan(height))
        return 1.0f;
    if (camera.GetOrthographic())
        return 2.0f * camera.GetOrthographicSize() / height;
    const double halfAngle = camera.GetFieldOfView() * 0.5 / 360.0 * 2.0 * 3.14159265358979323846;
    return static_cast<float>(2.0 * m_PlaneDistance * std::tan(halfAngle) / height);
}

void Canvas::UpdateCanvasRectTransform(bool withPosition)
{
    RectTransform* rect = GetRectTransform();
    if (rect != nullptr && m_ParentCanvas == nullptr &&
        (m_RenderMode == kScreenSpaceOverlay || m_RenderMode == kScreenSpaceCamera))
        DriveRootRectTransform(*rect, withPosition);
    for (Canvas* child : m_ChildCanvases)
        child->UpdateCanvasRectTransform(true);
}

void Canvas::DriveRootRectTransform(RectTransform& rect, bool withPosition)
{
    rect.SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect.SetAnchorMax(Vector2f(0.0f, 0.0f));
    rect.SetPivot(Vector2f(0.5f, 0.5f));

    const bool overlay = GetRenderMode() == kScreenSpaceOverlay;
    float width = 0.0f;
    float height = 0.0f;
    float scale = m_ScaleFactor;
    if (overlay) {
        if (const ScreenManager* screen = FindScreenManager()) {
            width = static_cast<float>(screen->GetWidth());
            height = static_cast<float>(screen->GetHeight());
        }
    } else {
        const Camera* camera = GetCamera();
        const Rectf pixels = camera->ComputePixelRect();
        width = pixels.width;
        height = pixels.height;
        scale = CameraUnitScale(*camera, height) * m_ScaleFactor;
    }

    const Vector2f size(width / m_ScaleFactor, height / m_ScaleFactor);
    if (!(rect.GetSizeDelta() == size))
        rect.SetSizeDelta(size);

    uint32_t bits = 0;
    const Vector3f& localScale = rect.GetLocalScale();
    if (localScale.x != scale || localScale.y != scale || localScale.z != scale) {
        rect.SetLocalScaleIfChanged(Vector3f(scale, scale, scale));
        bits |= kScaleChanged;
    }
    if (overlay) {
        rect.SetAnchoredPosition(Vector2f(width * 0.5f, height * 0.5f));
        if (!(rect.GetRotation() == Quaternionf())) {
            rect.SetRotationWithoutNotification(Quaternionf());
            bits |= kRotationChanged;
        }
    } else if (withPosition) {
        bits |= PlaceInFrontOfCamera();
    }
    if (bits != 0)
        rect.PropagateChangeMask(bits);
}

uint32_t Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera)
        return 0;
    Camera* camera = GetCamera();
    Transform* transform = CanvasComponentTransform(*this);
    Transform* cameraTransform = camera != nullptr ? CanvasComponentTransform(*camera) : nullptr;
    if (transform == nullptr || cameraTransform == nullptr || cameraTransform->IsChildOf(transform))
        return 0;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    uint32_t bits = 0;
    if (!(transform->GetPosition() == target)) {
        transform->SetPositionWithoutNotification(target);
        bits |= kPositionChanged;
    }
    if (!(transform->GetRotation() == cameraRotation)) {
        transform->SetRotationWithoutNotification(cameraRotation);
        bits |= kRotationChanged;
    }
    return bits;
}

void Canvas::OnTransformChanged(uint32_t mask)
{
    if (!IsAddedToManager())
        return;
    if ((mask & kParentChanged) != 0)
        UpdateParentCanvas();
    if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->m_Data.hierarchyChanged = true;
    MarkRenderersForRecheck();
    if (Transform* transform = CanvasComponentTransform(*this))
        m_Data.worldToLocal = transform->GetWorldToLocalMatrix();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (IsAddedToManager())
        UpdateParentCanvas();
}

namespace {

void MarkRecheckBelow(Transform& transform, const Canvas* canvas)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return;
    auto* other = static_cast<Canvas*>(go->QueryComponentExact(ClassIDs::Canvas));
    if (other != nullptr && other != canvas)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (go->GetComponentClassIDAtIndex(i) == ClassIDs::CanvasRenderer)
            if (auto* renderer = static_cast<CanvasRenderer*>(go->GetComponentAtIndex(i)))
                renderer->SetRecheckCanvas();
    for (int i = 0; i < transform.GetChildCount(); ++i)
        if (Transform* child = transform.ChildAt(i); child != nullptr && child->GetParent() == &transform)
            MarkRecheckBelow(*child, canvas);
}

}  // namespace

void Canvas::MarkRenderersForRecheck()
{
    if (Transform* transform = CanvasComponentTransform(*this))
        MarkRecheckBelow(*transform, this);
}

bool Canvas::ChildCanvasLess(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kScreenSpaceOverlay && a->m_CachedSortingLayerValue != b->m_CachedSortingLayerValue)
        return a->m_CachedSortingLayerValue < b->m_CachedSortingLayerValue;
    if (a->m_SortingOrder != b->m_SortingOrder)
        return a->m_SortingOrder < b->m_SortingOrder;
    const float indexA = a->m_HierarchyOrderIndex;
    const float indexB = b->m_HierarchyOrderIndex;
    if ((indexA == -1.0f) != (indexB == -1.0f))
        return indexB == -1.0f;
    return indexA < indexB;
}

void DeclareCanvasClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Canvas, ClassIDs::Behaviour, "Canvas", sizeof(Canvas), &ProduceObject<Canvas>,
                           false, ComponentCallbackTraitsOf<Canvas>());
}

void InitializeCanvasClass()
{
    RegisterMessageHandler(ClassIDs::Canvas, kOnTransformChanged, &HandleCanvasTransformChanged, kPayloadInt);
    RegisterMessageHandler(ClassIDs::Canvas, kOnCanvasHierarchyChanged, &HandleCanvasHierarchyChanged, kPayloadNone);
    UI::CreateCanvasRegistry();
    UI::CanvasRegistry::InstallPlayerLoopHooks();
}

void CleanupCanvasClass() { UI::DestroyCanvasRegistry(); }
