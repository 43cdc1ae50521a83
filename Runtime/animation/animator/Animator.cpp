#include "Runtime/animation/animator/Animator.h"

#include <algorithm>
#include <string_view>

#include <zlib.h>

#include "Runtime/animation/animator/AnimatorEvaluation.h"
#include "Runtime/animation/animator/AnimatorManager.h"
#include "Runtime/animation/animator/GaitworkAnimation.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/AnimatorBindingCache.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/controller/RuntimeAnimatorController.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scene/TransformTypes.h"

// Named for the unity build, which compiles this file with its neighbours.
namespace animator_component {

// Fields the animation system never animates.
constexpr int32_t kMetaNotAnimatable = 0x800000;

// The binding kind of a renderer's material property.
constexpr int32_t kRendererMaterialBindingKind = 22;

GameObject* ActiveGameObject(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() ? gameObject : nullptr;
}

// The transform and every transform below it, parents before their
// children, children in order.
void CollectHierarchy(Transform& transform, LabeledArray<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildCount(); ++i)
        if (Transform* child = transform.ChildAt(i))
            CollectHierarchy(*child, out);
}

uint32_t NameHash(uint32_t state, std::string_view text)
{
    return static_cast<uint32_t>(crc32(state, reinterpret_cast<const Bytef*>(text.data()),
                                       static_cast<uInt>(text.size())));
}

const char* TransformName(const Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

// The path hash of a child below a path: no "/" before the first name.
uint32_t ChildPathHash(uint32_t parentHash, bool parentIsRoot, const Transform& child)
{
    const uint32_t state = parentIsRoot ? parentHash : NameHash(parentHash, "/");
    return NameHash(state, TransformName(child));
}

// Skeleton nodes matched by path below the transform standing for node
// `parent`: each match counts 1 plus its own matches.
int MatchSkeletonBelow(const gaitwork::Skeleton& skeleton, uint32_t parent, const Transform& transform,
                       uint32_t pathHash, bool isRoot)
{
    int matched = 0;
    int matchedHere = 0;
    const int childCount = transform.GetChildCount();
    for (uint32_t node = parent + 1; node < skeleton.m_Count && childCount > 0; ++node) {
        if (skeleton.m_Node[node].m_ParentId != static_cast<int32_t>(parent))
            continue;
        for (int k = 0; k < childCount; ++k) {
            Transform* child = transform.ChildAt((matchedHere + k) % childCount);
            if (child == nullptr)
                continue;
            const uint32_t childHash = ChildPathHash(pathHash, isRoot, *child);
            if (childHash == skeleton.m_ID[node]) {
                ++matchedHere;
                matched += 1 + MatchSkeletonBelow(skeleton, node, *child, childHash, false);
                break;
            }
        }
    }
    return matched;
}

// Pairs (direct child, skeleton name hash) whose hashes agree.
int MatchSkeletonNames(const gaitwork::AvatarConstant& avatar, const Transform& transform)
{
    int matched = 0;
    for (int i = 0; i < transform.GetChildCount(); ++i) {
        const Transform* child = transform.ChildAt(i);
        if (child == nullptr)
            continue;
        const uint32_t hash = NameHash(0, TransformName(*child));
        for (uint32_t n = 0; n < avatar.m_SkeletonNameIDCount; ++n)
            matched += avatar.m_SkeletonNameIDArray[n] == hash ? 1 : 0;
    }
    return matched;
}

void HandleTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(payload.value.intValue);
}

void HandleModified(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<Animator*>(receiver)->Unbind();
}

void HandleDidAddComponent(Object* receiver, int32_t, MessagePayload& payload)
{
    Object* added = payload.value.object;
    if (added != nullptr && Object::IsDerivedFrom(added->GetClassID(), ClassIDs::Renderer))
        static_cast<Animator*>(receiver)->SetupCulling();
}

// The animation module, registered while the class is initialised.
GaitworkAnimation* g_AnimationModule = nullptr;

}  // namespace animator_component

using namespace animator_component;

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      playback(label),
      renderers(LabelAllocator<Renderer*>(MemoryLabel::DynamicArray)),
      materialBoundRenderers(LabelAllocator<Renderer*>(MemoryLabel::DynamicArray)),
      avatarLink(this),
      controllerLink(this)
{
}

