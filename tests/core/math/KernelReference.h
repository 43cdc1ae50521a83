#pragma once

// Scalar reference arithmetic for the batch matrix kernel tests, written out
// one entry at a time in the accumulation order the kernels promise, plus
// random data and guarded output buffers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"

namespace KernelReference {

inline float At(const Matrix4x4f& m, int row, int column) { return m.m_Data[4 * column + row]; }

// ((c3 + c0·x) + c1·y) + c2·z, the first step fused.
inline void PointFused(const Matrix4x4f& m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r) {
        float s = std::fma(At(m, r, 0), p[0], At(m, r, 3));
        const float y = At(m, r, 1) * p[1];
        s += y;
        const float z = At(m, r, 2) * p[2];
        out[r] = s + z;
    }
}

// ((c0·x + c1·y) + c2·z) + c3, both inner additions fused.
inline void PointSkinned(const Matrix4x4f& m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r) {
        const float x = At(m, r, 0) * p[0];
        const float s = std::fma(At(m, r, 2), p[2], std::fma(At(m, r, 1), p[1], x));
        out[r] = s + At(m, r, 3);
    }
}

// (c0·x + c1·y) + c2·z, both additions fused.
inline void Direction(const Matrix4x4f& m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r) {
        const float x = At(m, r, 0) * d[0];
        out[r] = std::fma(At(m, r, 2), d[2], std::fma(At(m, r, 1), d[1], x));
    }
}

inline Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = At(a, r, 0) * At(b, 0, c);
            s = std::fma(At(a, r, 1), At(b, 1, c), s);
            s = std::fma(At(a, r, 2), At(b, 2, c), s);
            s = std::fma(At(a, r, 3), At(b, 3, c), s);
            out.m_Data[4 * c + r] = s;
        }
    return out;
}

// bones[index[0]]·weight[0] + bones[index[1]]·weight[1] + …, the first term
// a product and the others fused.
inline Matrix4x4f Blend(const Matrix4x4f* bones, const int32_t* index, const float* weight, int count)
{
    Matrix4x4f out;
    for (int e = 0; e < 16; ++e) {
        float s = bones[index[0]].m_Data[e] * weight[0];
        for (int k = 1; k < count; ++k)
            s = std::fma(bones[index[k]].m_Data[e], weight[k], s);
        out.m_Data[e] = s;
    }
    return out;
}

class Random {
public:
    explicit Random(uint32_t seed) : m_Engine(seed) {}
    float Float(float low = -4.0f, float high = 4.0f)
    {
        return std::uniform_real_distribution<float>(low, high)(m_Engine);
    }
    int32_t Int(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(m_Engine); }
    std::vector<float> Floats(size_t count)
    {
        std::vector<float> v(count);
        for (float& f : v)
            f = Float();
        return v;
    }
    Matrix4x4f Matrix()
    {
        Matrix4x4f m;
        for (float& f : m.m_Data)
            f = Float();
        return m;
    }

private:
    std::mt19937 m_Engine;
};

// An output area with guard bytes in front of and behind it.
class GuardedBuffer {
public:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kPattern = 0xA5;

    explicit GuardedBuffer(size_t size) : m_Size(size), m_Bytes(size + 2 * kGuard, kPattern) {}
    uint8_t* data() { return m_Bytes.data() + kGuard; }
    size_t size() const { return m_Size; }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (m_Bytes[i] != kPattern || m_Bytes[kGuard + m_Size + i] != kPattern)
                return false;
        return true;
    }
    float FloatAt(size_t byteOffset)
    {
        float f;
        std::memcpy(&f, data() + byteOffset, sizeof f);
        return f;
    }

private:
    size_t m_Size;
    std::vector<uint8_t> m_Bytes;
};

// Byte-for-byte equality; n may be 0 with either pointer null.
inline bool SameBytes(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

inline Matrix4x4f Identity()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return m;
}

} // namespace KernelReference
