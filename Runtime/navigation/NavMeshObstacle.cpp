/*
 * Gives each obstacle one of two roles: a crowd cylinder that agents steer around, or an entry in
 * the carving registry that cuts the mesh. The manager, crowd and registry indices record where it
 * is enrolled, with -1 for nowhere, and the join and leave methods test them before acting.
 * Transform messages collect change flags; a cylinder is updated at once, while a registered
 * carver waits for HasCarveChange to compare its transform with the last snapshot.
 * TakeCarveSnapshot then stores the new pose and clears the flags. A transform that is not finite
 * is kept out of the crowd until it recovers.
 */
#include "Runtime/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/geometry/legacyparticles/RendererBounds.h"
#include "Runtime/navigation/CrowdObstacleSink.h"
#include "Runtime/navigation/NavMeshCarving.h"
#include "Runtime/navigation/NavMeshObstacleHost.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

// These are the bits of the transform message, not the obstacle's change flags: scale is 8 here
// but kScaled is 4, and 8 there is kDirty. OnTransformChanged therefore translates bit by bit
// instead of copying the mask.
constexpr int32_t kTransformPositionBit = 1;
constexpr int32_t kTransformRotationBit = 2;
constexpr int32_t kTransformScaleBit = 8;

void HandleObstacleTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    // The message's integer payload is the mask of what changed.
    if (auto* obstacle = dynamic_cast<NavMeshObstacle*>(receiver))
        obstacle->OnTransformChanged(payload.value.intValue);
}

void HandleObstacleVelocityChange(Object* receiver, int32_t, MessagePayload& payload)
{
    auto* obstacle = dynamic_cast<NavMeshObstacle*>(receiver);
    // The record is read as a Vector3f, which relies on the handler being registered with
    // kPayloadVelocity. A message without a record is ignored.
    if (obstacle != nullptr && payload.value.record != nullptr)
        obstacle->OnDidVelocityChange(*static_cast<const Vector3f*>(payload.value.record));
}

bool IsFiniteVector(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One NaN or infinite component is enough to reject the whole rotation.
bool IsFiniteRotation(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

NavMeshObstacle::NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NavMeshObstacle::~NavMeshObstacle() = default;

ClassID NavMeshObstacle::GetClassID() const { return ClassIDs::NavMeshObstacle; }

// ---- Object operations

void NavMeshObstacle::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    // Loaded values may have changed m_Carve. This can give or take away the crowd obstacle, so
    // m_CrowdObstacle is not looked at until afterwards.
    if (m_ManagerIndex != -1)
        UpdateCarvingState();
    CrowdObstacleSink* crowd = Crowd();
    Transform* transform = GetTransformPtr();
    if (crowd != nullptr && m_CrowdObstacle != -1 && transform != nullptr) {
        crowd->SetObstaclePosition(m_CrowdObstacle, transform->GetPosition());
        UpdateCrowdShape();
    }
}

void NavMeshObstacle::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Written as a greater-than test so that NaN, for which every comparison is false, also ends
    // up at the floor.
    m_Radius = m_Radius > kMinSize ? m_Radius : kMinSize;
    m_Height = m_Height > kMinSize ? m_Height : kMinSize;
    m_MoveThreshold = m_MoveThreshold > 0.0f ? m_MoveThreshold : 0.0f;
}

