#pragma once

#include <cmath>

// The physics kit's small value types: vectors, quaternions, row-major 3x3
// rotations, rigid poses and boxes. Plain data, copied freely.

struct NxVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr NxVec3() = default;
    constexpr NxVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr NxVec3 operator+(const NxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr NxVec3 operator-(const NxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr NxVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr NxVec3 operator-() const { return {-x, -y, -z}; }
    constexpr bool operator==(const NxVec3&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// Rotation (x, y, z vector part, w scalar part); identity by default.
struct NxQuat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr bool operator==(const NxQuat&) const = default;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
};

// Row-major 3x3 matrix; identity by default.
struct NxMat33 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    constexpr bool operator==(const NxMat33&) const = default;
    bool isFinite() const;
    bool isIdentity() const { return *this == NxMat33{}; }
};

// A rigid pose: rotation M, then translation t.
struct NxMat34 {
    NxMat33 M;
    NxVec3 t;

    constexpr bool operator==(const NxMat34&) const = default;
    bool isFinite() const { return M.isFinite() && t.isFinite(); }
    bool isIdentity() const { return M.isIdentity() && t == NxVec3{}; }
};

// Axis-aligned box; empty (min above max) when freshly made.
struct NxBounds3 {
    NxVec3 min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    NxVec3 max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
};

// A ray from orig along dir (unit length; callers normalise it).
struct NxRay {
    NxVec3 orig;
    NxVec3 dir;
};

struct NxSphere {
    NxVec3 center;
    float radius = 0.0f;
};

// The points within radius of the segment from p0 to p1.
struct NxCapsule {
    NxVec3 p0, p1;
    float radius = 0.0f;
};

inline bool NxMat33::isFinite() const
{
    for (const auto& row : m)
        for (float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}
