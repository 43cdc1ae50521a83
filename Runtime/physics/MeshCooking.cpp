/*
 * Turns an engine mesh into the physics kit's cooked form. GetCollisionData extracts and welds
 * positions and indices, CookMesh transforms them and has the kit write its result to a stream,
 * and CookScaledKitMesh runs that over a temporary memory stream and creates the kit object from
 * it. A false or null from one step ends the steps after it.
 */
#include "Runtime/physics/MeshCooking.h"

#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/geometry/WeldVertices.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/TriangleStrips.h"
#include "Runtime/physics/MemoryStream.h"
#include "Runtime/physics/PhysicsManager.h"

namespace {

// What 16-bit indices can name.
constexpr uint32_t kMaxCollisionVertices = 0x10000;

bool AppendSubMesh(const Mesh& mesh, uint32_t subMesh, LabeledArray<uint16_t>& indices)
{
    const SubMesh& sub = mesh.GetSubMesh(subMesh);
    // The topology is tested before the count, so even an empty sub-mesh of lines or points makes
    // the whole extraction fail, whereas an empty triangle sub-mesh is just skipped.
    if (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip) {
        ErrorString("Failed to extract collision data: non-triangle mesh.", mesh.GetInstanceID());
        return false;
    }
    const uint16_t* source = mesh.SubMeshIndices(subMesh);
    if (source == nullptr || sub.indexCount == 0)
        return true;
    const size_t at = indices.size();
    if (sub.topology == kPrimitiveTriangles) {
        // Indices that do not complete a triangle are dropped. With 6 indices present and 8 to
        // add, the size becomes 6 + 8 - 2 = 12 and 6 are copied.
        indices.resize(at + sub.indexCount - sub.indexCount % 3);
        std::copy(source, source + (indices.size() - at), indices.data() + at);
    } else {
        indices.resize(at + 3 * TriangleStrips::CountTriangles(source, sub.indexCount));
        TriangleStrips::ToTriangleList16(source, sub.indexCount, indices.data() + at);
    }
    return true;
}

bool IndicesNameVertices(const LabeledArray<uint16_t>& indices, size_t count)
{
    for (uint16_t index : indices)
        if (index >= count)
            return false;
    return true;
}

}  // namespace

bool GetCollisionData(const Mesh& mesh, LabeledArray<Vector3f>& positions, LabeledArray<uint16_t>& indices,
                      LabeledArray<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable()) {
        ErrorString("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible",
                    mesh.GetInstanceID());
        return false;
    }
    // Exactly 65536 vertices still pass, as their highest index is 65535.
    if (vertexCount > kMaxCollisionVertices) {
        ErrorString("Failed to extract collision data: the mesh has more vertices than 16-bit indices can name.",
                    mesh.GetInstanceID());
        return false;
    }
    positions.resize(vertexCount);
    if (!mesh.GetVertices(positions.data())) {
        positions.clear();
        return false;
    }
    indices.clear();
    for (uint32_t subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh)
        if (!AppendSubMesh(mesh, subMesh, indices))
            return false;
    // Checked before welding, while the indices still refer to the original vertices; one past the
    // end would otherwise be looked up outside the positions.
    if (!IndicesNameVertices(indices, vertexCount)) {
        ErrorString("Failed to extract collision data: an index names no vertex.", mesh.GetInstanceID());
        return false;
    }
    WeldVertices(positions, indices, remap);
    return true;
}

bool CookMesh(const Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags, NxStream& stream)
{
    LabeledArray<Vector3f> positions{LabelAllocator<Vector3f>(MemoryLabel::TempAlloc)};
    LabeledArray<uint16_t> indices{LabelAllocator<uint16_t>(MemoryLabel::TempAlloc)};
    LabeledArray<uint16_t> remap{LabelAllocator<uint16_t>(MemoryLabel::TempAlloc)};
    if (!GetCollisionData(mesh, positions, indices, remap))
        return false;
    // With flags 0 the matrix is ignored altogether, whatever it holds.
    if (flags != 0)
        for (Vector3f& position : positions)
            position = transform.MultiplyVector3(position);
    // The triangle 0, 1, 2 becomes 0, 1, 2, 0, 1, 2, which gives numTriangles 2 below. The braces
    // copy the three values before the array grows.
    if (indices.size() == 3)
        indices.insert(indices.end(), {indices[0], indices[1], indices[2]});

    // The hull is computed from the points alone; the indices are not passed on, though a bad
    // sub-mesh has already stopped the cook above.
    if (convex) {
        NxConvexMeshDesc desc;
        desc.numVertices = static_cast<uint32_t>(positions.size());
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = positions.data();
        desc.flags = NxConvexComputeConvex;
        return NxCookConvexMesh(desc, stream);
    }
    NxTriangleMeshDesc desc;
    desc.numVertices = static_cast<uint32_t>(positions.size());
    desc.numTriangles = static_cast<uint32_t>(indices.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = positions.data();
    desc.triangles = indices.data();
    // A mirroring scale, such as -1 on x, reverses the winding of each triangle, which the flip
    // makes up for.
    desc.flags = NxMesh16BitIndices | ((flags & kCookFlipNormals) ? NxMeshFlipNormals : 0u);
    return NxCookTriangleMesh(desc, stream);
}

void* CookScaledKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& scale, uint32_t flags)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    // Starts empty and grows as the kit stores. The create calls below then read from offset 0,
    // since stores do not move the read position.
    MemoryStream stream(nullptr, 0);
    if (!CookMesh(mesh, convex, scale, flags, stream))
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}