void NavMeshObstacle::Reset()
{
    Behaviour::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::ScriptReset()
{
    Behaviour::ScriptReset();
    // The defaults stand when the renderer has no bounds to offer.
    float radius = 0.5f;
    float height = 2.0f;
    GetRendererLocalCylinder(GetGameObjectPtr(), radius, height);
    // The setters apply the floor, which matters for off-centre bounds: centre -2 and extent 1 on
    // both x and z give a radius of -1, stored as 1e-5.
    SetRadius(radius);
    SetHeight(height);
}

template <class TransferT>
void NavMeshObstacle::TransferFields(TransferT& transfer)
{
    // Writing, reading and the type tree share this one list, so they agree on order and names.
    // Reordering it changes the serialized layout.
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    // The one-byte flag would otherwise leave the data that follows off a 4-byte boundary.
    transfer.AlignTo4();
}

void NavMeshObstacle::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void NavMeshObstacle::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void NavMeshObstacle::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Managers

void NavMeshObstacle::AddToManager()
{
    NavMeshObstacleHost* host = NavMeshObstacleHost::Get();
    if (host == nullptr)
        return;
    m_ManagerIndex = host->RegisterObstacle(*this);
    // The crowd comes first and carving second: a carving obstacle is taken out of the crowd again
    // as soon as it registers, but without a carving registry it stays a cylinder that agents
    // avoid.
    JoinCrowd();
    UpdateCarvingState();
}

void NavMeshObstacle::RemoveFromManager()
{
    // Done before the host test, so the crowd index is cleared even when no host is left.
    LeaveCrowd();
    NavMeshObstacleHost* host = NavMeshObstacleHost::Get();
    if (host == nullptr)
        return;
    if (m_ManagerIndex != -1)
        host->UnregisterObstacle(m_ManagerIndex);
    // The manager already resets the index when it removes the obstacle; this also covers an index
    // it did not accept.
    m_ManagerIndex = -1;
    if (m_RegistryIndex != -1)
        if (NavMeshCarving* carving = host->GetCarving())
            carving->Unregister(m_RegistryIndex);
}

CrowdObstacleSink* NavMeshObstacle::Crowd() const
{
    NavMeshObstacleHost* host = NavMeshObstacleHost::Get();
    // A sink that is not null does not mean a crowd is loaded; JoinCrowd asks HasCrowd for that.
    return host != nullptr ? &host->GetCrowdObstacles() : nullptr;
}

Transform* NavMeshObstacle::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

void NavMeshObstacle::UpdateCarvingState()
{
    NavMeshObstacleHost* host = NavMeshObstacleHost::Get();
    NavMeshCarving* carving = host != nullptr ? host->GetCarving() : nullptr;
    if (carving == nullptr)
        return;
    // Membership changes just when the flag and the index disagree: carving without an index
    // registers, not carving with an index unregisters. In the other two cases the obstacle is
    // merely marked dirty.
    if (m_Carve && m_RegistryIndex == -1) {
        m_RegistryIndex = carving->Register(*this);
        // Once it is registered for carving, the obstacle no longer needs a cylinder as well.
        LeaveCrowd();
    } else if (!m_Carve && m_RegistryIndex != -1) {
        carving->Unregister(m_RegistryIndex);
        JoinCrowd();
    }
    // Dirty forces a new carve even if the transform has not moved, for example after the obstacle
    // awakens with other values.
    m_ChangeFlags |= kDirty;
}

void NavMeshObstacle::JoinCrowd()
{
    CrowdObstacleSink* crowd = Crowd();
    Transform* transform = GetTransformPtr();
    // The last test prevents a second cylinder: overwriting the index would leave the first one in
    // the crowd with nobody to remove it.
    if (crowd == nullptr || !crowd->HasCrowd() || transform == nullptr || m_CrowdObstacle != -1)
        return;
    // Keeps NaN and infinite values out of the crowd, and reports the problem once.
    if (!CheckFiniteTransform())
        return;
    const int index = crowd->AddObstacle();
    if (index < 0)
        return;
    // Stored before UpdateCrowdShape, which returns early while the index is -1.
    m_CrowdObstacle = index;
    crowd->SetObstaclePosition(index, transform->GetPosition());
    UpdateCrowdShape();
}

void NavMeshObstacle::LeaveCrowd()
{
    if (m_CrowdObstacle == -1)
        return;
    if (CrowdObstacleSink* crowd = Crowd())
        crowd->RemoveObstacle(m_CrowdObstacle);
    // Cleared whether or not a host could be reached, so a later JoinCrowd can add a new cylinder.
    m_CrowdObstacle = -1;
}

void NavMeshObstacle::OnNavMeshLoaded()
{
    // An obstacle that kept its cylinder through the load needs no second one; after UnloadNavMesh
    // all of them are back at -1.
    if (m_CrowdObstacle == -1)
        JoinCrowd();
    m_ChangeFlags |= kDirty;
}

// ---- Size

float NavMeshObstacle::GetScaledRadius() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    // The cylinder is round, so the larger horizontal scale decides: radius 0.5 under scale (2, 3,
    // -4) gives 0.5 x 4 = 2. The absolute value keeps a mirrored object from getting a negative
    // radius.
    return m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

float NavMeshObstacle::GetScaledHeight() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    // With height 2 and scale.y -3 the result is 6.
    return m_Height * std::fabs(scale.y);
}

