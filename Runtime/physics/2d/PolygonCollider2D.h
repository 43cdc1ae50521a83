#pragma once

#include "Runtime/physics/2d/Polygon2D.h"
#include "Runtime/physics/2d/PolygonColliderBase2D.h"

// The polygon collider (ClassID 60): its outline is the Polygon2D "m_Poly" in
// the collider's local space. Built with the square of Polygon2D's
// constructor; Reset gives a pentagon of radius 1 around the origin. The
// outline changes through serialization, Reset, ScriptReset (fitting it to
// the game object) and SetPolygon; none of these rebuilds the fixtures by
// itself: the next wake does.
//
// Serialized after the Collider2D fields: "m_Poly" (Polygon2D).
class PolygonCollider2D : public PolygonColliderBase2D {
public:
    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    // The outline of the sprite of the game object's SpriteRenderer; failing
    // that a pentagon of radius max(extent x, extent y) (1 when not positive)
    // around the centre of the renderer's local bounds; failing that the
    // pentagon of Reset.
    void ScriptReset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const Polygon2D& GetPolygon() const override { return m_Poly; }
    // Replaces the outline (as loading does; no rebuild).
    void SetPolygon(const Polygon2D& polygon) { m_Poly = polygon; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Polygon2D m_Poly;
};

// Makes path 0 the only path of `polygon`: n points from straight above the
// centre, clockwise, point k at (sin(a)·rx + cx, cos(a)·ry + cy) with the
// angle a growing by 2π / n in single precision. n of 0 or less leaves path 0
// empty.
void SetRegularPolygonPath(int n, Polygon2D& polygon, float rx, float ry, float cx, float cy);

// Register callback: ("PolygonCollider2D", 60, base PolygonColliderBase2D).
void DeclarePolygonCollider2DClass();
