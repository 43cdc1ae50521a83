#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/Collider.h"

class NxController;
class NxControllerManager;
struct RootMotionData;

// A collider for characters moved by explicit displacements (ClassID 143): an
// upright capsule driven by a kit controller, which makes its own kinematic
// actor and capsule shape (the collider's shape; its user data is this
// component). A move slides the capsule along what it touches, climbs steps up
// to the step offset and stops at slopes steeper than the slope limit; the
// shapes it touched reach the game object's scripts as "OnControllerColliderHit".
// It also applies an animator's root motion ("OnAnimatorMoveBuiltin").
//
// Serialized: the Component part only (it always loads enabled, not a
// trigger, without material); class version 2; "m_Height", "m_Radius",
// "m_SlopeLimit", "m_StepOffset", "m_SkinWidth" (floats, meta flags 0x800),
// "m_MinMoveDistance" (float), "m_Center" (Vector3f).
class CharacterController : public Collider {
public:
    // Centre, velocity, vertical speed and flags zero, no controller; the
    // sizes come from reset or data.
    CharacterController(MemoryLabel label, ObjectCreationMode mode);
    // A live controller is released through the manager.
    ~CharacterController() override;

    ClassID GetClassID() const override;
    // On an active game object the controller is built first (even when
    // disabled), then the Collider awake keeps or releases it.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Minimum move 0, skin 0.08, slope limit 45, step offset 0.3, height 2,
    // radius 0.3, centre zero.
    void Reset() override;
    // Radius the larger of (c.x + e.x) and (c.z + e.z) and height 2 (c.y + e.y)
    // from the renderer's local bounds (c, e); radius 0.5 and height 2 without.
    // The centre is kept.
    void ScriptReset() override;

    // Asked for true: logs "A Character Controller cannot be a trigger.". It
    // stays a non-trigger in every case.
    void SetIsTrigger(bool value) override;
    // The capsule's world box along world Y; the base without a shape.
    AABB GetWorldBounds() const override;
    // Releases any controller and creates a new one at the world centre; on
    // failure (no manager or scene, or the kit refuses) logs an error and is
    // left without controller and shape.
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override;
    void ReleaseShape() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    // Scale bit 0x8: the kit takes the scaled sizes; position bit 0x1: the
    // controller is put on the world centre and the vertical speed cleared.
    // Nothing else (a new parent changes nothing).
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override;
    NxCCDSkeleton* MakeCCDSkeleton(float scale) override;

    // Moves by the displacement and returns the collision flags (0x1 sides,
    // 0x2 above, 0x4 below); 0 without a controller. The touched shapes are
    // delivered as "OnControllerColliderHit", with immediate destruction
    // forbidden; a receiver that disables or destroys the controller ends the
    // move there (the remaining hits are dropped, nothing else changes).
    // Otherwise landing while falling clears the vertical speed, the velocity
    // becomes the filtered move over the frame's delta time (1 / delta, or 1
    // at a delta of 0.00001 or less) and the transform follows, silently.
    uint32_t Move(const Vector3f& displacement);
    // "OnAnimatorMoveBuiltin" while enabled: gravity into the vertical speed,
    // a move of the root motion (its vertical part blended with the fall by
    // the gravity weight), then the record's rotation; the record is marked applied.
    void ApplyRootMotion(RootMotionData& motion);

    // Each stores; a live controller takes both scaled sizes.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    // Each stores; a live controller is built again with it.
    void SetSlopeLimit(float degrees);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    // The kit's collision switch, passed on at each build.
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }

    // The capsule rule of the capsule collider: radius scale from the larger
    // of |x| and |z| of the lossy scale, height from |y|, the height without
    // the caps; each at least 0.00001.
    void GetScaledRadiusAndHeight(float& radius, float& height) const;
    Vector3f GetWorldCenter() const;
    // The kit's slope limit: the cosine of the angle, at least 0.
    float GetKitSlopeLimit() const;

    NxController* GetController() const { return m_Controller; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // With immediate destruction forbidden: false when a receiver took the
    // controller away.
    bool DeliverHits();
    void PushScaledSize();
    void RebuildIfLive();

    NxController* m_Controller = nullptr;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.0f;
    float m_SlopeLimit = 0.0f;
    float m_StepOffset = 0.0f;
    float m_Height = 0.0f;
    float m_Radius = 0.0f;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    uint32_t m_CollisionFlags = 0;
};

// Register callback: ("CharacterController", 143, base Collider).
void DeclareCharacterControllerClass();
// Initialise callback: the "OnAnimatorMoveBuiltin" handler.
void InitializeCharacterControllerClass();

// The physics module's start-up and shutdown: the kit's controller manager
// over a ControllerManagerAllocator. Destroying releases the manager (with any
// controller it still holds), then the allocator.
void CreateControllerManager();
void DestroyControllerManager();
// Null outside the two.
NxControllerManager* GetControllerManager();
