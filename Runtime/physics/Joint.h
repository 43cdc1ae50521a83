#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Component.h"

class NxJoint;
struct NxJointDesc;
class Rigidbody;
class Transform;

// Frame parts a frame refresh rewrites: 1 the axes and normals, 2 the anchors.
enum JointFrameFlags : int { kJointFrameAxes = 1, kJointFrameAnchors = 2, kJointFrameAll = 3 };

// Ties the rigid body of its game object to a connected body, or to the world
// without one, through one kit joint (abstract, ClassID 57). It holds what
// every kind shares: the connected body, the anchor and axis in the own
// transform's local space, the connected anchor (in the connected body's
// local space, or the world's), the break limits and whether the two bodies
// collide. The kinds fill their own part of the kit descriptor; the frames,
// actors, break limits and the create-or-load of the kit joint are done here.
// Main thread only.
//
// Serialized after the Component fields: "m_ConnectedBody", the anchor block
// of every kind but the fixed joint ("m_Anchor", "m_Axis",
// "m_AutoConfigureConnectedAnchor", alignment, "m_ConnectedAnchor"), the
// kind's fields, then "m_BreakForce", "m_BreakTorque", "m_EnableCollision".
class Joint : public Component {
public:
    Joint(MemoryLabel label, ObjectCreationMode mode);
    ~Joint() override;

    // Built while the game object is active in the hierarchy, else released.
    void OnAwake(int32_t mode) override;
    // A connected body that is the own body is cleared.
    void CheckConsistency() override;
    // Anchor at the top centre of the renderer's local bounds (the origin
    // without them), connected anchor zero, auto-configure on, axis (1, 0, 0).
    void Reset() override;
    // Released, whatever the kind of deactivation.
    void Deactivate(int32_t mode) override;

    // Each setter stores, then refreshes the live joint's frames.
    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    // The kinds push the flag into a live joint first.
    virtual void SetEnableCollision(bool value);
    // World anchor, axis and normal of the own side.
    virtual void ComputeWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Creates the kit joint, or updates the live one, from all fields.
    virtual void Build() = 0;
    // Rewrites the live joint's frames (JointFrameFlags).
    virtual void RefreshFrames(int flags) = 0;

    // Stores the reference (0 for the world); rebuilds while active, also
    // when it did not change.
    void SetConnectedBody(PPtr<Rigidbody> body);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    // Take effect at the next build.
    void SetBreakForce(float force) { m_BreakForce = force; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    float GetBreakTorque() const { return m_BreakTorque; }

    NxJoint* GetPhysicsJoint() const { return m_Joint; }
    // The kit broke and releases the joint: forget it without releasing.
    void ForgetPhysicsJoint() { m_Joint = nullptr; }
    void ReleasePhysicsJoint();

protected:
    template <class TransferT>
    void TransferConnectedBody(TransferT& transfer);
    template <class TransferT>
    void TransferAnchorBlock(TransferT& transfer);
    template <class TransferT>
    void TransferTail(TransferT& transfer);

    // Degrees to radians as the kit takes angles (x / 360 × 2π).
    static float DegreesToRadians(float degrees) { return degrees / 360.0f * 6.28318530717958647692f; }
    // Whether the live joint constrains its actors (state 1).
    bool IsSimulating() const;
    // The live joint's descriptor into desc when it is of desc's kind.
    void SaveLiveJoint(NxJointDesc& desc) const;
    // Break limits, user data, collision flag, actors (own on ownSide) and,
    // when not yet computed for a live joint, all frames. False, with an
    // error naming the joint, when the game object has no rigid body.
    bool CompleteDescriptor(NxJointDesc& desc, int ownSide);
    // Loads the descriptor into the live joint, or creates one; a joint that
    // stays broken is released and created anew.
    void LoadOrCreate(const NxJointDesc& desc);
    // The requested frames of the own side into slot ownSide, the connected
    // side's into the other.
    void FillLocalFrames(NxJointDesc& desc, int flags, int ownSide);
    // Loads into the live joint when it is of desc's kind; false when not.
    bool LoadLiveJoint(const NxJointDesc& desc);
    // Whether a refresh of a live joint may run (active game object, a simulating joint).
    bool CanRefresh();
    // The live joint's descriptor with the requested frames rewritten, loaded back.
    void RefreshLiveFrames(NxJointDesc& desc, int flags, int ownSide);
    // Sets or clears the collision bit of a simulating joint of desc's kind.
    void PushCollisionFlag(NxJointDesc& desc, bool value);
    // The own transform; null when detached.
    Transform* GetOwnTransform() const;
    // The connected body's transform when it resolves.
    Transform* GetConnectedTransform() const;
    Rigidbody* GetOwnBody() const;

    NxJoint* m_Joint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis{1.0f, 0.0f, 0.0f};
    bool m_FramesComputed = false;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    PPtr<Rigidbody> m_ConnectedBody;

private:
    // The connected world anchor; under auto-configure m_ConnectedAnchor is rewritten.
    Vector3f ResolveConnectedAnchor();
};

// Register callback: ("Joint", 57, base Component, abstract).
void DeclareJointClass();
