#pragma once

#include <array>
#include <cmath>
#include <cstring>

#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/rendering/LightProbes.h"

// A hand-made probe mesh: four probes at (1,0,0), (0,1,0), (0,0,1) and the
// origin, the one tetrahedron over them (cell 0) and an outer cell on each of
// its faces (cells 1..4, cell 1 + i across the face opposite vertex i). Hull
// rays point away from the centroid (cubic cells), or are all the same
// direction (quadratic cells) when asked.
struct LightProbeFixture {
    enum Rays { kDivergingRays, kParallelRays };

    explicit LightProbeFixture(Rays rays = kDivergingRays)
    {
        positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
        for (int probe = 0; probe < 4; ++probe) {
            ProbeCoefficients c;
            for (int j = 0; j < ProbeCoefficients::kCount; ++j)
                c.sh[j] = static_cast<float>(probe * 100 + j);
            coefficients.push_back(c);
            const Vector3f away = positions[probe] - Vector3f(0.25f, 0.25f, 0.25f);
            const Vector3f ray = rays == kDivergingRays ? away : Vector3f(0.3f, 0.4f, 0.5f);
            hullRays.push_back(ray * (1.0f / std::sqrt(Dot(ray, ray))));
        }
        ProbeCell inner;
        for (int i = 0; i < 4; ++i) {
            inner.indices[i] = i;
            inner.neighbors[i] = 1 + i;
        }
        // p - P3 = p: the weights of vertices 0..2 are p's coordinates.
        inner.matrix.Get(0, 0) = inner.matrix.Get(1, 1) = inner.matrix.Get(2, 2) = 1.0f;
        cells.push_back(inner);
        // The faces, wound so that (P2 - P0) x (P1 - P0) points out of the
        // tetrahedron.
        const std::array<std::array<int, 3>, 4> faces = {{{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}}};
        for (int f = 0; f < 4; ++f) {
            ProbeCell outer;
            for (int i = 0; i < 3; ++i)
                outer.indices[i] = faces[f][i];
            outer.neighbors[3] = 0;
            cells.push_back(outer);
        }
        for (int f = 0; f < 4; ++f) {
            ProbeCell& outer = cells[1 + f];
            // Across the edge opposite vertex i: the other face holding both
            // other vertices.
            for (int i = 0; i < 3; ++i) {
                const int a = outer.indices[(i + 1) % 3], b = outer.indices[(i + 2) % 3];
                for (int g = 0; g < 4; ++g)
                    if (g != f && Holds(faces[g], a) && Holds(faces[g], b))
                        outer.neighbors[i] = 1 + g;
            }
            FillOuterMatrix(outer, rays);
        }
    }

    void Apply(LightProbes& probes) const { probes.SetData(positions, coefficients, cells, hullRays); }

