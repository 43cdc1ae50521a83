/*
 * Copies vectors, matrices, poses and quaternions between the kit's types and Bullet's, component
 * by component and without changing units or axes.
 */
#pragma once

#include <LinearMath/btTransform.h>

#include "Platform/PhysicsKit/NxMath.h"

// Bullet can also be built with double-precision scalars; such a build is stopped here, before
// values could be narrowed in these copies.
static_assert(sizeof(btScalar) == sizeof(float), "the physics kit runs on single-precision Bullet");

// Conversions between the kit's value types and Bullet's (inside the kit only).
namespace bullet_convert {

inline btVector3 ToBullet(const NxVec3& v) { return {v.x, v.y, v.z}; }
inline NxVec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

inline btMatrix3x3 ToBullet(const NxMat33& m)
{
    // Both sides are filled row by row, so no transpose is needed.
    return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}
inline NxMat33 FromBullet(const btMatrix3x3& b)
{
    NxMat33 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = b[r][c];
    return m;
}

inline btTransform ToBullet(const NxMat34& pose) { return btTransform(ToBullet(pose.M), ToBullet(pose.t)); }
inline NxMat34 FromBullet(const btTransform& t) { return {FromBullet(t.getBasis()), FromBullet(t.getOrigin())}; }

// Both types take the scalar part w last.
inline btQuaternion ToBullet(const NxQuat& q) { return {q.x, q.y, q.z, q.w}; }
inline NxQuat FromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace bullet_convert
