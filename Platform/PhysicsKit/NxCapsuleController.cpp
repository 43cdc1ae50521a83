/*
 * Moves an upright capsule through the scene by sweeping it, and reports what it met. move tries
 * the displacement with attempt, which chains an up, a side and a down pass, each built on
 * advance; if attempt refuses the climb, move runs it again without the lift. sweep finds the
 * touches, surfaceNormal probes the surface under them, and noteTouch gathers them in m_Touches
 * for report. The sweeps run on a float copy of the position, and the resulting delta is then
 * added to the double position.
 */
#include "Platform/PhysicsKit/NxCapsuleController.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxControllerManager.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Platform/PhysicsKit/NxUserControllerHitReport.h"

namespace {

// The gap left between the grown capsule and what it stops against, so that
// the next sweep starts clear of it.
constexpr float kContactGap = 0.001f;
// Shorter remainders are not swept.
constexpr float kSmallestMove = 1.0e-5f;
// How far from the touch point, towards the axis and above it, the ray that
// finds the touched surface starts.
constexpr float kProbeInset = 0.01f;
constexpr float kProbeHeight = 0.05f;
// Touch and surface normals at least this close (cosine) touch a face.
constexpr float kSameFace = 0.99f;
// A constrained step is judged once it ends this much above its start.
constexpr float kClimbTolerance = 1.0e-4f;

float Dot(const NxVec3& a, const NxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

NxVec3 ToFloat(const NxExtendedVec3& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

}  // namespace

NxCapsuleController* NxCapsuleController::create(NxControllerManager& manager, NxScene& scene,
                                                 const NxCapsuleControllerDesc& desc, void* memory)
{
    // Built in the caller's memory, which must be large and aligned enough for the class. On
    // refusal the object is destroyed in place and the memory stays with the caller.
    auto* controller = new (memory) NxCapsuleController(manager, scene, desc);
    if (controller->m_Shape != nullptr)
        return controller;
    controller->~NxCapsuleController();
    return nullptr;
}

NxCapsuleController::NxCapsuleController(NxControllerManager& manager, NxScene& scene,
                                         const NxCapsuleControllerDesc& desc)
    : NxController(NxControllerCapsule),
      m_Manager(manager),
      m_Scene(scene),
      m_Callback(desc.callback),
      m_Position(desc.position),
      m_Filtered(desc.position),
      m_Radius(desc.radius),
      m_Height(desc.height),
      m_SlopeLimit(desc.slopeLimit),
      m_SkinWidth(desc.skinWidth),
      m_StepOffset(desc.stepOffset),
      m_ClimbingMode(desc.climbingMode),
      m_Interaction(desc.interactionFlag)
{
    userData = desc.userData;
    // The descriptors are linked by pointers to these locals, so they have to live until
    // createActor returns. A kinematic body without gravity moves only when this class gives it a
    // pose or a target.
    NxBodyDesc body;
    body.mass = 1.0f;
    body.flags = NxBodyKinematic | NxBodyDisableGravity;
    NxCapsuleShapeDesc shape;
    shape.radius = m_Radius;
    shape.height = m_Height;
    NxActorDesc actor;
    actor.globalPose.t = ToFloat(m_Position);
    actor.body = &body;
    actor.shapes.push_back(&shape);
    m_Actor = scene.createActor(actor);
    if (m_Actor != nullptr && m_Actor->getNbShapes() == 1)
        m_Shape = m_Actor->getShapes()[0]->isCapsule();
}

NxCapsuleController::~NxCapsuleController()
{
    if (m_Actor != nullptr)
        m_Scene.releaseActor(*m_Actor);
}

bool NxCapsuleController::setPosition(const NxExtendedVec3& position)
{
    if (!position.isFinite())
        return false;
    // A teleport: nothing is swept, and the filtered position jumps too, so that no smoothing runs
    // from the old place.
    m_Position = m_Filtered = position;
    m_Actor->setGlobalPosition(ToFloat(position));
    return true;
}

bool NxCapsuleController::setRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0.0f)
        return false;
    m_Radius = radius;
    m_Shape->setRadius(radius);
    return true;
}

bool NxCapsuleController::setHeight(float height)
{
    if (!std::isfinite(height) || height < 0.0f)
        return false;
    m_Height = height;
    m_Shape->setHeight(height);
    return true;
}

// ---- Moves ----

