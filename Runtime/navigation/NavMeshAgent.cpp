/*
 * Ties a game object to one agent of the navigation crowd and keeps the two in step. Joining the
 * manager places the agent at the object's foot point and stores its index in m_CrowdAgent, which
 * the other methods test first, since -1 means off the crowd. SetDestination hands the crowd a
 * target; PostUpdate then judges arrival and asks for a new path when the old one fails, and
 * WritePose carries position and heading to the transform. In the other direction,
 * OnTransformChanged passes outside moves to the crowd. Parameter changes take effect there only
 * through UpdateActiveAgentParameters, which clamps them first.
 */
#include "Runtime/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/geometry/legacyparticles/RendererBounds.h"
#include "Runtime/navigation/NavMeshLayers.h"
#include "Runtime/navigation/NavMeshManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

// Doubles as the "not set" mark for the destination, the move target and the heading; Turn tests
// the heading for it.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Keeps radius and height above zero, both as stored and after scaling.
constexpr float kMinimumSize = 1e-5f;
constexpr float kMaximumSpeed = 1e15f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// At least floor; a value that is not a number takes the floor too.
float AtLeast(float value, float floor) { return value > floor ? value : floor; }

// Reads the payload as an integer mask, which matches the kPayloadInt given at registration. A
// receiver of another type is ignored.
void HandleNavMeshAgentTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    if (auto* agent = dynamic_cast<NavMeshAgent*>(receiver))
        agent->OnTransformChanged(static_cast<uint32_t>(payload.value.intValue));
}

}  // namespace

NavMeshAgent::NavMeshAgent(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_Destination(kInfinity, kInfinity, kInfinity),
      m_MoveTarget(kInfinity, kInfinity, kInfinity),
      m_Heading(kInfinity)
{
}

ClassID NavMeshAgent::GetClassID() const { return ClassIDs::NavMeshAgent; }

void NavMeshAgent::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Radius = AtLeast(m_Radius, kMinimumSize);
    // The comparison is false for a value that is not a number, so that becomes 0 as a negative
    // speed does; +inf comes down to kMaximumSpeed.
    m_Speed = std::min(m_Speed >= 0.0f ? m_Speed : 0.0f, kMaximumSpeed);
    m_Acceleration = AtLeast(m_Acceleration, 0.0f);
    // MakeCrowdParams subtracts this from 99, so the range must hold for the crowd's priority to
    // stay within 0 to 99.
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    m_AngularSpeed = AtLeast(m_AngularSpeed, 0.0f);
    m_StoppingDistance = AtLeast(m_StoppingDistance, 0.0f);
    m_Height = AtLeast(m_Height, kMinimumSize);
}

// Sets the fields only. A crowd agent that already exists keeps its old parameters until
// UpdateActiveAgentParameters runs.
void NavMeshAgent::Reset()
{
    Behaviour::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AvoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xffffffffu;
    m_ObstacleAvoidanceType = 4;
    m_UpdatePosition = true;
    m_UpdateRotation = true;
}

void NavMeshAgent::ScriptReset()
{
    Behaviour::ScriptReset();
    // Defaults that stand when the renderer gives no cylinder; the call below overwrites them
    // otherwise. The offset is taken after that call, so a measured height of 3 gives an offset of
    // 1.5.
    float radius = 0.5f;
    float height = 2.0f;
    // The agent stands on the bounds' bottom: its offset is half the height.
    const float offset = GetRendererLocalCylinder(GetGameObjectPtr(), radius, height) ? 0.5f * height : 0.0f;
    m_Radius = AtLeast(radius, kMinimumSize);
    UpdateActiveAgentParameters();
    m_Height = AtLeast(height, kMinimumSize);
    UpdateActiveAgentParameters();
    // Comes last because it may move the transform, so that the new foot point lies on the crowd
    // agent.
    SetBaseOffset(offset);
}

// One list serves writing, reading and the type tree, so the three cannot disagree on order or
// names. Reordering or renaming a field here changes the stored layout. m_UpdatePosition and
// m_UpdateRotation are not stored.
template <class TransferT>
void NavMeshAgent::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    // Pads after the three flags so that m_Height starts on a multiple of 4.
    transfer.AlignTo4();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}