void NavMeshObstacle::UpdateCrowdShape()
{
    if (m_CrowdObstacle == -1)
        return;
    if (CrowdObstacleSink* crowd = Crowd())
        crowd->SetObstacleShape(m_CrowdObstacle, GetScaledRadius(), GetScaledHeight());
}

void NavMeshObstacle::SetRadius(float radius)
{
    // As in CheckConsistency, the form of the test sends NaN to the floor too.
    m_Radius = radius > kMinSize ? radius : kMinSize;
    UpdateCrowdShape();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = height > kMinSize ? height : kMinSize;
    UpdateCrowdShape();
}

void NavMeshObstacle::SetMoveThreshold(float threshold) { m_MoveThreshold = threshold > 0.0f ? threshold : 0.0f; }

void NavMeshObstacle::SetCarving(bool carve)
{
    // Outside the managers the flag is just stored, and AddToManager acts on it later.
    m_Carve = carve;
    if (IsAddedToManager())
        UpdateCarvingState();
}

// ---- Messages

void NavMeshObstacle::OnTransformChanged(int32_t mask)
{
    // The flags are collected before the early return below, because the carving test depends on
    // them.
    if (mask & kTransformPositionBit)
        m_ChangeFlags |= kMoved;
    if (mask & kTransformRotationBit)
        m_ChangeFlags |= kRotated;
    if (mask & kTransformScaleBit)
        m_ChangeFlags |= kScaled;
    // A registered carver has no cylinder to move, and its flags wait for HasCarveChange.
    if (m_ManagerIndex == -1 || m_RegistryIndex != -1)
        return;
    // An avoidance obstacle: out of the crowd while its transform is not
    // finite, back in once it is.
    if (!CheckFiniteTransform()) {
        // Harmless to repeat for each message while the transform stays bad, since LeaveCrowd does
        // nothing without a cylinder.
        LeaveCrowd();
        return;
    }
    if (m_CrowdObstacle == -1) {
        // JoinCrowd sets position and size itself, so nothing is left to send.
        JoinCrowd();
        return;
    }
    CrowdObstacleSink* crowd = Crowd();
    Transform* transform = GetTransformPtr();
    if (crowd == nullptr || transform == nullptr)
        return;
    // Just the parts that changed are sent. A pure rotation sends nothing, as position and scaled
    // size do not depend on it.
    if (mask & kTransformPositionBit)
        crowd->SetObstaclePosition(m_CrowdObstacle, transform->GetPosition());
    if (mask & kTransformScaleBit)
        UpdateCrowdShape();
}

void NavMeshObstacle::OnDidVelocityChange(const Vector3f& velocity)
{
    // Kept even without a cylinder, so GetVelocity reports the latest value for a carver too.
    m_Velocity = velocity;
    if (m_CrowdObstacle == -1)
        return;
    if (CrowdObstacleSink* crowd = Crowd())
        crowd->SetObstacleVelocity(m_CrowdObstacle, velocity);
}

// ---- Carving

