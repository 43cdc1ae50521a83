/*
 * Gives newborn particles a start offset and heading from a chosen shape, and estimates the box
 * such particles can reach. Awake binds the mesh, builds the vertex and triangle tables and seeds
 * the generator; OnBirth then draws from that generator per particle and hands an offset and a
 * direction to Place, directly or through PlaceOnMesh. Since the particles share one generator,
 * the number and order of draws in a shape decide what later particles get from the same seed.
 * Place keeps the speed a particle already has and replaces its direction, so velocities must be
 * set beforehand.
 */
#include "Runtime/geometry/particles/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/geometry/mesh/TriangleStrips.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/geometry/particles/InitialModule.h"
#include "Runtime/scene/UserListNode.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// Runs backwards through the turn: r = 0 gives 2π and r = 0.25 gives three quarters of it.
float AngleFrom(float r)
{
    return (1.0f - r) * kTwoPi;
}

// The square root spreads points evenly by area. A draw of 0.75 gives 0.5, so the inner half of
// the radius, a quarter of the disc, receives a quarter of the draws.
float DiscFraction(float r)
{
    return std::sqrt(1.0f - r);
}

// A unit vector from two draws: z = 1 - 2·a, azimuth from b.
Vector3f OnSphere(float a, float b)
{
    // Slices of equal height cover equal areas of a sphere, so an even z with an even azimuth
    // crowds neither pole.
    const float z = 1.0f - 2.0f * a;
    const float phi = AngleFrom(b);
    const float ring = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(ring * std::cos(phi), ring * std::sin(phi), z);
}

uint8_t ToByte(float value)
{
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1 stays 255.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Per channel (particle × (mesh + 1)) >> 8: white keeps the particle colour.
ColorRGBA32 MultiplyColor(ColorRGBA32 particle, ColorRGBA32 mesh)
{
    // The + 1 makes 255 an exact factor of one: 200 * 256 >> 8 is 200, while a mesh value of 127
    // gives 200 * 128 >> 8 = 100.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((((particle.rgba >> shift) & 0xFFu) * (((mesh.rgba >> shift) & 0xFFu) + 1u)) >> 8) << shift;
    return ColorRGBA32(out);
}

} // namespace

void ShapeModule::Awake(const ParticleMainSettings& main, UserListNode& meshUser)
{
    // Leaves the old mesh's user list before joining another. The node's address is kept for
    // ForgetMesh, so the node has to outlive that use.
    meshUser.Detach();
    m_MeshUser = &meshUser;
    m_MeshPtr = m_Mesh.Resolve();
    if (m_MeshPtr != nullptr)
        m_MeshPtr->AddUser(meshUser);
    RebuildMeshCache();
    ResetSeed(main);
}

void ShapeModule::ResetSeed(const ParticleMainSettings& main)
{
    m_Random.Seed(main.randomSeed != 0 ? main.randomSeed : NextParticleSeed());
}

// The node is null until Awake has run. Rebuilding without a mesh just empties the tables, so mesh
// placement finds nothing to pick from.
void ShapeModule::ForgetMesh()
{
    if (m_MeshUser != nullptr)
        m_MeshUser->Detach();
    m_MeshPtr = nullptr;
    RebuildMeshCache();
}

void ShapeModule::RebuildMeshCache()
{
    // Cleared before the checks, so an early return leaves empty tables instead of those of the
    // previous mesh.
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    if (m_MeshPtr == nullptr)
        return;
    const Mesh& mesh = *m_MeshPtr;
    const uint32_t count = mesh.GetVertexCount();
    const VertexData& data = mesh.GetVertexData();
    const ChannelFormatTable formats = data.ChannelFormatPairs();
    const bool floatPositions = formats[kChannelVertex].format == kChannelFormatFloat &&
                                formats[kChannelVertex].dimension >= 3;
    if (!mesh.IsReadable() || count == 0 || !floatPositions || data.ChannelPointer(kChannelVertex) == nullptr)
        return;
    m_Vertices.resize(count);
    const StrideIterator<Vector3f> positions = data.Vector3Channel(kChannelVertex);
    const bool normals = formats[kChannelNormal].format == kChannelFormatFloat &&
                         formats[kChannelNormal].dimension >= 3 && data.ChannelPointer(kChannelNormal) != nullptr;
    const bool colors = formats[kChannelColor].format == kChannelFormatColor &&
                        data.ChannelPointer(kChannelColor) != nullptr;
    // These iterators are made even for a channel that is absent; the two flags above decide
    // whether they are read.
    const StrideIterator<Vector3f> normal = data.Vector3Channel(kChannelNormal);
    const StrideIterator<ColorRGBA32> color = data.ColorChannel();
    for (uint32_t v = 0; v < count; ++v) {
        m_Vertices[v].position = positions[v];
        // A zero normal gives Place no direction, so such a particle starts with no velocity
        // unless directions are random.
        m_Vertices[v].normal = normals ? normal[v] : Vector3f(0.0f, 0.0f, 0.0f);
        m_Vertices[v].color = colors ? color[v] : ColorRGBA32(255, 255, 255, 255);
    }
    // Needs the positions filled in above. On failure the vertices go too, so even vertex
    // placement treats the mesh as absent.
    if (!BuildTriangles(mesh)) {
        m_Vertices.clear();
        m_Triangles.clear();
        m_TotalArea = 0.0f;
    }
}