Animator::~Animator()
{
    // A component destroyed without a deactivation first would leave its
    // block (and the watchers of its bindings) behind.
    if (bound.memory != nullptr)
        Unbind();
    DetachRenderers();
    controllerLink.Detach();
    avatarLink.Detach();
    materialBoundRenderers.clear();
    materialBoundRenderers.shrink_to_fit();
    renderers.shrink_to_fit();
}

ClassID Animator::GetClassID() const
{
    return ClassIDs::Animator;
}

void Animator::Reset()
{
    Behaviour::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = true;
    m_HasTransformHierarchy = true;
}

// ---- Serialization ----

template <class TransferT>
void Animator::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaNotAnimatable);
    transfer.AlignTo4();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
}

void Animator::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Animator::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Animator::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
}

void Animator::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kClassVersion);
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Life cycle ----

void Animator::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    const bool inMatchingList = m_UpdateMode == kUpdatePhysics ? fixedManagerIndex != -1 : managerIndex != -1;
    if (!inMatchingList)
        RemoveFromManager();
    Bind();
    SetupCulling();
    SyncManagerMembership();
}

void Animator::Deactivate(int32_t mode)
{
    Behaviour::Deactivate(mode);
    ReleaseMaterialBoundRenderers();
    Unbind();
    DetachRenderers();
}

void Animator::AddToManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
    managerIndex = -1;
    fixedManagerIndex = -1;
}

void Animator::SyncManagerMembership()
{
    const bool belongs = m_Controller.GetInstanceID() != 0 && IsAddedToManager();
    const bool inList = managerIndex != -1 || fixedManagerIndex != -1;
    if (inList && !belongs)
        RemoveFromManager();
    else if (belongs && !inList)
        AddToManager();
}

// ---- Binding ----

bool Animator::IsBound() const
{
    return bound.memory != nullptr && !bound.memory->m_ControllerMemory.IsNull();
}

bool Animator::EnsureBound()
{
    if (!IsBound())
        Bind();
    return IsBound();
}

void Animator::Bind()
{
    if (ActiveGameObject(*this) == nullptr)
        return;
    Unbind();
    if (Avatar* avatar = GetAvatar()) {
        bound.avatarConstant = avatar->GetAvatarConstant();
        avatar->GetUsers().AddUser(avatarLink);
    }
    if (!BindAvatarPart()) {
        Unbind();
        return;
    }
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (controller == nullptr)
        return;
    controller->GetUsers().AddUser(controllerLink);
    if (!BindControllerPart(*controller))
        return;
    CollectMaterialBoundRenderers();
}

bool Animator::BindAvatarPart()
{
    if (bound.avatarConstant == nullptr) {
        bound.avatarConstant =
            gaitwork::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, gaitwork::xform{}, allocator);
        if (bound.avatarConstant == nullptr)
            return false;
        bound.ownsDefaultAvatar = 1;
    }
    const gaitwork::AvatarConstant& avatar = *bound.avatarConstant;
    bound.memoryBlobSize = 0;
    bound.memory = gaitwork::CreateAvatarMemory(allocator);
    bound.avatarInput = gaitwork::CreateAvatarInput(allocator);
    bound.workspace = gaitwork::CreateAvatarWorkspace(avatar, allocator);
    // The output's skeleton pose serves optimized and humanoid animators.
    const bool skipSkeletonPose = m_HasTransformHierarchy && !gaitwork::AvatarIsHuman(avatar);
    bound.avatarOutput = gaitwork::CreateAvatarOutput(avatar, skipSkeletonPose, allocator);
    if (bound.memory == nullptr || bound.avatarInput == nullptr || bound.workspace == nullptr ||
        bound.avatarOutput == nullptr)
        return false;
    if (Transform* root = FindAvatarRoot()) {
        bound.transformBinding = m_HasTransformHierarchy
                                     ? CreateSkeletonTransformBinding(*root, bound.avatarConstant, allocator)
                                     : CreateExposedTransformBinding(*root, bound.avatarConstant, allocator);
        if (bound.transformBinding == nullptr)
            return false;
    }
    CopyTransformToAvatarX(kPositionChanged | kRotationChanged | kScaleChanged);
    return true;
}