void NxCapsuleController::move(const NxVec3& disp, uint32_t activeGroups, float minDist, uint32_t& collisionFlags,
                               float sharpness, const NxGroupsMask*)
{
    // Cleared first so that an ignored move reports no contact. Rejecting zero length here also
    // lets report divide by the length.
    collisionFlags = 0;
    const float length = disp.magnitude();
    if (!std::isfinite(length) || length == 0.0f || length < minDist)
        return;
    m_ActiveGroups = activeGroups;
    m_MinDistance = std::max(minDist, 0.0f);
    m_TouchCount = 0;
    const NxVec3 start = ToFloat(m_Position);
    Attempt result;
    if (!m_Collision) {
        result.centre = start + disp;
    } else {
        result = attempt(start, disp, true);
        if (result.refused) {
            // The refused attempt has already noted touches; they belong to a path that is not
            // taken and must not be reported.
            m_TouchCount = 0;
            result = attempt(start, disp, false);
        }
    }
    // Adding the delta keeps what the float copy cannot hold. At x = 1000000.01 the float start is
    // 1000000.0; a free move of 0.25 gives a delta of 0.25 and a position of 1000000.26.
    m_Position.x += static_cast<double>(result.centre.x) - start.x;
    m_Position.y += static_cast<double>(result.centre.y) - start.y;
    m_Position.z += static_cast<double>(result.centre.z) - start.z;
    // Only the height is smoothed: with sharpness 0.25 and 0.4 left to climb, the filtered y rises
    // by 0.1 in this move. A sharpness of 0, of 1 or outside that range follows at once.
    const double smoothing = sharpness > 0.0f && sharpness < 1.0f ? sharpness : 1.0;
    m_Filtered = {m_Position.x, m_Filtered.y + (m_Position.y - m_Filtered.y) * smoothing, m_Position.z};
    m_Actor->moveGlobalPosition(ToFloat(m_Position));
    collisionFlags = result.flags;
    // Runs last, so that callbacks see the new position and the actor has already been given its
    // move.
    report(disp);
}

NxCapsuleController::Attempt NxCapsuleController::attempt(const NxVec3& start, const NxVec3& disp, bool useStep)
{
    Attempt result;
    NxVec3 centre = start;
    const NxVec3 side(disp.x, 0.0f, disp.z);
    const bool sideways = side.magnitude() > kSmallestMove;
    const float upWanted = std::max(disp.y, 0.0f);
    const float lift = useStep && sideways ? m_StepOffset : 0.0f;
    Touch touch;

    float lifted = 0.0f;
    if (upWanted + lift > 0.0f) {
        // A ceiling that cuts only into the step lift sets no flag: the rise has to fall short of
        // the asked upward move.
        if (advance(centre, NxVec3(0.0f, upWanted + lift, 0.0f), touch) && upWanted > 0.0f &&
            centre.y - start.y < upWanted)
            result.flags |= NxCollisionUp;
        lifted = centre.y - start.y;
    }
    if (sideways && slide(centre, side))
        result.flags |= NxCollisionSides;
    // Takes back what was lifted beyond the asked rise. With disp.y = -0.1 and a free lift of 0.5
    // the pass goes down 0.6; under a ceiling that allowed 0.2 it goes down 0.3.
    const float down = std::max(-disp.y, 0.0f) + std::max(lifted - upWanted, 0.0f);
    if (down > 0.0f && advance(centre, NxVec3(0.0f, -down, 0.0f), touch)) {
        result.flags |= NxCollisionDown;
        if (lift > 0.0f && centre.y > start.y + kClimbTolerance)
            result.refused = !isStep(touch, start, centre);
    }
    result.centre = centre;
    return result;
}

bool NxCapsuleController::isStep(const Touch& touch, const NxVec3& start, const NxVec3& centre) const
{
    // The lowest point of the grown capsule where the move started.
    const float foot = start.y - m_Height * 0.5f - m_Radius - m_SkinWidth;
    // With height 1, radius 0.4, skin 0.1 and a start at y = 1 the foot is at 0, so with a step
    // offset of 0.5 a touch at 0.3 passes and one at 0.6 does not.
    if (touch.point.y - foot > m_StepOffset + kClimbTolerance)
        return false;
    if (m_ClimbingMode != NxClimbConstrained)
        return true;
    // An edge (no surface found under the touch) is a step; a surface must be walkable.
    const NxVec3 surface = surfaceNormal(touch, centre);
    return surface == NxVec3() || walkable(surface);
}

bool NxCapsuleController::advance(NxVec3& centre, const NxVec3& motion, Touch& touch)
{
    const float length = motion.magnitude();
    if (length <= 0.0f || !sweep(centre, motion, touch)) {
        centre = centre + motion;
        return false;
    }
    const NxVec3 direction = motion * (1.0f / length);
    // The gap is measured along the normal, so an oblique approach has to stop earlier: 0.001 head
    // on, 0.002 at a cosine of 0.5. The floor of 0.1 bounds it to 0.01 for grazing sweeps.
    const float approach = std::max(-Dot(direction, touch.normal), 0.1f);
    const float travel = std::clamp(touch.distance - kContactGap / approach, 0.0f, length);
    centre = centre + direction * travel;
    noteTouch(touch);
    return true;
}

