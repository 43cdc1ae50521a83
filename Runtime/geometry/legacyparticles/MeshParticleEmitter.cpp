/*
 * Turns the slots that ParticleEmitter::Emit has just appended into particles on the surface of a
 * mesh. InitNewParticles resolves the mesh once, gathers its channels, indices and the frame's
 * matrices in a Placement, and runs PlaceParticle for each new slot. PlaceParticle picks a vertex
 * or a triangle; the paths that place a particle draw its energy first and end in InitParticleAt.
 * The draws come from the shared mesh generator, so adding, dropping or reordering one changes the
 * particles that follow.
 */
#include "Runtime/geometry/legacyparticles/MeshParticleEmitter.h"

#include <algorithm>

#include "Runtime/geometry/legacyparticles/LegacyParticleRandom.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kMeshEmitterTypeVersion = 2;
// Random draws of a usable triangle before the placement scans the sub-mesh
// from its start for one (strips: three different indices; both: every
// index within the vertices).
constexpr int kMaxRedraws = 16;

// The channel holds three floats per vertex (positions and normals are read so).
bool IsFloat3Channel(const VertexData& vertices, int channel)
{
    // A channel that passes is later read through a Vector3f iterator, which would misread another
    // format or dimension.
    const ChannelInfo& info = vertices.GetChannel(channel);
    return info.format == kChannelFormatFloat && info.dimension == 3;
}

Matrix33f MeshEmitterIdentity()
{
    Matrix33f m;
    m.MakeIdentity();
    return m;
}

}  // namespace

// What the placement of one frame's particles reads: the mesh's channels and
// sub-mesh 0's indices (none for an unusable mesh) and the frame's matrices.
struct MeshParticleEmitter::Placement {
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;  // null without a normal channel
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    uint32_t topology = kPrimitiveTriangles;
    bool usable = false;
    Vector3f velocity;
    Matrix33f rotation;
    Matrix33f scale;         // world scale, rotation and position taken out
    Matrix33f normalMatrix;  // transpose of the inverse of rotation × scale
    float deltaTime = 0.0f;

    // Strips repeat an index to join pieces, as in 4, 5, 5, and such joins have no area to place a
    // particle in. The range tests keep an index from reading past the vertex channels.
    bool IsValidTriangle(uint32_t a, uint32_t b, uint32_t c) const
    {
        return a != b && b != c && a != c && a < vertexCount && b < vertexCount && c < vertexCount;
    }
};

MeshParticleEmitter::MeshParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode)
{
}

ClassID MeshParticleEmitter::GetClassID() const
{
    return ClassIDs::MeshParticleEmitter;
}

// Neither m_Mesh nor the walk position in m_VertexCounter is touched here.
void MeshParticleEmitter::Reset()
{
    ParticleEmitter::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

// One field list serves writing, reading and the type tree, which keeps the three in the same
// order.
template <class TransferT>
void MeshParticleEmitter::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    // Pads after the two flags so the floats start on a four-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshParticleEmitter::TransferWrite(BinaryWriteTransfer& transfer)
{
    ParticleEmitter::TransferWrite(transfer);
    TransferFields(transfer);
}

void MeshParticleEmitter::TransferRead(BinaryReadTransfer& transfer)
{
    ParticleEmitter::TransferRead(transfer);
    TransferFields(transfer);
}

void MeshParticleEmitter::TransferReferences(ReferenceRemapTransfer& transfer)
{
    ParticleEmitter::TransferReferences(transfer);
    // Only the mesh is passed on, since the flags and speeds refer to no object.
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshParticleEmitter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    ParticleEmitter::TransferTypeTree(transfer);
    // Comes after the base call, which sets a version of its own on the same transfer.
    transfer.SetNodeVersion(kMeshEmitterTypeVersion);
    TransferFields(transfer);
}

void MeshParticleEmitter::InitNewParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                           const Matrix33f& rotation, size_t first, float deltaTime)
{
    Placement placement;
    placement.velocity = velocity;
    placement.rotation = rotation;
    placement.deltaTime = deltaTime;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    placement.scale = transform != nullptr ? transform->GetWorldScaleMatrix() : MeshEmitterIdentity();
    // Normals need the inverse transpose, or a non-uniform scale would tilt them off the surface.
    // With x scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0), still square to the surface
    // direction (1, -1, 0), which the scale turns into (2, -1, 0).
    placement.normalMatrix = rotation;
    placement.normalMatrix *= placement.scale;
    placement.normalMatrix.InvertTranspose();

    const Mesh* mesh = m_Mesh.Resolve();

    // The order of the tests matters: sub-mesh 0 is looked at only once it is known to exist. If
    // one fails, usable stays false and the particles start at the emitter's origin.
    if (mesh != nullptr && mesh->SubMeshCount() > 0 && mesh->GetSubMesh(0).indexCount != 0 &&
        mesh->GetVertexData().GetDataPtr() != nullptr && IsFloat3Channel(mesh->GetVertexData(), 0)) {
        const VertexData& vertices = mesh->GetVertexData();
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        placement.usable = true;
        placement.vertexCount = mesh->GetVertexCount();
        placement.positions = vertices.Vector3Channel(0);
        if (IsFloat3Channel(vertices, 1))
            placement.normals = vertices.Vector3Channel(1);
        placement.indices = mesh->SubMeshIndices(0);
        // Never past the index buffer, whatever the sub-mesh claims.
        const size_t bytes = mesh->GetIndexBuffer().size();
        // Indices are 16 bits wide, so a 64-byte buffer with firstByte 40 leaves (64 - 40) / 2 =
        // 12 indices, and a sub-mesh claiming 30 is cut to 12.
        const size_t available = placement.indices != nullptr ? (bytes - subMesh.firstByte) / 2 : 0;
        placement.indexCount = static_cast<uint32_t>(std::min<size_t>(subMesh.indexCount, available));
        placement.topology = subMesh.topology;
    }

    // Slots before first hold older particles and keep their state; the bounds only grow to take
    // in the new ones.
    for (size_t i = first; i < particles.size(); ++i) {
        PlaceParticle(placement, particles[i]);
        GetInfo().bounds.Encapsulate(particles[i].position);
    }
}