bool Animator::BindControllerPart(RuntimeAnimatorController& controller)
{
    gaitwork::ControllerConstant* constant = controller.GetControllerConstant();
    AnimationSetBindings* bindings = controller.GetAnimationSetBindings();
    if (constant == nullptr || bindings == nullptr || bindings->m_AnimationSet == nullptr ||
        bindings->m_AnimationSet->m_BindingValues == nullptr)
        return false;
    const AnimationSet& set = *bindings->m_AnimationSet;
    const gaitwork::ValueArrayConstant& values = *set.m_BindingValues;
    const gaitwork::AvatarConstant& avatar = *bound.avatarConstant;
    bound.controllerConstant = constant;
    bound.animationSetBindings = bindings;
    Transform* root = FindAvatarRoot();
    if (root == nullptr) {
        Unbind();
        return false;
    }
    const bool allowConstants = m_AllowConstantClipSamplingOptimization;
    bound.genericBindings =
        m_HasTransformHierarchy
            ? CreateGenericBindingCache(GetAnimationBindingRegistry(), *bindings, *root, &avatar, constant,
                                        allowConstants, allocator)
            : CreateOptimizedGenericBindingCache(GetAnimationBindingRegistry(), *bindings, *root, &avatar, constant,
                                                 allowConstants, allocator);
    if (bound.genericBindings == nullptr) {
        Unbind();
        return false;
    }
    gaitwork::ControllerMemory* controllerMemory =
        gaitwork::CreateControllerMemory(*constant, avatar, values, allocator);
    // Clips sized by their used curves only when no constant curve is left
    // for them to sample.
    bound.animationSetMemory =
        CreateAnimationSetMemory(set, bound.genericBindings->m_AllConstantsDropped != 0, allocator);
    bound.workspace->m_ControllerWorkspace =
        gaitwork::CreateControllerWorkspace(*constant, avatar, set.m_ClipCount, values, allocator);
    bound.avatarOutput->m_Values = gaitwork::CreateValueArray(values, allocator);
    const bool requests = gaitwork::memory::AllocateArray(bound.avatarInput->m_GotoStateInfos, constant->m_LayerCount,
                                                          gaitwork::GotoStateInfo{}, alignof(gaitwork::GotoStateInfo),
                                                          allocator);
    if (controllerMemory == nullptr || bound.animationSetMemory == nullptr ||
        bound.workspace->m_ControllerWorkspace.IsNull() || bound.avatarOutput->m_Values.IsNull() || !requests) {
        gaitwork::DestroyControllerMemory(controllerMemory, allocator);
        Unbind();
        return false;
    }
    // Linked last: the animator counts as bound from here on.
    bound.memory->m_ControllerMemory = controllerMemory;
    return true;
}

void Animator::Unbind()
{
    Object::FireEvent(this, kObjectEventAnimatorChanged);
    FreeBoundBlock();
    controllerLink.Detach();
    avatarLink.Detach();
}

void Animator::FreeBoundBlock()
{
    DestroyAnimatorEvaluationData(bound.evaluation, allocator);
    DestroyAnimationSetMemory(bound.animationSetMemory, allocator);
    DestroyGenericBindingCache(bound.genericBindings, allocator);
    DestroySkeletonTransformBinding(bound.transformBinding, allocator);
    if (bound.workspace != nullptr) {
        gaitwork::DestroyControllerWorkspace(bound.workspace->m_ControllerWorkspace.Get(), allocator);
        bound.workspace->m_ControllerWorkspace = nullptr;
    }
    if (bound.avatarOutput != nullptr) {
        gaitwork::DestroyValueArray(bound.avatarOutput->m_Values.Get(), allocator);
        bound.avatarOutput->m_Values = nullptr;
    }
    gaitwork::DestroyAvatarOutput(bound.avatarOutput, allocator);
    if (bound.avatarInput != nullptr) {
        gaitwork::memory::DeallocateArray(bound.avatarInput->m_GotoStateInfos, allocator);
        bound.avatarInput->m_GotoStateInfos = nullptr;
    }
    gaitwork::DestroyAvatarInput(bound.avatarInput, allocator);
    if (bound.memory != nullptr) {
        if (bound.memoryBlobSize != 0) {
            allocator.Deallocate(bound.memory);
        } else {
            gaitwork::DestroyControllerMemory(bound.memory->m_ControllerMemory.Get(), allocator);
            gaitwork::DestroyAvatarMemory(bound.memory, allocator);
        }
    }
    gaitwork::DestroyAvatarWorkspace(bound.workspace, allocator);
    if (bound.ownsDefaultAvatar != 0)
        gaitwork::DestroyAvatarConstant(bound.avatarConstant, allocator);
    bound = AnimatorBoundBlock{};
}