bool NxCapsuleController::slide(NxVec3& centre, const NxVec3& motion)
{
    const float smallest = std::max(m_MinDistance, kSmallestMove);
    NxVec3 remaining = motion;
    bool touched = false;
    for (int i = 0; i < kSlideIterations && remaining.magnitude() > smallest; ++i) {
        const NxVec3 before = centre;
        Touch touch;
        if (!advance(centre, remaining, touch))
            break;
        touched = true;
        remaining = remaining - (centre - before);
        NxVec3 normal = touch.normal;
        // Only a face of walkable slope is slid up; an edge (whose touch normal
        // leans away from the face under it) is met as a wall.
        const NxVec3 surface = surfaceNormal(touch, centre);
        if (!walkable(surface) || Dot(surface, normal) < kSameFace) {
            // Met as an upright wall: the slide never climbs it.
            normal.y = 0.0f;
            const float size = normal.magnitude();
            if (size < 1.0e-6f)
                break;
            normal = normal * (1.0f / size);
        }
        // Strips the part that runs into the surface: (1, 0, 0) against the normal (-0.6, 0, 0.8)
        // becomes (0.64, 0, 0.48).
        remaining = remaining - normal * Dot(remaining, normal);
        // A corner may turn the rest against the original direction; stopping here keeps the
        // capsule from sliding back the way it came.
        if (Dot(remaining, motion) <= 0.0f)
            break;
    }
    return touched;
}

bool NxCapsuleController::sweep(const NxVec3& centre, const NxVec3& motion, Touch& touch) const
{
    const NxVec3 half(0.0f, m_Height * 0.5f, 0.0f);
    NxCapsule capsule;
    capsule.p0 = centre - half;
    capsule.p1 = centre + half;
    capsule.radius = m_Radius + m_SkinWidth;
    NxSweepQueryHit hit;
    if (!m_Scene.sweepCapsule(capsule, motion, NxAllShapes, m_ActiveGroups, m_Actor, true, hit))
        return false;
    touch.shape = hit.hitShape;
    touch.point = hit.point;
    // Turned against the motion, which advance relies on when it computes the approach.
    touch.normal = Dot(hit.normal, motion) > 0.0f ? -hit.normal : hit.normal;
    touch.distance = hit.t * motion.magnitude();
    return true;
}

NxVec3 NxCapsuleController::surfaceNormal(const Touch& touch, const NxVec3& centre) const
{
    NxVec3 inward(centre.x - touch.point.x, 0.0f, centre.z - touch.point.z);
    const float distance = inward.magnitude();
    // The inset never passes the axis, and a touch right under the axis is probed where it is.
    inward = distance > 1.0e-6f ? inward * (std::min(kProbeInset, distance) / distance) : NxVec3();
    NxRay ray;
    ray.orig = touch.point + inward + NxVec3(0.0f, kProbeHeight, 0.0f);
    ray.dir = NxVec3(0.0f, -1.0f, 0.0f);
    NxRaycastHit hit;
    // Looks from 0.05 above the touch to 0.05 below it, on the touched shape alone, so a
    // neighbouring shape cannot answer.
    if (!touch.shape->raycast(ray, 2.0f * kProbeHeight, NxRaycastNormal, hit))
        return {};
    return hit.worldNormal.y < 0.0f ? -hit.worldNormal : hit.worldNormal;
}

void NxCapsuleController::noteTouch(const Touch& touch)
{
    // The first touch of a shape is kept, so its point and normal are those of the attempt's
    // earliest contact with it.
    for (uint32_t i = 0; i < m_TouchCount; ++i)
        if (m_Touches[i].shape == touch.shape)
            return;
    if (m_TouchCount < m_Touches.size())
        m_Touches[m_TouchCount++] = touch;
}

void NxCapsuleController::report(const NxVec3& disp)
{
    if (m_Callback == nullptr)
        return;
    const float length = disp.magnitude();
    const NxVec3 direction = disp * (1.0f / length);
    for (uint32_t i = 0; i < m_TouchCount; ++i) {
        const Touch& touch = m_Touches[i];
        if (NxController* other = m_Manager.controllerOf(touch.shape->getActor())) {
            NxControllersHit hit;
            hit.controller = this;
            hit.other = other;
            m_Callback->onControllerHit(hit);
            continue;
        }
        NxControllerShapeHit hit;
        hit.controller = this;
        hit.shape = touch.shape;
        hit.worldPos = NxExtendedVec3(touch.point.x, touch.point.y, touch.point.z);
        hit.worldNormal = touch.normal;
        // Direction and length describe the whole asked displacement, not the part that was
        // travelled before the touch.
        hit.dir = direction;
        hit.length = length;
        m_Callback->onShapeHit(hit);
    }
}