bool NavMeshObstacle::HasCarveChange() const
{
    // The usual case for an obstacle at rest, settled without reading the transform.
    if (m_ChangeFlags == 0)
        return false;
    // Dirty counts regardless of the threshold, and even when there is no transform.
    if (m_ChangeFlags & kDirty)
        return true;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return false;
    // Leaving or coming back from a transform that is not finite always counts.
    const Vector3f position = transform->GetPosition();
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f scale = transform->GetLossyScale();
    // Tested separately because comparisons with NaN are false: the distance tests below would
    // report no change, and the obstacle would neither lose its hole nor get it back.
    if (!IsFiniteVector(position) || !IsFiniteRotation(rotation) || !IsFiniteVector(scale) ||
        !IsFiniteVector(m_CarvePosition) || !IsFiniteRotation(m_CarveRotation) || !IsFiniteVector(m_CarveScale))
        return true;
    // Both sides are compared squared, which saves the roots. With threshold 0 the limit is 0, and
    // the strict comparison still ignores a message that changed nothing.
    const float limit = m_MoveThreshold * m_MoveThreshold;
    if ((m_ChangeFlags & kMoved) && SqrMagnitude(position - m_CarvePosition) > limit)
        return true;
    if (m_ChangeFlags & kRotated) {
        // The angle between the two rotations. The absolute value treats q and -q as the same
        // rotation, and the cap at 1 keeps rounding from pushing acos out of its domain, where it
        // returns NaN.
        const float a = 2.0f * std::acos(std::min(std::fabs(Dot(rotation, m_CarveRotation)), 1.0f));
        // Angle times box size approximates how far the corners travel. Half-extents (1, 1, 1) at
        // scale (1, 1, 1) give 3 x 3 = 9, so with threshold 0.3 (limit 0.09) a turn of more than
        // about 0.1 radians counts.
        if (a * a * m_CarveSqrExtent * SqrMagnitude(m_CarveScale) > limit)
            return true;
    }
    // Same idea for scale: with squared extent 3, growing from 1 to 1.1 on all axes gives 3 x 0.03
    // = 0.09, which is past a threshold of 0.2 (limit 0.04).
    if ((m_ChangeFlags & kScaled) &&
        m_CarveSqrExtent * SqrMagnitude(m_CarveScale - scale) > limit)
        return true;
    return false;
}

Vector3f NavMeshObstacle::GetCarveHalfExtents() const
{
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds))
        return bounds.m_Extent;
    return {m_Radius, m_Height, m_Radius};
}

void NavMeshObstacle::TakeCarveSnapshot(const Vector3f& halfExtents)
{
    // Without a transform the old pose stays, but the extent is still stored and the flags are
    // cleared.
    if (Transform* transform = GetTransformPtr()) {
        m_CarvePosition = transform->GetPosition();
        m_CarveRotation = transform->GetRotation();
        m_CarveScale = transform->GetLossyScale();
    }
    // Measured in local space without scale; HasCarveChange multiplies the scale in.
    m_CarveSqrExtent = SqrMagnitude(halfExtents);
    m_ChangeFlags = 0;
}

bool NavMeshObstacle::CheckFiniteTransform()
{
    Transform* transform = GetTransformPtr();
    // A missing transform counts as not finite but is not reported, and the report state stays as
    // it was.
    if (transform == nullptr)
        return false;
    const bool finite = IsFiniteVector(transform->GetPosition()) && IsFiniteRotation(transform->GetRotation()) &&
                        IsFiniteVector(transform->GetLossyScale());
    if (!finite && !m_ReportedNotFinite) {
        // Not null here, since the transform was reached through the same game object.
        GameObject* gameObject = GetGameObjectPtr();
        const std::string message = std::string("NavMeshObstacle \"") + gameObject->GetName() +
                                    "\" has a position, rotation or scale that is not finite: it neither carves "
                                    "nor is avoided until they are finite again";
        ErrorString(message.c_str(), GetInstanceID());
    }
    // Remembers the latest result, so the sequence bad, bad, finite, bad logs two errors.
    m_ReportedNotFinite = !finite;
    return finite;
}

void DeclareNavMeshObstacleClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::NavMeshObstacle, ClassIDs::Behaviour, "NavMeshObstacle",
                           sizeof(NavMeshObstacle), &ProduceObject<NavMeshObstacle>, false,
                           ComponentCallbackTraitsOf<NavMeshObstacle>());
}

void InitializeNavMeshObstacleClass()
{
    // The payload kind must match what the handler reads: the integer here, the Vector3f record
    // for the velocity message.
    RegisterMessageHandler(ClassIDs::NavMeshObstacle, kOnTransformChanged, &HandleObstacleTransformChanged,
                           kPayloadInt);
    RegisterMessageHandler(ClassIDs::NavMeshObstacle, kOnDidVelocityChange, &HandleObstacleVelocityChange,
                           kPayloadVelocity);
}