void NavMeshAgent::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void NavMeshAgent::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void NavMeshAgent::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Joining and leaving ----

Navigation::Crowd* NavMeshAgent::GetCrowd() const
{
    // Looked up at each use instead of being kept, so callers have to test for null every time,
    // even while m_CrowdAgent is set.
    NavMeshManager* manager = NavMeshManager::Instance();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

Transform* NavMeshAgent::GetTransformPtr() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

Vector3f NavMeshAgent::GetFootPoint() const
{
    Transform* transform = GetTransformPtr();
    // The offset is in local space, so scale and rotation apply to it. With an offset of 1 and a
    // vertical scale of 2, an upright object at height 5 has its foot at height 3.
    return transform != nullptr ? transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f)) : Vector3f();
}

Navigation::CrowdAgentParams NavMeshAgent::MakeCrowdParams() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    Navigation::CrowdAgentParams params;
    // An agent is a cylinder, so the wider horizontal axis decides and mirrored scales count by
    // size. A radius of 0.5 under scale (2, 3, -4) becomes 2, and a height of 2 becomes 6. A zero
    // scale ends at kMinimumSize.
    params.radius = std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinimumSize);
    params.height = std::max(m_Height * std::fabs(scale.y), kMinimumSize);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // The crowd's scale runs the other way: the component's 0 becomes 99, and 50 becomes 49.
    params.priority = 99 - m_AvoidancePriority;
    params.updateFlags = static_cast<uint8_t>((m_ObstacleAvoidanceType != 0 ? Navigation::kCrowdObstacleAvoidance : 0) |
                                              (m_AutoTraverseOffMeshLink ? Navigation::kCrowdAutoTraverseOffMesh : 0) |
                                              (m_AutoBraking ? Navigation::kCrowdAutoBraking : 0));
    params.obstacleAvoidanceType = static_cast<uint8_t>(m_ObstacleAvoidanceType);
    params.walkableMask = m_WalkableMask;
    return params;
}

void NavMeshAgent::AddToManager()
{
    // Registration does not depend on placement. An agent that finds no mesh stays registered with
    // m_CrowdAgent at -1, and a later RePlace can still place it.
    if (NavMeshManager* manager = NavMeshManager::Instance())
        manager->RegisterAgent(*this);
    PlaceOnNavMesh();
}

void NavMeshAgent::RemoveFromManager()
{
    LeaveCrowd();
    if (NavMeshManager* manager = NavMeshManager::Instance())
        manager->UnregisterAgent(*this);
}

// Copies the cost of every layer to the crowd agent. PlaceOnNavMesh calls it once m_CrowdAgent
// holds the new index, because the costs are stored under that index.
void NavMeshAgent::PushLayerCosts() const
{
    NavMeshLayers* layers = NavMeshLayersInstance();
    Navigation::Crowd* crowd = GetCrowd();
    if (layers == nullptr || crowd == nullptr)
        return;
    float costs[NavMeshLayers::kLayerCount];
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        costs[i] = layers->GetLayerCost(i);
    crowd->SetLayerCosts(m_CrowdAgent, costs, NavMeshLayers::kLayerCount);
}

