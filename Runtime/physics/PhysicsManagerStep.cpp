// The per-frame side of the physics manager: the fixed step with its pose
// write-back, interpolation, the zero-length step and the pose reset.

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

// Message mask bit of an "OnDidVelocityChange" receiver.
constexpr uint32_t kVelocityReceiverBit = 0x20;
// Angular speeds at or below this extrapolate no rotation.
constexpr float kMinimumAngularSpeed = 1e-5f;

const TimeManager* TimeManagerIfLoaded() { return static_cast<const TimeManager*>(ManagerFromSlot(kTimeManagerSlot)); }

Transform* BodyTransform(const Rigidbody& body)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// The body's actor when it is awake, else null.
NxActor* AwakeBodyActor(const Rigidbody& body)
{
    NxActor* actor = body.GetActor();
    return actor != nullptr && !actor->isSleeping() ? actor : nullptr;
}

void SimulateAndFetch(NxScene& scene, float step)
{
    scene.simulate(step);
    scene.flushStream();
    scene.fetchResults(NxRigidBodyFinished, true);
}

// The write-back reaches from each body to its actor, the actor's Bullet
// body, its game object and transform, all apart in memory: a body a few
// slots ahead is asked for, then what it points to once it has arrived.
void PrefetchAhead(const RigidbodyList& list, size_t slot)
{
    const size_t count = list.SlotCount();
    if (slot + 4 < count)
        __builtin_prefetch(list.BodyAt(slot + 4));
    if (slot + 2 < count)
        if (const Rigidbody* body = list.BodyAt(slot + 2)) {
            __builtin_prefetch(body->GetActor());
            __builtin_prefetch(body->GetResolvedGameObjectOrNull());
        }
    if (slot + 1 < count)
        if (const Rigidbody* body = list.BodyAt(slot + 1))
            if (const NxActor* actor = body->GetActor())
                actor->prefetchBody();
}

// The Rigidbody class's transform handler during the write-back: whether
// bodies handle "OnTransformChanged" at all, and the registry to switch it in.
struct BodyTransformHandler {
    MessageRegistry* registry = nullptr;
    bool listens = false;
};

BodyTransformHandler CurrentBodyTransformHandler()
{
    BodyTransformHandler handler;
    handler.registry = MessageRegistryInstance();
    handler.listens = handler.registry != nullptr &&
                      handler.registry->ClassHandles(ClassIDs::Rigidbody, kOnTransformChanged.index);
    return handler;
}

void RestoreBodyTransformHandler(const BodyTransformHandler& handler)
{
    if (handler.registry != nullptr)
        handler.registry->SetClassHandles(ClassIDs::Rigidbody, kOnTransformChanged.index, handler.listens);
}

// The simulated pose and velocity of one awake body into its transform.
// An awake dynamic body ignores the write to its own transform, so the class
// handler is off for that write unless it also reaches child transforms,
// where other bodies may sit; a kinematic body takes its pose as its target.
void WriteBackPose(Rigidbody& body, const BodyTransformHandler& handler)
{
    NxActor* actor = AwakeBodyActor(body);
    Transform* transform = BodyTransform(body);
    if (actor == nullptr || transform == nullptr || body.WasKinematicMoved())
        return;
    if (handler.registry != nullptr)
        handler.registry->SetClassHandles(ClassIDs::Rigidbody, kOnTransformChanged.index,
                                          handler.listens && (transform->GetChildCount() > 0 || body.GetIsKinematic()));
    transform->SetPositionAndRotation(FromNx(actor->getGlobalPosition()),
                                      FromNx(actor->getGlobalOrientationQuat()));
    RestoreBodyTransformHandler(handler);
    GameObject* gameObject = body.GetGameObjectPtr();
    if (gameObject != nullptr && (gameObject->GetMessageMask() & kVelocityReceiverBit)) {
        Vector3f velocity = FromNx(actor->getLinearVelocity());
        MessagePayload payload = MessagePayload::FromRecord(kPayloadVelocity, &velocity);
        gameObject->SendInternalMessage(kOnDidVelocityChange, payload);
    }
}

// Mode 2: the pose the body reaches after `elapsed` seconds at its velocities.
void Extrapolate(const NxActor& actor, float elapsed, Vector3f& position, Quaternionf& rotation)
{
    position = FromNx(actor.getGlobalPosition()) + FromNx(actor.getLinearVelocity()) * elapsed;
    rotation = FromNx(actor.getGlobalOrientationQuat());
    const Vector3f omega = FromNx(actor.getAngularVelocity());
    const float speed = Magnitude(omega);
    if (speed <= kMinimumAngularSpeed)
        return;
    const float half = elapsed * speed * 0.5f;
    const Vector3f axis = omega / speed * std::sin(half);
    Quaternionf delta(axis.x, axis.y, axis.z, std::cos(half));
    const float length = Magnitude(delta);
    delta = length < kMinimumAngularSpeed ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : delta / length;
    rotation = delta * rotation;
}

}  // namespace

