#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// Position, rotation and scale of a game object, and its place in the scene
// hierarchy. "Local" values are relative to the parent; the others are in
// world space. Angles of Euler values are in degrees.
class Transform : public Component {
public:
    // ---- Pose ----
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    // Normalised; a near-zero quaternion becomes no rotation.
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    // The world scale, approximate when rotations and non-uniform scales mix.
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    // ---- Conversions between local and world space ----
    // Directions are rotated only; points are also scaled and moved.
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);

    // ---- Rotating ----
    // Rotates by `angle` degrees about the world-space `axis` through the
    // transform's own position.
    void RotateAround(Vector3 axis, float angle);
    // The same with the angle in radians.
    void RotateAroundInternal(Vector3 axis, float angle);
    // Turns the forward axis towards `worldPosition`, keeping the up axis as
    // close to `worldUp` as possible. Looking at its own position changes
    // nothing.
    void LookAt(Vector3 worldPosition, Vector3 worldUp);

    // ---- Hierarchy ----
    // Null for a root. Setting keeps the world pose; null makes a root.
    Transform* get_parent();
    void set_parent(Transform* value);
    // Re-parents keeping the world pose.
    void SetParent(Transform* parent);
    // Re-parents keeping the world pose, or the local values when
    // `worldPositionStays` is false. A parent inside this transform's own
    // subtree changes nothing.
    void SetParent(Transform* parent, bool worldPositionStays);
    // The topmost ancestor; the transform itself for a root.
    Transform* get_root();
    int32_t get_childCount();
    // Raises "Transform child out of bounds" outside 0 .. childCount - 1.
    Transform* GetChild(int32_t index);
    // Makes every child a root, keeping its world pose.
    void DetachChildren();
    // Moves this transform to the front of its parent's children.
    void SetAsFirstSibling();
    // The descendant at a "/"-separated path of names (".." is the parent, ""
    // the transform itself), or null.
    Transform* Find(ScriptString* name);

    // Set by any change of the pose; scripts clear it when they have seen it.
    bool get_hasChanged();
    void set_hasChanged(bool value);

    // ---- The engine calls that carry value types, one member each; the
    // members above go through them ----
    void INTERNAL_get_position(Vector3* value);
    void INTERNAL_set_position(Vector3* value);
    void INTERNAL_get_localPosition(Vector3* value);
    void INTERNAL_set_localPosition(Vector3* value);
    void INTERNAL_get_localEulerAngles(Vector3* value);
    void INTERNAL_set_localEulerAngles(Vector3* value);
    void INTERNAL_get_rotation(Quaternion* value);
    void INTERNAL_set_rotation(Quaternion* value);
    void INTERNAL_get_localRotation(Quaternion* value);
    void INTERNAL_set_localRotation(Quaternion* value);
    void INTERNAL_get_localScale(Vector3* value);
    void INTERNAL_set_localScale(Vector3* value);
    void INTERNAL_get_lossyScale(Vector3* value);
    void INTERNAL_get_worldToLocalMatrix(Matrix4x4* value);
    void INTERNAL_get_localToWorldMatrix(Matrix4x4* value);
    static Vector3 INTERNAL_CALL_TransformDirection(Transform* self, Vector3* direction);
    static Vector3 INTERNAL_CALL_InverseTransformDirection(Transform* self, Vector3* direction);
    static Vector3 INTERNAL_CALL_TransformPoint(Transform* self, Vector3* position);
    static Vector3 INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3* position);
    static void INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3* axis, float angle);
    static void INTERNAL_CALL_LookAt(Transform* self, Vector3* worldPosition, Vector3* worldUp);
};

}  // namespace OrvaneEngine