bool ShapeModule::BuildTriangles(const Mesh& mesh)
{
    if (mesh.SubMeshCount() == 0)
        return false;
    const SubMesh& sub = mesh.GetSubMesh(0);
    if (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip)
        return false;
    const uint16_t* indices = mesh.SubMeshIndices(0);
    // Indices are 16 bits wide, hence two bytes each.
    const size_t first = sub.firstByte / 2;
    // The min keeps the unsigned subtraction from wrapping. With 300 indices in the mesh, a start
    // at 240 leaves 60, and a start at 400 leaves 0 and is refused.
    if (indices == nullptr || sub.indexCount == 0 || size_t(sub.indexCount) > mesh.IndexCount() - std::min<size_t>(first, mesh.IndexCount()))
        return false;
    // Checking the indices once here lets the area loop and SampleTriangle use them without bounds
    // tests.
    const size_t vertexCount = m_Vertices.size();
    for (uint32_t k = 0; k < sub.indexCount; ++k)
        if (indices[k] >= vertexCount)
            return false;
    // Declared outside the strip branch because `triangles` may point into it until the loop below
    // ends.
    std::vector<uint16_t> list;
    const uint16_t* triangles = indices;
    size_t triangleCount = sub.indexCount / 3;
    if (sub.topology == kPrimitiveTriangleStrip) {
        triangleCount = TriangleStrips::CountTriangles(indices, sub.indexCount);
        list.resize(triangleCount * 3);
        TriangleStrips::ToTriangleList16(indices, sub.indexCount, list.data());
        triangles = list.data();
    }
    m_Triangles.reserve(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t) {
        const uint16_t* index = triangles + 3 * t;
        const Vector3f& a = m_Vertices[index[0]].position;
        const Vector3f area3 = Cross(m_Vertices[index[1]].position - a, m_Vertices[index[2]].position - a);
        // The cross product's length is the parallelogram's area, twice the triangle's. Triangles
        // of zero area are kept; if all are such, the total is 0 and sampling settles on the
        // first.
        const float area = 0.5f * Magnitude(area3);
        // Triangles of non-finite positions could never be picked fairly.
        if (!std::isfinite(area))
            continue;
        m_Triangles.push_back(MeshTriangle{area, {index[0], index[1], index[2]}});
        m_TotalArea += area;
    }
    // Largest first keeps the linear search in SampleTriangle short, since big triangles are the
    // likeliest picks.
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const MeshTriangle& a, const MeshTriangle& b) { return a.area > b.area; });
    return !m_Triangles.empty();
}