void Animator::CollectMaterialBoundRenderers()
{
    materialBoundRenderers.clear();
    const GenericBindingCache* cache = bound.genericBindings;
    if (cache == nullptr)
        return;
    Object* previous = nullptr;
    for (uint64_t i = 0; i < cache->m_FloatCount; ++i) {
        const BoundProperty& entry = cache->m_Floats[i];
        if (entry.kind != kRendererMaterialBindingKind || entry.targetObject == previous)
            continue;
        previous = entry.targetObject;
        if (previous != nullptr)
            materialBoundRenderers.push_back(static_cast<Renderer*>(previous));
    }
}

void Animator::ReleaseMaterialBoundRenderers()
{
    for (Renderer* renderer : materialBoundRenderers)
        renderer->ClearPropertyBlock();
    materialBoundRenderers.clear();
}

void Animator::CopyTransformToAvatarX(int32_t mask)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr || bound.memory == nullptr)
        return;
    gaitwork::xform& x = bound.memory->m_AvatarX;
    if ((mask & kPositionChanged) != 0) {
        const Vector3f p = transform->GetPosition();
        x.t = gaitwork::float4(p.x, p.y, p.z, 0.0f);
    }
    if ((mask & kRotationChanged) != 0) {
        const Quaternionf q = transform->GetRotation();
        x.q = gaitwork::float4(q.x, q.y, q.z, q.w);
    }
    if ((mask & kScaleChanged) != 0) {
        const Vector3f s = transform->GetLossyScale();
        x.s = gaitwork::float4(s.x, s.y, s.z, 1.0f);
    }
}

void Animator::OnTransformChanged(int32_t mask)
{
    if (IsBound())
        CopyTransformToAvatarX(mask);
}

// ---- Avatar root ----

Transform* Animator::FindAvatarRoot()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* own = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const gaitwork::AvatarConstant* avatar = bound.avatarConstant;
    const gaitwork::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (own == nullptr || skeleton == nullptr || skeleton->m_Count == 0)
        return own;
    LabeledArray<Transform*> candidates{LabelAllocator<Transform*>(MemoryLabel::TempAlloc)};
    candidates.reserve(2 * static_cast<size_t>(skeleton->m_Count));
    CollectHierarchy(*own, candidates);
    Transform* best = nullptr;
    int bestScore = 0;
    const int count = static_cast<int>(candidates.size());
    for (int i = 0; i < count; ++i) {
        const int score = m_HasTransformHierarchy ? MatchSkeletonBelow(*skeleton, 0, *candidates[i], 0, true)
                                                       : MatchSkeletonNames(*avatar, *candidates[i]);
        if (score > bestScore) {
            bestScore = score;
            best = candidates[i];
        }
        if (bestScore >= count - i - 1)
            break;
    }
    return bestScore > 0 && best != nullptr ? best : own;
}

// ---- Culling ----

void Animator::SetupCulling()
{
    GameObject* gameObject = ActiveGameObject(*this);
    if (gameObject == nullptr)
        return;
    DetachRenderers();
    if (m_CullingMode != kCullBasedOnRenderers) {
        visible = 1;
        return;
    }
    if (Transform* own = gameObject->GetTransform()) {
        LabeledArray<Transform*> hierarchy{LabelAllocator<Transform*>(MemoryLabel::TempAlloc)};
        CollectHierarchy(*own, hierarchy);
        for (Transform* transform : hierarchy) {
            GameObject* owner = transform->GetGameObjectPtr();
            auto* renderer = owner != nullptr ? static_cast<Renderer*>(owner->QueryComponentDerived(ClassIDs::Renderer))
                                              : nullptr;
            if (renderer == nullptr)
                continue;
            renderers.push_back(renderer);
            Object::AttachEventCallback(renderer, &Animator::RendererEventCallback, this);
        }
    }
    if (renderers.empty())
        visible = 0;
}

