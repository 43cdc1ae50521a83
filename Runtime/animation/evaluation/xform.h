#pragma once

#include "Runtime/animation/evaluation/float4.h"

namespace gaitwork {

// Quaternions are (x, y, z, w) with w the scalar lane.
inline float4 quatIdentity() { return float4(0.0f, 0.0f, 0.0f, 1.0f); }
inline float4 quatConj(const float4& q) { return flipsigns(q, true, true, true, false); }

// Hamilton product a ⊗ b, each lane summed left to right:
// x = aw·bx + ax·bw + ay·bz − az·by, y = aw·by − ax·bz + ay·bw + az·bx,
// z = aw·bz + ax·by − ay·bx + az·bw, w = aw·bw − ax·bx − ay·by − az·bz.
inline float4 quatMul(const float4& a, const float4& b)
{
    const float4 t1 = float4(a.w()) * b;
    const float4 t2 = flipsigns(float4(a.x()) * shuffle<3, 2, 1, 0>(b), false, true, false, true);
    const float4 t3 = flipsigns(float4(a.y()) * shuffle<2, 3, 0, 1>(b), false, false, true, true);
    const float4 t4 = flipsigns(float4(a.z()) * shuffle<1, 0, 3, 2>(b), true, false, false, true);
    return ((t1 + t2) + t3) + t4;
}

// normalize(q.x·k, q.y·k, q.z·k, q.w): k = 0 gives the identity, 1 gives q.
inline float4 quatWeight(const float4& q, float k)
{
    return normalize(q * float4(k, k, k, 1.0f));
}

// normalize(a + t·(b' − a)), b' being b negated when dot(a, b) < 0.
inline float4 quatLerp(const float4& a, const float4& b, float t)
{
    const float4 aligned = dot(a, b) < 0.0f ? -b : b;
    return normalize(a + float4(t) * (aligned - a));
}

// Shortest-arc rotation from direction d to direction e. Opposite directions
// turn by π about an axis perpendicular to d; a zero direction gives the identity.
float4 quatArc(const float4& d, const float4& e);

// q·v·conj(q) for a unit quaternion q; the w lane of v is carried.
inline float4 quatRotate(const float4& q, const float4& v)
{
    return quatMul(quatMul(q, v), quatConj(q));
}

// The x axis rotated by the unit quaternion q.
inline float4 quatXAxis(const float4& q)
{
    const float x = q.x(), y = q.y(), z = q.z(), w = q.w();
    return float4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f);
}

// A transform: translation t (w carried), rotation q, scale s.
struct alignas(16) xform {
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float4 s{1.0f, 1.0f, 1.0f, 1.0f};

    static const char* GetTypeString() { return "xform"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};
static_assert(sizeof(xform) == 48);

inline bool bitequal(const xform& a, const xform& b)
{
    return bitequal(a.t, b.t) && bitequal(a.q, b.q) && bitequal(a.s, b.s);
}

// Global transform of a child from its parent's global p and its local l.
inline xform xformCompose(const xform& p, const xform& l)
{
    xform g;
    g.t = p.t + quatRotate(p.q, p.s * l.t);
    g.q = normalize(quatMul(p.q, l.q));
    g.s = p.s * l.s;
    return g;
}

// Local transform of a child from its parent's global p and its global g.
inline xform xformDecompose(const xform& p, const xform& g)
{
    const float4 inverseScale = float4(1.0f) / p.s;
    xform l;
    l.t = quatRotate(quatConj(p.q), g.t - p.t) * inverseScale;
    l.q = normalize(quatMul(quatConj(p.q), g.q));
    l.s = g.s * inverseScale;
    return l;
}

} // namespace gaitwork