void ShapeModule::OnBirth(const ParticleRunState& state, ParticleArrays& p, const Matrix4x4f& m, size_t first)
{
    const float alpha = angle / 360.0f * 2.0f * 3.1415927f;
    const float S = std::sin(alpha);
    const float C = std::cos(alpha);
    const float R = radius;
    const auto draw = [this] { return m_Random.NextParticleUnit(); };
    for (size_t i = first; i < p.Count(); ++i) {
        switch (type) {
        case kSphere:
        case kSphereShell:
        case kHemisphere:
        case kHemisphereShell: {
            const float z = 1.0f - 2.0f * draw();
            const float phi = AngleFrom(draw());
            // The cube root spreads points evenly by volume: a draw of 0.125 gives 0.5, and the
            // inner half of the radius holds an eighth of the ball. Shells skip this draw, so they
            // use two numbers where solids use three.
            const float c = (type == kSphere || type == kHemisphere) ? std::pow(draw(), 0.33333334f) : 1.0f;
            const float ring = std::sqrt(std::max(1.0f - z * z, 0.0f));
            Vector3f offset = Vector3f(c * ring * std::cos(phi), c * ring * std::sin(phi), c * z) * R;
            // Folds the lower half upwards before Place, where the offset also serves as the
            // direction.
            if (type == kHemisphere || type == kHemisphereShell)
                offset.z = std::fabs(offset.z);
            Place(state, p, m, i, offset, offset, randomDirection);
            break;
        }
        case kCone: {
            const float phi = AngleFrom(draw());
            const float rho = DiscFraction(draw());
            const Vector3f offset(R * rho * std::cos(phi), R * rho * std::sin(phi), 0.0f);
            // The same rho sets position and tilt: a particle at the centre heads straight along
            // z, and one on the rim leans by the full angle.
            Vector3f direction(S * rho * std::cos(phi), S * rho * std::sin(phi), C);
            // Random here means another direction within the cone. Place is therefore told false,
            // as its own random choice covers the whole sphere.
            if (randomDirection) {
                const float phi2 = AngleFrom(draw());
                const float rho2 = DiscFraction(draw());
                direction = Vector3f(S * rho2 * std::cos(phi2), S * rho2 * std::sin(phi2), C);
            }
            Place(state, p, m, i, offset, direction, false);
            break;
        }
        case kBox: {
            const float X = boxX * 0.5f;
            const float Y = boxY * 0.5f;
            const float Z = boxZ * 0.5f;
            // Separate statements fix the order of the draws, which C++ leaves open between
            // function arguments.
            const float r1 = draw();
            const float r2 = draw();
            const float r3 = draw();
            // Each term equals half-size * (1 - 2r): with boxX = 2, a draw of 0.25 gives 0.75 -
            // 0.25 = 0.5.
            const Vector3f offset(X * (1.0f - r1) - X * r1, Y * (1.0f - r2) - Y * r2, Z * (1.0f - r3) - Z * r3);
            Place(state, p, m, i, offset, Vector3f(0.0f, 0.0f, 1.0f), randomDirection);
            break;
        }
        case kMesh:
            PlaceOnMesh(state, p, m, i);
            break;
        case kConeShell:
        case kConeVolumeShell: {
            const float phi = AngleFrom(draw());
            const float length2 = std::cos(phi) * std::cos(phi) + std::sin(phi) * std::sin(phi);
            const float rim = std::sqrt(length2);
            const float px = rim > 0.00001f ? std::cos(phi) / rim : 0.0f;
            const float py = rim > 0.00001f ? std::sin(phi) / rim : 0.0f;
            const Vector3f base(R * px, R * py, 0.0f);
            // This type stays on the base rim; the other one goes on to slide up the side by a
            // random part of `length`.
            if (type == kConeShell) {
                Vector3f direction(S * px, S * py, C);
                if (randomDirection) {
                    const float phi2 = AngleFrom(draw());
                    const float rho2 = DiscFraction(draw());
                    direction = Vector3f(S * rho2 * std::cos(phi2), S * rho2 * std::sin(phi2), C);
                }
                Place(state, p, m, i, base, direction, false);
                break;
            }
            const Vector3f d(S * px, S * py, C);
            const float lambda = length * draw();
            const float dl = Magnitude(d);
            const Vector3f offset = dl > 0.00001f ? base + d * (lambda / dl) : base;
            Place(state, p, m, i, offset, d, randomDirection);
            break;
        }
        case kConeVolume: {
            const float phi = AngleFrom(draw());
            const float rho = DiscFraction(draw());
            const Vector3f d(S * rho * std::cos(phi), S * rho * std::sin(phi), C);
            const float lambda = length * draw();
            // For rho below 1, d is shorter than 1, so dividing by its length makes lambda a true
            // distance. At 90 degrees with rho near 0 there is almost no direction left, and the
            // particle stays on the base.
            const float dl = Magnitude(d);
            const Vector3f base(R * rho * std::cos(phi), R * rho * std::sin(phi), 0.0f);
            const Vector3f offset = dl > 0.00001f ? base + d * (lambda / dl) : base;
            Place(state, p, m, i, offset, d, randomDirection);
            break;
        }
        default:
            break;
        }
    }
}