// Overwrites m_CrowdAgent without removing an earlier agent, so call it only while off the crowd.
// On failure it logs a warning and leaves the state as it was.
void NavMeshAgent::PlaceOnNavMesh()
{
    Navigation::Crowd* crowd = GetCrowd();
    if (crowd == nullptr) {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    const Vector3f foot = GetFootPoint();
    const int index = crowd->AddAgent(&foot.x, MakeCrowdParams());
    if (index < 0) {
        WarningString("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    m_CrowdAgent = index;
    const Navigation::CrowdAgent& agent = *crowd->GetAgent(index);
    // Starting with the polygon underfoot as target lets SetDestination adjust the target when the
    // first point lies in that same polygon. 0 stands for an empty corridor, which differs from
    // -1, no target.
    m_TargetPolygon = agent.corridor.GetPathCount() > 0 ? agent.corridor.GetFirstPoly() : 0;
    // Takes the position the crowd settled on, which can differ from the foot point. Destination
    // and move target both start there, replacing any earlier destination.
    m_MoveTarget = Vector3f(agent.npos[0], agent.npos[1], agent.npos[2]);
    m_Destination = m_MoveTarget;
    // Makes the next Turn read the heading from the transform.
    m_Heading = kInfinity;
    PushLayerCosts();
}

void NavMeshAgent::LeaveCrowd()
{
    if (m_CrowdAgent == -1)
        return;
    if (Navigation::Crowd* crowd = GetCrowd())
        crowd->RemoveAgent(m_CrowdAgent);
    // Cleared even when the crowd itself is gone, so that a stale index is not used on a later
    // crowd.
    m_CrowdAgent = -1;
    m_TargetPolygon = -1;
}

void NavMeshAgent::RePlace()
{
    if (m_CrowdAgent == -1) {
        PlaceOnNavMesh();
        return;
    }
    // Forgetting the target polygon makes the SetDestination below request a whole path instead of
    // adjusting the old one.
    m_TargetPolygon = -1;
    Navigation::Crowd* crowd = GetCrowd();
    if (crowd == nullptr || !crowd->RePlaceAgent(m_CrowdAgent)) {
        LeaveCrowd();
        return;
    }
    // The argument is a reference to m_Destination itself. SetDestination assigns it to that same
    // field first, which changes nothing, and so still reads the right point afterwards.
    if (m_AutoRepath && m_HasDestination)
        SetDestination(m_Destination);
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    // Clamping precedes the crowd test, so the fields are brought into range off the crowd too,
    // ready for a later placement.
    CheckConsistency();
    if (m_CrowdAgent == -1)
        return;
    if (Navigation::Crowd* crowd = GetCrowd())
        crowd->UpdateAgentParameters(m_CrowdAgent, MakeCrowdParams());
}

void NavMeshAgent::OnTransformChanged(uint32_t mask)
{
    Navigation::Crowd* crowd = GetCrowd();
    if (m_CrowdAgent == -1 || crowd == nullptr)
        return;
    // The bits are independent, so one mask can lead to several steps: 3 both teleports the agent
    // and drops the heading.
    if ((mask & kPositionChanged) != 0) {
        const Vector3f foot = GetFootPoint();
        crowd->Teleport(m_CrowdAgent, &foot.x);
    }
    if ((mask & kRotationChanged) != 0)
        m_Heading = kInfinity;
    // Radius and height are sent to the crowd already scaled, so a new scale means new parameters.
    if ((mask & kScaleChanged) != 0)
        UpdateActiveAgentParameters();
}

// ---- Moving ----

bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    Navigation::Crowd* crowd = GetCrowd();
    if (m_CrowdAgent == -1 || crowd == nullptr) {
        ErrorString("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.",
                    GetInstanceID());
        return false;
    }
    if (!IsFinite(point)) {
        GameObject* go = GetGameObjectPtr();
        ErrorString(PrintfToString("\"SetDestination\" of the agent on \"%s\" was given a point that is not finite.",
                                   go != nullptr ? go->GetName() : "")
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    // Stored before the search, so a point with no polygon near it still counts as the
    // destination, and automatic replanning can try it again.
    m_Destination = point;
    m_HasDestination = true;
    float nearest[3];
    const Navigation::PolyRef ref = crowd->FindNearestPoly(&point.x, crowd->GetAgent(m_CrowdAgent)->filter, nearest);
    if (ref == 0)
        return false;
    // A new path is requested when there is no target, the polygon differs or the path is stale.
    // Otherwise only the end point moves within the polygon, which spares the planning.
    if (m_TargetPolygon == -1 || m_TargetPolygon != static_cast<int64_t>(ref) || crowd->IsPathStale(m_CrowdAgent)) {
        if (!crowd->RequestMoveTarget(m_CrowdAgent, ref, nearest))
            return false;
        m_TargetPolygon = ref;
    } else if (!crowd->AdjustMoveTarget(m_CrowdAgent, ref, nearest)) {
        return false;
    }
    // The point on the mesh, while m_Destination keeps the point as asked for. Replanning starts
    // from the latter.
    m_MoveTarget = Vector3f(nearest[0], nearest[1], nearest[2]);
    return true;
}

float NavMeshAgent::GetRemainingDistance() const
{
    Navigation::Crowd* crowd = GetCrowd();
    if (m_CrowdAgent == -1 || crowd == nullptr) {
        ErrorString("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a "
                    "NavMesh.",
                    GetInstanceID());
        return kInfinity;
    }
    return crowd->GetRemainingDistance(m_CrowdAgent);
}

void NavMeshAgent::SetUpdatePosition(bool on)
{
    if (m_UpdatePosition == on)
        return;
    m_UpdatePosition = on;
    Navigation::Crowd* crowd = GetCrowd();
    // While updating was off, the transform did not follow the crowd agent. Switching it on brings
    // the agent to the transform; otherwise the next WritePose would make the object jump to the
    // agent.
    if (on && m_CrowdAgent != -1 && crowd != nullptr) {
        const Vector3f foot = GetFootPoint();
        crowd->Teleport(m_CrowdAgent, &foot.x);
    }
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    if (!std::isfinite(offset)) {
        ErrorString("The base offset of a NavMeshAgent must be a finite number.", GetInstanceID());
        return;
    }
    m_BaseOffset = offset;
    Navigation::Crowd* crowd = GetCrowd();
    Transform* transform = GetTransformPtr();
    // Off the crowd, or with position updates off, only the stored offset changes.
    if (m_CrowdAgent == -1 || crowd == nullptr || !m_UpdatePosition || transform == nullptr)
        return;
    const float* at = crowd->GetAgent(m_CrowdAgent)->npos;
    // The crowd agent stays put and the object moves: its new foot point is laid on the agent's
    // position.
    transform->MoveLocalPointTo(Vector3f(at[0], at[1], at[2]), Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

void NavMeshAgent::PostUpdate()
{
    Navigation::Crowd* crowd = GetCrowd();
    if (m_CrowdAgent == -1 || crowd == nullptr)
        return;
    const float remaining = GetRemainingDistance();
    const Navigation::CrowdAgent& agent = *crowd->GetAgent(m_CrowdAgent);
    // A target alone is not enough: a walking agent also needs a corner ahead. Without this test,
    // an agent lacking a path could pass for arrived.
    const bool hasPath = m_TargetPolygon != -1 &&
                         (agent.state == Navigation::kCrowdStateOffMesh ||
                          agent.state == Navigation::kCrowdStateApproachOffMesh ||
                          (agent.state == Navigation::kCrowdStateWalking && agent.cornerCount > 0));
    // The comparison is strict, so with a stopping distance of 0 a remaining distance of 0 does
    // not count as arrived. Sent to the crowd at every step, so braking also ends when a new
    // destination is far enough away.
    m_Arrived = remaining < m_StoppingDistance && hasPath;
    crowd->SetBraking(m_CrowdAgent, m_Arrived);
    if (!m_AutoRepath || !m_HasDestination)
        return;
    const bool broken = !agent.pathValid;
    // A partial path stops before the destination. It is planned again only once it is stale and
    // the agent is within its own radius of the end, not at every step on the way.
    const bool endsShort = agent.partial && agent.state != Navigation::kCrowdStateOffMesh &&
                           crowd->IsPathStale(m_CrowdAgent) && remaining <= agent.params.radius;
    if (broken || endsShort) {
        m_TargetPolygon = -1;
        SetDestination(m_Destination);
    }
}

// Steps m_Heading, in radians, towards the direction of travel. The crowd is used without a null
// test, so the caller must have checked it and m_CrowdAgent, as WritePose does.
void NavMeshAgent::Turn(float deltaTime, const Transform& transform)
{
    if (std::isinf(m_Heading))
        m_Heading = QuaternionToEulerAngles(transform.GetRotation()).y;
    const float* v = GetCrowd()->GetAgent(m_CrowdAgent)->vel;
    const float speedSqr = v[0] * v[0] + v[2] * v[2];
    // Below about 0.03 units per second the direction of the velocity means little, so the heading
    // holds. The negated test also stops on a value that is not a number.
    if (!(speedSqr > 0.001f))
        return;
    // Measured from +z towards +x: a velocity along +x gives a quarter turn.
    const float target = std::atan2(v[0], v[2]);
    float diff = target - m_Heading;
    // Wraps the difference so that the turn goes the short way. Heading 3 and target -3 differ by
    // -6; adding a full turn gives about 0.28, a small step forward. m_Heading itself is not
    // wrapped and may pass pi.
    diff -= std::floor(diff / kTwoPi) * kTwoPi;
    if (diff > std::numbers::pi_v<float>)
        diff -= kTwoPi;
    // The turn eases out near the target. At 120 degrees per second the cap is about 2.09 radians
    // per second; a difference of 0.5 at speed 3 gives a rate of 2, just under it.
    const float rate = std::min(std::fabs(diff) * (std::sqrt(speedSqr) + 1.0f), m_AngularSpeed * kTwoPi / 360.0f);
    // Limited to the difference itself, so a long frame cannot overshoot.
    const float step = std::min(std::fabs(diff), rate * deltaTime);
    m_Heading += diff > 0.0f ? step : (diff < 0.0f ? -step : 0.0f);
}

void NavMeshAgent::WritePose(float deltaTime)
{
    Navigation::Crowd* crowd = GetCrowd();
    Transform* transform = GetTransformPtr();
    if (m_CrowdAgent == -1 || crowd == nullptr || transform == nullptr)
        return;
    uint32_t mask = 0;
    if (m_UpdatePosition) {
        const float* at = crowd->GetAgent(m_CrowdAgent)->npos;
        // Shifts the transform by the gap between agent and foot point. With an offset of 1, unit
        // scale and no tilt, an object at height 5 has its foot at 4; an agent at height 3 brings
        // the object to 4.
        const Vector3f position = Vector3f(at[0], at[1], at[2]) - GetFootPoint() + transform->GetPosition();
        transform->SetPositionWithoutNotification(position);
        mask |= kPositionChanged;
    }
    if (m_UpdateRotation) {
        Turn(deltaTime, *transform);
        // A pure turn about the y axis, so any pitch or roll of the transform is replaced.
        transform->SetRotationWithoutNotification(
            Quaternionf(0.0f, std::sin(m_Heading * 0.5f), 0.0f, std::cos(m_Heading * 0.5f)));
        mask |= kRotationChanged;
    }
    if (mask == 0)
        return;
    // Every other component hears of the move; this one's handler would
    // teleport the crowd agent onto where it already is.
    MessageRegistry* registry = MessageRegistryInstance();
    const bool handles =
        registry != nullptr && registry->ClassHandles(ClassIDs::NavMeshAgent, kOnTransformChanged.index);
    // The switch applies to the whole class, so it is off only during the propagation and comes
    // back only if it was on before.
    if (handles)
        registry->SetClassHandles(ClassIDs::NavMeshAgent, kOnTransformChanged.index, false);
    transform->PropagateChangeMask(mask);
    if (handles)
        registry->SetClassHandles(ClassIDs::NavMeshAgent, kOnTransformChanged.index, true);
}

uint32_t NavMeshAgent::GetCurrentOffMeshConnection() const
{
    Navigation::Crowd* crowd = GetCrowd();
    return m_CrowdAgent != -1 && crowd != nullptr ? crowd->GetCurrentOffMeshConnection(m_CrowdAgent) : 0;
}

void NavMeshAgent::SetCurrentOffMeshConnection(uint32_t ref)
{
    Navigation::Crowd* crowd = GetCrowd();
    if (m_CrowdAgent != -1 && crowd != nullptr)
        crowd->SetCurrentOffMeshConnection(m_CrowdAgent, ref);
}

void DeclareNavMeshAgentClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::NavMeshAgent, ClassIDs::Behaviour, "NavMeshAgent", sizeof(NavMeshAgent),
                           &ProduceObject<NavMeshAgent>, false, ComponentCallbackTraitsOf<NavMeshAgent>());
}

void InitializeNavMeshAgentClass()
{
    // The handler reads intValue, so the payload kind given here has to remain the integer one.
    RegisterMessageHandler(ClassIDs::NavMeshAgent, kOnTransformChanged, &HandleNavMeshAgentTransformChanged,
                           kPayloadInt);
}

void CleanupNavMeshAgentClass() {}
