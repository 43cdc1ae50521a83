#pragma once

#include <cstdint>

#include "Runtime/animation/animator/AvatarPlayback.h"
#include "Runtime/animation/evaluation/GaitworkAllocator.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/UserListNode.h"

class Avatar;
class JobScheduler;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
struct AnimationSetMemory;
struct AnimatorEvaluationData;
struct GenericBindingCache;
struct SkeletonTransformBinding;
namespace gaitwork {
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct ControllerConstant;
struct SkeletonPose;
} // namespace gaitwork

// Everything an animator evaluates with, built by Animator::Bind from the
// animator's allocator and thrown away by Animator::Unbind. The animator is
// bound while `memory` exists and holds a controller memory; then every
// pointer here is valid.
struct AnimatorBoundBlock {
    gaitwork::AvatarConstant* avatarConstant = nullptr;  // the avatar's, or a default one made here
    gaitwork::AvatarInput* avatarInput = nullptr;
    gaitwork::AvatarOutput* avatarOutput = nullptr;
    gaitwork::AvatarMemory* memory = nullptr;
    gaitwork::AvatarWorkspace* workspace = nullptr;  // holds the controller workspace
    const gaitwork::ControllerConstant* controllerConstant = nullptr;
    AnimationSetMemory* animationSetMemory = nullptr;
    GenericBindingCache* genericBindings = nullptr;
    SkeletonTransformBinding* transformBinding = nullptr;
    AnimationSetBindings* animationSetBindings = nullptr;
    AnimatorEvaluationData* evaluation = nullptr;  // what the evaluation passes read, made on their first bound pass
    uint32_t memoryBlobSize = 0;   // size of `memory` when it is one contiguous block
    uint8_t ownsDefaultAvatar = 0;  // avatarConstant was made here and is freed here
    // Set by the write-back pass: the write-back job may flush the pending
    // transform changes it wrote, the hierarchy being this animator's alone.
    uint8_t mayFlushInJob = 0;
    // Set by the write-back job when it flushed them (nothing was to be sent).
    uint8_t flushedInJob = 0;
    // Set by the state-machine pass when the root motion may be applied in a
    // job (it would send nothing); cleared by the job when it could not be.
    uint8_t rootMotionInJob = 0;
};

// A request to bring the avatar root to a target while a state plays.
struct AnimatorTargetMatch {
    float startNormalizedTime = -1.0f;  // pending while 0 or more
    uint32_t stateHash = 0;
    Vector3f targetPosition{0.0f, 0.0f, 0.0f};
    Quaternionf targetRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f positionWeightMask{1.0f, 1.0f, 1.0f};
    float rotationWeight = 0.0f;
    uint8_t suspended = 0;
};

// What a script reads of a layer's current or next state.
struct AnimatorStateInfo {
    int32_t stateNameHash;  // the state's name id
    int32_t statePathHash;  // its path id
    float stateTime;        // the state's previous time in the state machine memory
    float stateDuration;
    int32_t tagHash;
    int32_t loops;          // 0 or 1
};