void MeshParticleEmitter::PlaceParticle(const Placement& placement, LegacyParticle& particle)
{
    // The zero normal cancels the normal speed, though InitParticleAt still draws it.
    if (!placement.usable) {
        InitParticleEnergy(LegacyParticleRandom::Mesh(), particle, placement.deltaTime);
        InitParticleAt(placement, particle, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // The systematic walk wins when both it and triangle interpolation are switched on.
    if (m_Systematic) {
        if (placement.vertexCount == 0)
            return;
        // The counter outlives the frame and a change of mesh, so it can lie past the end of a
        // smaller mesh and must be brought back before use.
        if (m_VertexCounter >= placement.vertexCount)
            m_VertexCounter = 0;
        InitParticleAtVertex(placement, particle, m_VertexCounter);
        // With 4 vertices the walk goes 0, 1, 2, 3, 0.
        m_VertexCounter = m_VertexCounter + 1 == placement.vertexCount ? 0 : m_VertexCounter + 1;
        return;
    }
    if (m_InterpolateTriangles) {
        if (placement.topology == kPrimitiveTriangles)
            InitParticleOnTriangle(placement, particle);
        else if (placement.topology == kPrimitiveTriangleStrip)
            InitParticleOnStrip(placement, particle);
        return;
    }
    if (placement.vertexCount != 0)
        InitParticleAtVertex(placement, particle, LegacyParticleRandom::Mesh().NextStep() % placement.vertexCount);
}

// The vertex must be below vertexCount; PlaceParticle ensures that by wrapping its counter or by a
// modulo.
void MeshParticleEmitter::InitParticleAtVertex(const Placement& placement, LegacyParticle& particle,
                                               uint32_t vertex) const
{
    InitParticleEnergy(LegacyParticleRandom::Mesh(), particle, placement.deltaTime);
    Vector3f normal(0, 0, 0);
    if (placement.normals.GetPointer() != nullptr) {
        normal = placement.normalMatrix.MultiplyVector3(placement.normals[vertex]);
        // A zero normal stays zero rather than being divided by its zero length, and the particle
        // then gets no speed along it.
        if (SqrMagnitude(normal) != 0.0f)
            normal = Normalize(normal);
    }
    InitParticleAt(placement, particle, placement.positions[vertex], normal);
}

void MeshParticleEmitter::InitParticleOnTriangle(const Placement& placement, LegacyParticle& particle) const
{
    RandomGenerator& random = LegacyParticleRandom::Mesh();
    InitParticleEnergy(random, particle, placement.deltaTime);
    // Eight indices make two triangles and the last two are ignored. Zero has to be caught before
    // the modulo below.
    const uint32_t triangleCount = placement.indexCount / 3;
    if (triangleCount == 0) {
        // Not one whole triangle: the particle starts at the origin.
        InitParticleAt(placement, particle, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // Checks the range only: a triangle that repeats a corner is accepted here, unlike in a strip.
    auto inRange = [&](uint32_t t) {
        const uint16_t* corners = placement.indices + 3 * t;
        return corners[0] < placement.vertexCount && corners[1] < placement.vertexCount &&
               corners[2] < placement.vertexCount;
    };
    uint32_t t = random.NextStep() % triangleCount;
    // Triangles with a corner past the vertices are skipped, never read.
    for (int draw = 0; !inRange(t) && draw < kMaxRedraws; ++draw)
        t = random.NextStep() % triangleCount;
    // Random draws may keep missing when few triangles are usable, so the scan settles it; t ends
    // at triangleCount when there is none.
    if (!inRange(t)) {
        for (t = 0; t < triangleCount && !inRange(t); ++t) {
        }
        if (t == triangleCount) {
            InitParticleAt(placement, particle, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            return;
        }
    }
    const uint16_t* corners = placement.indices + 3 * t;
    InitParticleInTriangle(placement, particle, corners[0], corners[1], corners[2]);
}

void MeshParticleEmitter::InitParticleOnStrip(const Placement& placement, LegacyParticle& particle) const
{
    RandomGenerator& random = LegacyParticleRandom::Mesh();
    InitParticleEnergy(random, particle, placement.deltaTime);
    const uint32_t count = placement.indexCount;
    const uint16_t* indices = placement.indices;
    // A strip triangle is named by its last index d, so d must be at least 2. Winding does not
    // matter, as normals are blended from the vertices and not taken from the corner order.
    auto valid = [&](uint32_t d) { return placement.IsValidTriangle(indices[d - 2], indices[d - 1], indices[d]); };
    if (count < 3) {
        InitParticleAt(placement, particle, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // Six indices hold four triangles: the modulo gives 0 to 3 and d becomes 2 to 5. The early
    // return above keeps count - 2 from being zero.
    uint32_t d = random.NextStep() % (count - 2) + 2;
    for (int draw = 0; !valid(d) && draw < kMaxRedraws; ++draw) {
        d = random.NextStep() % (count - 2) + 2;
        // A redraw that lands on a join moves on to the next usable triangle and stops at the last
        // index at the latest.
        while (!valid(d) && d + 1 < count)
            ++d;
    }
    if (!valid(d)) {
        // The draws missed: the first usable triangle of the strip, if any.
        for (d = 2; d < count && !valid(d); ++d) {
        }
        if (d == count) {
            InitParticleAt(placement, particle, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            return;
        }
    }
    InitParticleInTriangle(placement, particle, indices[d - 2], indices[d - 1], indices[d]);
}

void MeshParticleEmitter::InitParticleInTriangle(const Placement& placement, LegacyParticle& particle, uint32_t a,
                                                 uint32_t b, uint32_t c) const
{
    RandomGenerator& random = LegacyParticleRandom::Mesh();
    float u = random.NextParticleUnit();
    float v = random.NextParticleUnit();
    // Folds the far half of the unit square back, so points spread evenly and no weight is
    // negative. Draws of 0.75 and 0.5 would give w = -0.25, outside the triangle; folded they are
    // 0.25 and 0.5, with w = 0.25.
    if (u + v > 1.0f) {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    const float w = 1.0f - u - v;
    const Vector3f point = placement.positions[a] * u + placement.positions[b] * v + placement.positions[c] * w;
    Vector3f normal(0, 0, 0);
    if (placement.normals.GetPointer() != nullptr) {
        normal = placement.normalMatrix.MultiplyVector3(placement.normals[a] * u + placement.normals[b] * v +
                                                        placement.normals[c] * w);
        if (SqrMagnitude(normal) != 0.0f)
            normal = Normalize(normal);
    }
    InitParticleAt(placement, particle, point, normal);
}

void MeshParticleEmitter::InitParticleAt(const Placement& placement, LegacyParticle& particle,
                                         const Vector3f& point, const Vector3f& normal) const
{
    RandomGenerator& random = LegacyParticleRandom::Mesh();
    InitParticlePosition(random, particle, placement.velocity, placement.deltaTime);
    // The scale works along the mesh's own axes, so it is applied before the rotation. The result
    // is an offset from the start that InitParticlePosition has set.
    particle.position += placement.rotation.MultiplyVector3(placement.scale.MultiplyVector3(point));
    // Drawn in its own statement, so that it surely comes before the draws of RandomVelocity.
    const float speed = LegacyParticleRandom::Between(random, m_MinNormalVelocity, m_MaxNormalVelocity);
    particle.velocity = placement.velocity + normal * speed + RandomVelocity(random, placement.rotation);
    InitParticleLook(random, particle);
}

void DeclareMeshParticleEmitterClass()
{
    // The base class is declared before the record below names it as parent.
    Object::DeclareBaseClass(ClassIDs::ParticleEmitter);
    Object::AddClassRecord(ClassIDs::MeshParticleEmitter, ClassIDs::ParticleEmitter, "MeshParticleEmitter",
                           sizeof(MeshParticleEmitter), &ProduceObject<MeshParticleEmitter>, false,
                           ComponentCallbackTraitsOf<MeshParticleEmitter>());
}