void ShapeModule::Place(const ParticleRunState& state, ParticleArrays& p, const Matrix4x4f& m, size_t i,
                        Vector3f offset, Vector3f direction, bool random)
{
    if (random) {
        // Drawn into named values first, so that a and b take the generator's numbers in a fixed
        // order.
        const float a = m_Random.NextParticleUnit();
        const float b = m_Random.NextParticleUnit();
        direction = OnSphere(a, b);
    }
    const float length = Magnitude(direction);
    direction = length > 0.00001f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    offset = Scale(offset, state.emitterScale);
    const Vector3f t = m.GetPosition();
    // The particle already sits at the matrix's translation, so that is taken off again. With a
    // translation of (5, 0, 0), no rotation and an offset of (1, 0, 0), moved is (1, 0, 0) and the
    // position goes from 5 to 6.
    const Vector3f moved = m.MultiplyPoint3(offset) - t;
    p.position[i] = p.position[i] + moved;
    const float speed = Magnitude(p.velocity[i]);
    p.velocity[i] = m.MultiplyVector3(direction * speed);
    if (p.HasAxisOfRotation()) {
        // A horizontal axis at right angles to the direction. It vanishes when the direction runs
        // along z, so the displacement is tried next and then plain y. For direction (0, 0, 1) and
        // moved (0.5, 0, 0) the axis is (0, 1, 0). The limit 0.01 is on the squared length, so 0.1
        // in length.
        Vector3f axis(-direction.y, direction.x, 0.0f);
        if (double(SqrMagnitude(axis)) <= 0.01)
            axis = Vector3f(-moved.y, moved.x, 0.0f);
        if (double(SqrMagnitude(axis)) <= 0.01)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        p.axisOfRotation[i] = Normalize(axis);
    }
}

void ShapeModule::PlaceOnMesh(const ParticleRunState& state, ParticleArrays& p, const Matrix4x4f& m, size_t i)
{
    // Also protects the modulo and the first-triangle access further on from empty tables.
    if (m_MeshPtr == nullptr || m_Vertices.empty() || m_Triangles.empty())
        return;
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    if (placementMode == kVertex) {
        // Picks among all the mesh's vertices with no regard to area, not just those the first
        // sub-mesh uses.
        const MeshVertex& vertex = m_Vertices[m_Random.NextStep() % uint32_t(m_Vertices.size())];
        position = vertex.position;
        normal = vertex.normal;
        color = vertex.color;
    } else {
        SampleTriangle(placementMode == kEdge, position, normal, color);
    }
    Place(state, p, m, i, position, normal, randomDirection);
    // Multiplies into the colour already stored, so the start colour has to be set before this.
    p.color[i] = MultiplyColor(p.color[i], color);
}

