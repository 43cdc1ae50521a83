#pragma once

#include <box2d/b2_math.h>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/Joint2D.h"

// Base of the joint kinds that hold their bodies at an anchor point on each
// (ClassID 229, abstract). The anchor is in the local space of the joint's
// own game object, the connected anchor in that of the connected game
// object, or in world space without a connected body. Both are scaled by
// their game object's lossy scale (x, y) when the joint is built; the scale
// is not followed afterwards.
//
// Serialized after the Joint2D fields: "m_Anchor", "m_ConnectedAnchor"
// (Vector2f, meta flag 0x200000).
class AnchoredJoint2D : public Joint2D {
public:
    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode);

    // A non-finite anchor or connected anchor becomes (0, 0).
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Store the value; an existing joint is rebuilt (keeping saved angles).
    void SetAnchor(const Vector2f& anchor);
    void SetConnectedAnchor(const Vector2f& anchor);
    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }

protected:
    // Degrees to radians, as the joints convert their angles and speeds.
    static constexpr float kDegreesToRadians = 0.017453292f;
    // The bound of the kinds' serialized values.
    static constexpr float kMaxJointValue = 1000000.0f;
    // The value within [low, high]; not a number becomes low.
    static float ClampJointValue(float value, float low, float high)
    {
        return !(value >= low) ? low : (value > high ? high : value);
    }

    // The start every kind's Create shares: false (build nothing) unless the
    // game object is active and a connected Rigidbody2D, when one is set,
    // sits on an active game object; otherwise the two anchors scaled into
    // the local spaces of the two bodies.
    bool ScaledAnchors(b2Vec2& localAnchorA, b2Vec2& localAnchorB) const;
    // The connected body's angle minus the own body's now (radians); 0
    // unless both bodies exist.
    float RelativeAngle() const;
    // The connected Rigidbody2D when it is set and its game object active.
    Rigidbody2D* ActiveConnectedRigidbody() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

// Register callback: ("AnchoredJoint2D", 229, base Joint2D, abstract).
void DeclareAnchoredJoint2DClass();