    // The bytes of an asset named "probes" holding this data as it stands,
    // checked or not.
    void Write(LabeledArray<uint8_t>& bytes) const
    {
        auto* empty = static_cast<LightProbes*>(
            Object::CreateByClassID(ClassIDs::LightProbes, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        empty->SetName("probes");
        WriteObjectToBytes(*empty, bytes, kSerializedFileData);
        bytes.resize(bytes.size() - 16);  // four empty arrays
        LabeledArray<uint8_t> arrays{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(arrays);
        BinaryWriteTransfer transfer(kSerializedFileData);
        transfer.GetCursor().Begin(writer);
        auto p = positions;
        auto c = coefficients;
        auto t = cells;
        auto h = hullRays;
        transfer.Transfer(p, "bakedPositions");
        transfer.Transfer(c, "bakedCoefficients");
        transfer.Transfer(t, "tetrahedra");
        transfer.Transfer(h, "hullRays");
        transfer.GetCursor().Complete();
        bytes.insert(bytes.end(), arrays.begin(), arrays.end());
    }

    // The t at which the outer cell's moved face passes through p, by
    // bisection on the plane test in double precision.
    double ReferenceT(int cell, const Vector3f& p) const
    {
        const ProbeCell& c = cells[cell];
        auto side = [&](double t) {
            std::array<std::array<double, 3>, 3> q;
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k)
                    q[i][k] = double(positions[c.indices[i]][k]) + t * double(hullRays[c.indices[i]][k]);
            const std::array<double, 3> e1 = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
            const std::array<double, 3> e2 = {q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
            const std::array<double, 3> n = {e2[1] * e1[2] - e2[2] * e1[1], e2[2] * e1[0] - e2[0] * e1[2],
                                             e2[0] * e1[1] - e2[1] * e1[0]};
            return (p.x - q[0][0]) * n[0] + (p.y - q[0][1]) * n[1] + (p.z - q[0][2]) * n[2];
        };
        double lo = 0.0, hi = 1.0;
        while (side(hi) > 0.0 && hi < 1e6)
            hi *= 2.0;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (side(mid) > 0.0 ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }

    LabeledArray<Vector3f> positions;
    LabeledArray<ProbeCoefficients> coefficients;
    LabeledArray<ProbeCell> cells;
    LabeledArray<Vector3f> hullRays;

private:
    static bool Holds(const std::array<int, 3>& face, int vertex)
    {
        return face[0] == vertex || face[1] == vertex || face[2] == vertex;
    }

    // The plane test of the moved face, (p - Q0) . ((Q2 - Q0) x (Q1 - Q0)),
    // is k0 + k1 t + k2 t^2 + k3 t^3 with each k affine in p: k = n . p - m.
    // Divided by the t^3 term it is the monic cubic the cell solves (rows a,
    // b, c); with parallel rays there is no t^3 term and the rows hold the
    // quadratic's a, b, c as they are.
    void FillOuterMatrix(ProbeCell& cell, Rays rays) const
    {
        const Vector3f& p0 = positions[cell.indices[0]];
        const Vector3f& r0 = hullRays[cell.indices[0]];
        const Vector3f e1 = positions[cell.indices[2]] - p0, d1 = hullRays[cell.indices[2]] - r0;
        const Vector3f e2 = positions[cell.indices[1]] - p0, d2 = hullRays[cell.indices[1]] - r0;
        // n(t) = (e1 + t d1) x (e2 + t d2) = n0 + n1 t + n2 t^2.
        const Vector3f n0 = Cross(e1, e2), n1 = Cross(e1, d2) + Cross(d1, e2), n2 = Cross(d1, d2);
        // n(t) . (p0 + t r0): m0 + m1 t + m2 t^2 + m3 t^3.
        const float m0 = Dot(n0, p0), m1 = Dot(n1, p0) + Dot(n0, r0), m2 = Dot(n2, p0) + Dot(n1, r0),
                    m3 = Dot(n2, r0);
        // Term k of the plane test: (n_k . p - m_k) with n3 = 0.
        const Vector3f n[4] = {n0, n1, n2, Vector3f()};
        const float m[4] = {m0, m1, m2, m3};
        if (rays == kDivergingRays) {
            cell.indices[3] = -1;
            const float lead = -m3;  // the t^3 coefficient
            for (int row = 0; row < 3; ++row) {
                const int k = 2 - row;  // a: t^2, b: t, c: 1
                SetRow(cell, row, n[k] * (1.0f / lead), -m[k] / lead);
            }
        } else {
            cell.indices[3] = -2;
            for (int row = 0; row < 3; ++row) {
                const int k = 2 - row;
                SetRow(cell, row, n[k], -m[k]);
            }
        }
    }

    static void SetRow(ProbeCell& cell, int row, const Vector3f& n, float constant)
    {
        cell.matrix.Get(row, 0) = n.x;
        cell.matrix.Get(row, 1) = n.y;
        cell.matrix.Get(row, 2) = n.z;
        cell.matrix.Get(row, 3) = constant;
    }
};
