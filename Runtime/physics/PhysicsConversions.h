#pragma once

#include "Platform/PhysicsKit/NxMath.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// Engine math values to and from the physics kit's.

inline NxVec3 ToNx(const Vector3f& v) { return {v.x, v.y, v.z}; }
inline Vector3f FromNx(const NxVec3& v) { return {v.x, v.y, v.z}; }
inline NxQuat ToNx(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternionf FromNx(const NxQuat& q) { return {q.x, q.y, q.z, q.w}; }

// The rotation (upper 3x3, row-major) and translation of an affine matrix.
inline NxMat34 ToNxPose(const Matrix4x4f& m)
{
    NxMat34 pose;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pose.M.m[row][column] = m.Get(row, column);
    pose.t = ToNx(m.GetPosition());
    return pose;
}

inline NxMat34 ToNxPose(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f m;
    m.ComposeTR(position, rotation);
    return ToNxPose(m);
}