// The component that animates its game object and the transforms below it
// from a controller asset and an optional avatar (ClassID 95, base
// Behaviour). It holds the references and a few settings; what the
// evaluation needs is built lazily into the bound block and dropped whenever
// one of its inputs changes ("OnDidModifyAnimatorController",
// "OnDidModifyMotion", "OnDidModifyAvatar"); the next pass binds again.
//
// Serialized ("Animator" version 3) after the behaviour's fields:
// "m_Avatar", "m_Controller", "m_CullingMode", "m_UpdateMode",
// "m_ApplyRootMotion" (aligned to 4 after it), "m_HasTransformHierarchy",
// "m_AllowConstantClipSamplingOptimization".
//
// Unbinding fires object event kind 3 on the animator's own event list:
// listeners (skinned mesh renderers) drop what they cached from it.
// Main thread; the evaluation jobs only read and write the bound block.
class Animator final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Animator";
    static constexpr int32_t kClassVersion = 3;
    enum CullingMode : int32_t { kCullAlwaysAnimate = 0, kCullBasedOnRenderers = 1 };
    enum UpdateMode : int32_t { kUpdateNormal = 0, kUpdatePhysics = 1, kUpdateUnscaledTime = 2 };
    enum RecorderMode : int32_t { kRecorderOff = 0, kRecorderPlayback = 1, kRecorderRecord = 2 };

    Animator(MemoryLabel label, ObjectCreationMode mode);
    // Unbinds when still bound (no deactivation came first), unlinks from the
    // controller's and the avatar's users and frees the renderer arrays.
    ~Animator() override;

    // ---- Object, Component and Behaviour operations ----

    ClassID GetClassID() const override;
    // The behaviour's awakening; out of a list that does not match
    // m_UpdateMode; then Bind, SetupCulling and SyncManagerMembership.
    void OnAwake(int32_t mode) override;
    // Culling mode 0, update mode 0, root motion applied, transform hierarchy.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    // The behaviour's references, then "m_Avatar", then "m_Controller".
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Leaves the manager, drops the animated material blocks, unbinds and
    // stops watching the renderers.
    void Deactivate(int32_t mode) override;
    // The manager's list that m_UpdateMode names.
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Binding ----

    // Builds the bound block: the avatar part, then the controller part when
    // a controller with bindings resolves. Nothing without an active game
    // object.
    void Bind();
    // Fires event kind 3, frees the bound block and leaves the avatar's and
    // the controller's users.
    void Unbind();
    // Binds when the memory or its controller memory is missing; whether the
    // animator is bound now.
    bool EnsureBound();
    bool IsBound() const;
    // The transform the avatar's skeleton matches best: the own transform or
    // one below it.
    Transform* FindAvatarRoot();

    // ---- Parameters, states and layers (AnimatorParameters.cpp) ----
    // Requests are written into the bound memory and the evaluation input;
    // the next state-machine pass takes them. Nothing happens unbound.

    // What the parameter setters answer.
    enum ParameterResult : int32_t {
        kParameterSet = 0,
        kParameterTypeMismatch = 1,  // neither a bool nor a trigger
        kParameterMissing = 2,
        kParameterUnbound = 3,
        kParameterCurveDriven = 4,
        kParameterInPlayback = 5,
    };
    // The CRC-32 of the name's bytes; 0 for null and "".
    static int32_t StringToHash(const char* name);
    // Bool and trigger parameters alike; a rejected set changes nothing.
    int32_t SetBool(int32_t id, bool value);
    int32_t SetTrigger(int32_t id) { return SetBool(id, true); }
    int32_t ResetTrigger(int32_t id) { return SetBool(id, false); }
    // Codes 1, 2 and 4 as warnings naming the parameter (the animator as
    // context); the others say nothing.
    void ReportParameterError(int32_t code, const char* name) const;
    // False unbound (silently) and for a layer out of range ("Invalid Layer Index").
    bool ValidateLayerIndex(int32_t layer) const;
    // Layer -1 picks the layer that has the state (layer 0 for hash 0). A
    // normalized time of -infinity keeps the layer's current state when it
    // is the one asked for, and starts another at 0.
    void GotoState(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                   float transitionTime);
    // The layer's current state, or its next one while in transition.
    bool GetAnimatorStateInfo(int32_t layer, bool current, AnimatorStateInfo& info) const;
    // The first layer (neither synchronised nor without state machine) with
    // a state of that path or name id, and the state's index there.
    bool FindStateInAnyLayer(int32_t stateHash, int32_t& layer, int32_t& stateIndex) const;

    // ---- Evaluation (AnimatorEvaluation.cpp) ----

    // One time step of the animators, in list order: the state-machine pass
    // when asked, then the write-back pass when asked. An animator steps by
    // unscaledDeltaTime in update mode 2, by deltaTime otherwise. The jobs
    // run on the scheduler given, the process-wide one when null (inline
    // when there is none). Main thread.
    static void UpdateAnimators(Animator* const* animators, int count, bool doStateMachine, bool doWriteBack,
                                float deltaTime, float unscaledDeltaTime, JobScheduler* scheduler = nullptr);
    // Both passes for this animator alone, unscaled delta 0; it binds on demand.
    using Behaviour::Update;
    void Update(float deltaTime);

    // ---- Culling and visibility ----

    // Watches the first renderer of every game object of the hierarchy in
    // culling mode 1; visible in any other mode.
    void SetupCulling();
    // Turning visible in a manager list evaluates at once (both passes when
    // it is a first evaluation), so that the first visible frame is current.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible != 0; }
    // Kind 0 visible, 1 invisible, 2 destroyed; other kinds are ignored.
    void OnRendererEvent(Renderer& renderer, int32_t kind);
    // Copies the changed parts of the transform into the memory's "m_AvatarX"
    // (bit 1 position, 2 rotation, 8 scale), while bound.
    void OnTransformChanged(int32_t mask);
    // In the manager exactly when m_Controller is set and the behaviour is
    // added to its managers.
    void SyncManagerMembership();

    // ---- Accessors ----

    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    InstanceID GetControllerInstanceID() const { return m_Controller.GetInstanceID(); }
    Avatar* GetAvatar() const;
    // Binds first when the memory is missing.
    const gaitwork::AvatarConstant* GetAvatarConstant();
    // The global skeleton pose of the output while it is current; null otherwise.
    const gaitwork::SkeletonPose* GetGlobalSkeletonPose() const;
    AnimatorBoundBlock& GetBound() { return bound; }
    const AnimatorBoundBlock& GetBound() const { return bound; }
    gaitwork::memory::GaitworkAllocator& GetAllocator() { return allocator; }

    // A different reference unbinds: the next use binds the new one. A
    // controller set or cleared also joins or leaves the manager.
    void SetAvatar(Avatar* avatar);
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool HasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    const LabeledArray<Renderer*>& GetRenderers() const { return renderers; }
    const LabeledArray<Renderer*>& GetMaterialBoundRenderers() const { return materialBoundRenderers; }

    // The manager's bookkeeping (position in its normal and physics lists, -1 none).
    int32_t managerIndex = -1;
    int32_t fixedManagerIndex = -1;
    uint8_t visible = 0;

    // ---- Evaluation state (read and written by the evaluation passes) ----

    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};  // world-space root displacement of the last pass
    AnimatorTargetMatch targetMatch;
    float speed = 1.0f;
    uint8_t fireEvents = 1;
    AvatarPlayback playback;  // the frame recorder
    int32_t recorderMode = kRecorderOff;
    float playbackDeltaTime = 0.0f;
    float playbackTime = 0.0f;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Steps 4 of binding: the default constant when there is none, memory,
    // input, workspace, output, the transform binding and "m_AvatarX".
    bool BindAvatarPart();
    // The controller part; false when the controller has no bindings.
    bool BindControllerPart(RuntimeAnimatorController& controller);
    void CollectMaterialBoundRenderers();
    void ReleaseMaterialBoundRenderers();
    void FreeBoundBlock();
    void DetachRenderers();
    bool AnyWatchedRendererVisible() const;
    // The game object's transform into "m_AvatarX" by the change mask.
    void CopyTransformToAvatarX(int32_t mask);
    static void RendererEventCallback(void* userData, Object* sender, int32_t kind);

    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    gaitwork::memory::GaitworkAllocator allocator{MemoryLabel::Animation};
    AnimatorBoundBlock bound;
    bool m_ApplyRootMotion = true;
    LabeledArray<Renderer*> renderers;
    LabeledArray<Renderer*> materialBoundRenderers;
    UserListNode avatarLink;
    UserListNode controllerLink;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;
};

// Register callback: ("Animator", 95, base Behaviour, with factory).
void DeclareAnimatorClass();
// Initialise callback: the message handlers of ClassID 95 and the
// animation module (GaitworkAnimation) registered.
void InitializeAnimatorClass();
// Clean-up callback: the animation module unregistered and destroyed.
void CleanupAnimatorClass();