void Animator::DetachRenderers()
{
    for (Renderer* renderer : renderers)
        Object::DetachEventCallback(renderer, &Animator::RendererEventCallback, this);
    renderers.clear();
}

bool Animator::AnyWatchedRendererVisible() const
{
    return std::any_of(renderers.begin(), renderers.end(), [](const Renderer* r) { return r->IsVisible(); });
}

void Animator::RendererEventCallback(void* userData, Object* sender, int32_t kind)
{
    static_cast<Animator*>(userData)->OnRendererEvent(*static_cast<Renderer*>(sender), kind);
}

void Animator::OnRendererEvent(Renderer& renderer, int32_t kind)
{
    switch (kind) {
    case kObjectEventBecameVisible:
        SetVisible(true);
        break;
    case kObjectEventBecameInvisible:
        SetVisible(AnyWatchedRendererVisible());
        break;
    case kObjectEventDestroyed: {
        auto it = std::find(renderers.begin(), renderers.end(), &renderer);
        if (it != renderers.end()) {
            *it = renderers.back();
            renderers.pop_back();
        }
        SetVisible(AnyWatchedRendererVisible());
        break;
    }
    default:
        break;
    }
}

void Animator::SetVisible(bool value)
{
    const bool turnsVisible = value && visible == 0;
    visible = value ? 1 : 0;
    if (turnsVisible)
        CatchUpNewlyVisible(*this);
}

// ---- Accessors ----

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Resolve();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Resolve();
}

void Animator::SetAvatar(Avatar* avatar)
{
    const InstanceID id = avatar != nullptr ? avatar->GetInstanceID() : 0;
    if (id == m_Avatar.GetInstanceID())
        return;
    m_Avatar.SetInstanceID(id);
    Unbind();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const InstanceID id = controller != nullptr ? controller->GetInstanceID() : 0;
    if (id == m_Controller.GetInstanceID())
        return;
    m_Controller.SetInstanceID(id);
    Unbind();
}

const gaitwork::AvatarConstant* Animator::GetAvatarConstant()
{
    if (bound.memory == nullptr)
        Bind();
    return bound.avatarConstant;
}

const gaitwork::SkeletonPose* Animator::GetGlobalSkeletonPose() const
{
    if (bound.avatarConstant == nullptr || bound.memory == nullptr || !bound.memory->m_SkeletonPoseOutputReady ||
        bound.avatarOutput == nullptr)
        return nullptr;
    return bound.avatarOutput->m_SkeletonPose.Get();
}

// ---- Class registration ----

void DeclareAnimatorClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Animator, ClassIDs::Behaviour, "Animator", sizeof(Animator),
                           &ProduceObject<Animator>, false, ComponentCallbackTraitsOf<Animator>());
}

void InitializeAnimatorClass()
{
    RegisterMessageHandler(ClassIDs::Animator, kOnTransformChanged, &HandleTransformChanged, kPayloadInt);
    RegisterMessageHandler(ClassIDs::Animator, kOnDidModifyAnimatorController, &HandleModified, kPayloadNone);
    RegisterMessageHandler(ClassIDs::Animator, kOnDidModifyMotion, &HandleModified, kPayloadNone);
    RegisterMessageHandler(ClassIDs::Animator, kOnDidModifyAvatar, &HandleModified, kPayloadNone);
    RegisterMessageHandler(ClassIDs::Animator, kOnDidAddComponent, &HandleDidAddComponent, ClassIDs::Component);
    StartAnimatorModule();
    if (g_AnimationModule == nullptr)
        g_AnimationModule = new GaitworkAnimation();
    SetAnimationInterface(g_AnimationModule);
}

void CleanupAnimatorClass()
{
    CleanupAnimatorModule();
    if (AnimationInterface() == g_AnimationModule)
        SetAnimationInterface(nullptr);
    delete g_AnimationModule;
    g_AnimationModule = nullptr;
}
