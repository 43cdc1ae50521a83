#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/TransformSpace.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// Position, rotation and scale of a game object, and its place in the scene
// hierarchy. "Local" values are relative to the parent; the others are in
// world space. Angles of Euler values are in degrees.
class Transform : public Component {
public:
    // Enumerates a transform's children in order, reading the child count
    // and each child from the engine as it goes. A null outer raises
    // "System"."NullReferenceException" in MoveNext and get_Current.
    class Enumerator : public System::Collections::IEnumerator {
    public:
        Transform* outer;
        // -1 before the first MoveNext.
        int32_t currentIndex;

        static Enumerator* New(Transform* outer);
        bool MoveNext();
        // The child at the current index (raises outside the children).
        ScriptObject* get_Current();
        // Starts the enumeration again.
        void Reset();
    };

    // ---- Pose ----
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    // World rotation as Euler angles.
    Vector3 get_eulerAngles();
    void set_eulerAngles(Vector3 value);
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    // The world rotation applied to the x, y and z axes.
    Vector3 get_rightDirection();
    Vector3 get_upDirection();
    Vector3 get_forwardDirection();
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
    Vector3 TransformDirection(float x, float y, float z);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 TransformPoint(float x, float y, float z);
    Vector3 InverseTransformPoint(Vector3 position);

    // ---- Moving ----
    // Moves by `translation`, given along the transform's own axes (Self) or
    // the world's (World).
    void Translate(Vector3 translation, TransformSpace relativeTo = TransformSpace::Self);

    // ---- Rotating ----
    // Turns by Euler angles (degrees): after the local rotation (Self) or
    // about the world axes (World).
    void Rotate(Vector3 eulerAngles, TransformSpace relativeTo = TransformSpace::Self);
    void Rotate(float xAngle, float yAngle, float zAngle, TransformSpace relativeTo = TransformSpace::Self);
    // Turns by `angle` degrees about `axis`, a local axis (Self) or a world
    // one (World), through the transform's own position.
    void Rotate(Vector3 axis, float angle, TransformSpace relativeTo = TransformSpace::Self);
    // Rotates by `angle` degrees about the world-space `axis` through the
    // transform's own position.
    void RotateAround(Vector3 axis, float angle);
    // The same with the angle in radians.
    void RotateAroundInternal(Vector3 axis, float angle);
    // Turns the forward axis towards `worldPosition`, keeping the up axis as
    // close to `worldUp` as possible. Looking at its own position changes
    // nothing.
    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition);
    // Looks at the target's position; a null or destroyed target changes
    // nothing. The omitted up is (0, 1, 0).
    void LookAt(Transform* target, Vector3 worldUp);
    void LookAt(Transform* target);

    // ---- Hierarchy ----
    // Null for a root. Setting keeps the world pose; null makes a root. On a
    // RectTransform setting logs a warning to use SetParent (the reparenting
    // happens all the same).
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
    Transform* FindChildByPath(ScriptString* name);
    // A new enumerator over the children.
    Enumerator* GetEnumerator();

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
