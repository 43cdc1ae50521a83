/*
 * Rebuilds a convex mesh from a cooked stream and derives the volume, centre of mass and unit-mass
 * inertia of the solid it bounds. The reader refuses bad data before any object is made, so the
 * constructor can integrate over the faces without checking an index again.
 */
#include "Platform/PhysicsKit/NxConvexMesh.h"

#include <LinearMath/btMatrix3x3.h>

#include <cmath>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/KitCookedFormat.h"

using namespace kit_cooked;
using namespace bullet_convert;

NxConvexMesh* NxConvexMesh::read(NxStream& stream)
{
    Reader reader(stream);
    if (reader.dword() != kConvexMeshTag || reader.dword() != kVersion)
        return nullptr;
    const uint32_t vertexCount = reader.dword();
    const uint32_t triangleCount = reader.dword();
    // A closed triangulated hull of V points has 2V - 4 triangles, so 2V leaves room for it: a
    // cube has 8 points, 12 triangles and a limit of 16. Both counts are checked before they size
    // the vectors below.
    if (vertexCount == 0 || vertexCount > kMaxVertices || triangleCount > 2 * vertexCount)
        return nullptr;
    std::vector<NxVec3> points(vertexCount);
    reader.bytes(points.data(), sizeof(NxVec3) * points.size());
    std::vector<uint32_t> indices(size_t(triangleCount) * 3);
    reader.bytes(indices.data(), sizeof(uint32_t) * indices.size());
    if (!reader.finish() || !PointsAreFinite(points) || !IndicesNamePoints(indices, vertexCount))
        return nullptr;
    return new NxConvexMesh(std::move(points), std::move(indices));
}

NxConvexMesh::NxConvexMesh(std::vector<NxVec3> points, std::vector<uint32_t> indices)
    : m_Points(std::move(points)), m_Indices(std::move(indices))
{
    computeMassProperties();
}

// The solid as tetrahedra from the first point to each face triangle: their
// signed volumes, centres and second moments add up to the whole's.
void NxConvexMesh::computeMassProperties()
{
    const btVector3 origin = ToBullet(m_Points.front());
    // Second moments of a tetrahedron with one corner at zero are det / 120 times corners *
    // canonical * transpose. For a, b, c as the unit axes, det is 1, the volume 1/6 and each
    // diagonal moment 2/120.
    const btMatrix3x3 canonical(2, 1, 1, 1, 2, 1, 1, 1, 2);
    double volume = 0.0;
    btVector3 weighted(0, 0, 0);
    btMatrix3x3 covariance(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        const btVector3 a = ToBullet(m_Points[m_Indices[t]]) - origin;
        const btVector3 b = ToBullet(m_Points[m_Indices[t + 1]]) - origin;
        const btVector3 c = ToBullet(m_Points[m_Indices[t + 2]]) - origin;
        const btMatrix3x3 corners(a.x(), b.x(), c.x(), a.y(), b.y(), c.y(), a.z(), b.z(), c.z());
        const float det = corners.determinant();
        volume += det / 6.0;
        weighted += (a + b + c) * (det / 24.0f);
        const btMatrix3x3 part = corners * canonical * corners.transpose();
        for (int r = 0; r < 3; ++r)
            covariance[r] += part[r] * (det / 120.0f);
    }
    // Written as a negation so that a NaN volume also ends here. A flat or faceless mesh keeps
    // volume 0 and takes its first point as centre, which avoids the divisions by v below.
    if (!(std::fabs(volume) > 1e-12)) {
        m_Centre = m_Points.front();
        return;
    }
    // Faces wound inwards make every sum negative; the sign turns them all back together.
    const float sign = volume < 0.0 ? -1.0f : 1.0f;
    const float v = static_cast<float>(std::fabs(volume));
    const btVector3 centre = weighted * sign / v;
    // Parallel axis step: moves the second moments from the first point to the centre of mass. In
    // the unit-axes example a diagonal entry becomes 1/60 - 1/96 = 1/160.
    for (int r = 0; r < 3; ++r)
        covariance[r] = covariance[r] * sign - centre * (centre[r] * v);
    const float trace = covariance[0][0] + covariance[1][1] + covariance[2][2];
    NxMat33 inertia;
    // Inertia is the trace on the diagonal minus the covariance, over the volume for unit mass:
    // (3/160 - 1/160) * 6 = 0.075 in the example.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            inertia.m[r][c] = ((r == c ? trace : 0.0f) - covariance[r][c]) / v;
    m_Volume = v;
    m_Centre = FromBullet(centre + origin);
    m_UnitInertia = inertia;
}