void ShapeModule::SampleTriangle(bool edge, Vector3f& position, Vector3f& normal, ColorRGBA32& color)
{
    // Picks a triangle in proportion to its area. With areas 6, 3 and 1, a draw of 0.3 gives a
    // target of 7; the running sum passes it at 9, the second triangle.
    const float target = (1.0f - m_Random.NextParticleUnit()) * m_TotalArea;
    // Stays the choice if rounding leaves the sum just short of the target, as the total was added
    // up in another order before sorting.
    const MeshTriangle* picked = &m_Triangles[0];
    float sum = 0.0f;
    for (const MeshTriangle& triangle : m_Triangles) {
        sum += triangle.area;
        if (sum >= target) {
            picked = &triangle;
            break;
        }
    }
    float a = m_Random.NextParticleUnit();
    float b = m_Random.NextParticleUnit();
    // Folds the far half of the unit square back into the triangle, keeping the spread even: 0.75
    // and 0.5 become 0.25 and 0.5, which leaves c = 0.25.
    if (a + b > 1.0f) {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float c = 1.0f - a - b;
    if (edge) {
        // Splits one weight between the other two, so the sum stays 1 and the point lands on an
        // edge: v0 to v2 for an odd draw, v1 to v2 for an even one.
        if (m_Random.NextStep() & 1u) {
            a += b / 2.0f;
            c += b / 2.0f;
            b = 0.0f;
        } else {
            b += a / 2.0f;
            c += a / 2.0f;
            a = 0.0f;
        }
    }
    const MeshVertex& v0 = m_Vertices[picked->index[0]];
    const MeshVertex& v1 = m_Vertices[picked->index[1]];
    const MeshVertex& v2 = m_Vertices[picked->index[2]];
    position = v0.position * a + v1.position * b + v2.position * c;
    // The blend is generally shorter than unit length; Place normalizes it.
    normal = v0.normal * a + v1.normal * b + v2.normal * c;
    const auto channel = [&](int shift) {
        const float mixed = float((v0.color.rgba >> shift) & 0xFFu) / 255.0f * a +
                            float((v1.color.rgba >> shift) & 0xFFu) / 255.0f * b +
                            float((v2.color.rgba >> shift) & 0xFFu) / 255.0f * c;
        return uint32_t(ToByte(mixed)) << shift;
    };
    color = ColorRGBA32(channel(0) | channel(8) | channel(16) | channel(24));
}

AABB ShapeModule::GetProceduralBounds(const Vector3f& scale, float a, float b) const
{
    const float R = radius;
    const float alpha = angle / 360.0f * 2.0f * 3.1415927f;
    const float S = std::sin(alpha);
    const float C = std::cos(alpha);
    Vector3f low;
    Vector3f high;
    switch (type) {
    case kSphere:
    case kSphereShell:
        low = Vector3f(-R, -R, -R);
        high = Vector3f(R, R, R);
        break;
    case kHemisphere:
    case kHemisphereShell:
        low = Vector3f(-R, -R, 0.0f);
        high = Vector3f(R, R, R);
        break;
    case kCone:
    case kConeShell:
        low = Vector3f(-R, -R, 0.0f);
        high = Vector3f(R, R, 0.0f);
        break;
    case kBox:
        high = Vector3f(boxX, boxY, boxZ) * 0.5f;
        low = high * -1.0f;
        break;
    case kMesh:
        if (m_MeshPtr != nullptr && m_MeshPtr->SubMeshCount() > 0) {
            const AABB& box = m_MeshPtr->GetSubMesh(0).localAABB;
            low = box.m_Center - box.m_Extent;
            high = box.m_Center + box.m_Extent;
        }
        break;
    default: {
        // The side reaches outwards by length * S and up by length * C. Radius 1, length 5 and 30
        // degrees give e = 3.5 and a height of about 4.33.
        const float e = R + length * S;
        low = Vector3f(-e, -e, 0.0f);
        high = Vector3f(e, e, length * C);
        break;
    }
    }
    low = Scale(low, scale);
    high = Scale(high, scale);
    // lo and hi bound the start directions per axis. The full -1 to 1 stays for spheres, meshes
    // and freely random directions; the branches below narrow it and must match what OnBirth can
    // produce.
    Vector3f lo(-1.0f, -1.0f, -1.0f);
    Vector3f hi(1.0f, 1.0f, 1.0f);
    const bool coneLike = type == kCone || type == kConeShell || type == kConeVolume || type == kConeVolumeShell;
    if (randomDirection) {
        // Random directions of these two types stay inside the cone, so the narrow limits still
        // hold.
        if (type == kCone || type == kConeShell) {
            lo = Vector3f(-S, -S, 0.0f);
            hi = Vector3f(S, S, 1.0f);
        } else {
            a = std::fabs(a);
            b = std::fabs(b);
        }
    } else if (type == kHemisphere || type == kHemisphereShell) {
        lo.z = 0.0f;
    } else if (type == kBox) {
        lo = Vector3f(0.0f, 0.0f, 0.0f);
        hi = Vector3f(0.0f, 0.0f, 1.0f);
    } else if (coneLike) {
        lo = Vector3f(-S, -S, 0.0f);
        hi = Vector3f(S, S, 1.0f);
    }
    Vector3f outLow;
    Vector3f outHigh;
    for (int axis = 0; axis < 3; ++axis) {
        // Both a * lo and a * hi are compared because a negative a swaps which is smaller. For a
        // box of side 2 with a = 0 and b = 5, z runs from -1 to 1 + 5 = 6, giving centre 2.5 and
        // extent 3.5.
        outLow[axis] = std::min({a * lo[axis], a * hi[axis], low[axis], low[axis] + b * lo[axis]});
        outHigh[axis] = std::max({a * lo[axis], a * hi[axis], high[axis], high[axis] + b * hi[axis]});
    }
    return AABB((outLow + outHigh) * 0.5f, (outHigh - outLow) * 0.5f);
}