void PhysicsManager::FixedStep()
{
    NxScene* scene = GetPhysicsScene();
    const TimeManager* time = TimeManagerIfLoaded();
    if (GetPhysicsSDK() == nullptr || scene == nullptr || time == nullptr)
        return;
    for (RigidbodyInterpolationNode* node = m_InterpolationList.First(); node != nullptr; node = node->next) {
        node->teleported = 0;
        const NxActor* actor = node->body->GetActor();
        if (node->body->GetInterpolation() == 1 && actor != nullptr) {
            node->previousPosition = FromNx(actor->getGlobalPosition());
            node->previousRotation = FromNx(actor->getGlobalOrientationQuat());
        }
    }
    if (NxScene* inactive = GetInactiveScene())
        inactive->flushCaches();
    SimulateAndFetch(*scene, time->GetFixedDeltaTime());

    SetColliderTransformSync(false);
    const BodyTransformHandler handler = CurrentBodyTransformHandler();
    for (RigidbodyList& list : m_DepthLists) {
        RigidbodyList::WalkGuard guard(list);
        // Bodies that leave during the walk leave an empty slot behind.
        for (size_t slot = 0; slot < list.SlotCount(); ++slot) {
            PrefetchAhead(list, slot);
            if (Rigidbody* body = list.BodyAt(slot))
                WriteBackPose(*body, handler);
        }
    }
    RestoreBodyTransformHandler(handler);
    SetColliderTransformSync(true);
    ProcessReports();
}

void PhysicsManager::ZeroStep()
{
    NxScene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    scene->simulate(0.0f);
    scene->flushCaches();
    scene->flushStream();
    scene->fetchResults(NxRigidBodyFinished, true);
    ProcessReports();
}

void PhysicsManager::ResetInterpolatedPoses()
{
    if (GetPhysicsSDK() == nullptr)
        return;
    for (RigidbodyInterpolationNode* node = m_InterpolationList.First(); node != nullptr;) {
        RigidbodyInterpolationNode* next = node->next;
        NxActor* actor = AwakeBodyActor(*node->body);
        if (Transform* transform = BodyTransform(*node->body); actor != nullptr && transform != nullptr)
            transform->SetPositionAndRotationWithoutNotification(FromNx(actor->getGlobalPosition()),
                                                                 FromNx(actor->getGlobalOrientationQuat()));
        node = next;
    }
}

void PhysicsManager::InterpolatePoses()
{
    const TimeManager* time = TimeManagerIfLoaded();
    if (GetPhysicsSDK() == nullptr || time == nullptr)
        return;
    MessageRegistry* registry = MessageRegistryInstance();
    const int32_t message = kOnTransformChanged.index;
    const bool bodiesListen = registry != nullptr && registry->ClassHandles(ClassIDs::Rigidbody, message);
    SetColliderTransformSync(false);
    if (registry != nullptr)
        registry->SetClassHandles(ClassIDs::Rigidbody, message, false);

    // The difference of the two clocks, then narrowed: narrowing each time
    // first loses the fraction of a step once the clocks grow large.
    const float elapsed = static_cast<float>(time->GetCurTime() - time->GetFixedTime());
    const float step = time->GetFixedDeltaTime();
    const float alpha = step > 0.0f ? std::clamp(elapsed / step, 0.0f, 1.0f) : 1.0f;

    for (RigidbodyInterpolationNode* node = m_InterpolationList.First(); node != nullptr;) {
        RigidbodyInterpolationNode* next = node->next;
        const NxActor* actor = AwakeBodyActor(*node->body);
        Transform* transform = BodyTransform(*node->body);
        const uint8_t mode = node->body->GetInterpolation();
        if (node->teleported == 0 && actor != nullptr && transform != nullptr && mode != 0) {
            Vector3f position;
            Quaternionf rotation;
            if (mode == 2) {
                Extrapolate(*actor, elapsed, position, rotation);
            } else {
                position = FromNx(actor->getGlobalPosition()) * alpha + node->previousPosition * (1.0f - alpha);
                rotation = QuaternionSlerp(node->previousRotation, FromNx(actor->getGlobalOrientationQuat()), alpha);
            }
            transform->SetPositionAndRotation(position, rotation);
        }
        node = next;
    }

    if (registry != nullptr)
        registry->SetClassHandles(ClassIDs::Rigidbody, message, bodiesListen);
    SetColliderTransformSync(true);
}

void PhysicsManager::SetColliderTransformSync(bool enable)
{
    if (MessageRegistry* registry = MessageRegistryInstance()) {
        const int32_t message = kOnTransformChanged.index;
        // Restoring raises the bit only for classes that have a handler.
        for (ClassID classID : m_ColliderClassIDs)
            registry->SetClassHandles(classID, message, enable && registry->FindHandler(classID, message) != nullptr);
    }
    m_ColliderTransformSync = enable;
}

void PhysicsManager::AddToDepthList(int depth, RigidbodyListNode& node)
{
    constexpr int kDeepest = kDepthListCount - 1;
    if (depth >= kDeepest) {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDeepest;
    }
    depth = std::max(depth, 0);
    node.Unlink();
    m_DepthLists[depth].Append(node);
}
