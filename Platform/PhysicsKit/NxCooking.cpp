/*
 * Turns mesh descriptions into the kit's binary stream format. Each cooking call checks its
 * description, copies the points and indices out of the caller's strided arrays into packed ones,
 * and only then writes a tag, a version, the counts and the data. Triangle and cloth meshes share
 * one checked gathering step, while a convex mesh keeps just its points and gets new faces from
 * Bullet's hull computer. Failures are reported through one process-wide output stream, set by
 * NxInitCooking.
 */
#include "Platform/PhysicsKit/NxCooking.h"

#include <LinearMath/btConvexHullComputer.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/KitCookedFormat.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"

namespace {

// Not owned. The atomic covers swapping the pointer, not the lifetime of the stream or calls made
// on it, so a stream has to stay alive while cooking may report to it.
std::atomic<NxUserOutputStream*> s_CookingStream{nullptr};

// The result is false in every case, so a check can report and fail in one return statement.
// Without a stream the failure is silent. The caller passes its own line so that the report points
// at the check that failed.
bool Refuse(const char* message, int line)
{
    if (NxUserOutputStream* stream = s_CookingStream.load())
        stream->reportError(NxErrorInvalidParameter, message, __FILE__, line);
    return false;
}

// Packed points go over in one copy; otherwise each is copied from i * stride, so with a stride of
// 32 point 2 comes from byte 64. Copying bytes also spares the source any alignment demand. The
// stride must already be known to hold a whole point.
std::vector<NxVec3> GatherPoints(const void* points, uint32_t count, uint32_t stride)
{
    std::vector<NxVec3> gathered(count);
    const auto* bytes = static_cast<const uint8_t*>(points);
    if (stride == sizeof(NxVec3))
        std::memcpy(gathered.data(), bytes, sizeof(NxVec3) * size_t(count));
    else
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(&gathered[i], bytes + size_t(i) * stride, sizeof(NxVec3));
    return gathered;
}

// Three 32-bit indices a triangle, wound the other way when asked.
template <class Desc>
std::vector<uint32_t> GatherTriangles(const Desc& desc)
{
    std::vector<uint32_t> indices(size_t(desc.numTriangles) * 3);
    const auto* bytes = static_cast<const uint8_t*>(desc.triangles);
    const bool shortIndices = (desc.flags & NxMesh16BitIndices) != 0;
    const bool flip = (desc.flags & NxMeshFlipNormals) != 0;
    for (uint32_t t = 0; t < desc.numTriangles; ++t) {
        // With 16-bit indices and a stride of 6, triangle 1 has its corners at bytes 6, 8 and 10;
        // each is widened to 32 bits.
        const uint8_t* at = bytes + size_t(t) * desc.triangleStrideBytes;
        uint32_t* corners = &indices[size_t(t) * 3];
        for (int c = 0; c < 3; ++c) {
            if (shortIndices) {
                uint16_t index;
                std::memcpy(&index, at + 2 * c, sizeof(index));
                corners[c] = index;
            } else {
                std::memcpy(&corners[c], at + 4 * c, sizeof(uint32_t));
            }
        }
        // Swapping the last two corners reverses the winding and keeps the first: 0, 1, 2 becomes
        // 0, 2, 1.
        if (flip)
            std::swap(corners[1], corners[2]);
    }
    return indices;
}


// The triangle mesh of a description, checked in this order: points and
// triangles present with room for their strides, no flags beyond `knownFlags`,
// no more than `maxVertices` points, every point finite, every index naming a
// point. False, reported under the cooking call's name, when a check fails.
template <class Desc>
bool GatherCheckedTriangleMesh(const Desc& desc, const char* cookName, uint32_t knownFlags, uint32_t maxVertices,
                               std::vector<NxVec3>& points, std::vector<uint32_t>& indices)
{
    // The joined message is a temporary that lives until Refuse returns, so the stream can read it
    // only during the call.
    const auto refuse = [cookName](const char* why, int line) {
        return Refuse((std::string(cookName) + ": " + why).c_str(), line);
    };
    const uint32_t indexSize = (desc.flags & NxMesh16BitIndices) ? 2 : 4;
    // A triangle needs 6 bytes with 16-bit indices and 12 with 32-bit ones. This has to pass
    // before anything is gathered, since the copies rely on the pointers and strides.
    if (desc.numVertices == 0 || desc.numTriangles == 0 || desc.points == nullptr || desc.triangles == nullptr ||
        desc.pointStrideBytes < sizeof(NxVec3) || desc.triangleStrideBytes < 3 * indexSize)
        return refuse("the mesh has no points or triangles", __LINE__);
    if ((desc.flags & ~knownFlags) != 0)
        return refuse("unknown mesh flags", __LINE__);
    if (desc.numVertices > maxVertices || desc.numTriangles > kit_cooked::kMaxTriangles)
        return refuse("the mesh has too many points or triangles", __LINE__);
    points = GatherPoints(desc.points, desc.numVertices, desc.pointStrideBytes);
    indices = GatherTriangles(desc);
    if (!kit_cooked::PointsAreFinite(points))
        return refuse("a point is not finite", __LINE__);
    if (!kit_cooked::IndicesNamePoints(indices, desc.numVertices))
        return refuse("an index names no point", __LINE__);
    return true;
}

}  // namespace

bool NxInitCooking(NxUserAllocator*, NxUserOutputStream* stream)
{
    // A later call replaces the stream for all cooking; null turns reports off.
    s_CookingStream.store(stream);
    return true;
}

NxUserOutputStream* NxCookingOutputStream() { return s_CookingStream.load(); }

bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream)
{
    using namespace kit_cooked;
    std::vector<NxVec3> points;
    std::vector<uint32_t> indices;
    // The mask ~0u lets any flag through. Index width and winding are settled while gathering, so
    // the flags themselves are not written.
    if (!GatherCheckedTriangleMesh(desc, "NxCookTriangleMesh", ~0u, kMaxVertices, points, indices))
        return false;

    // The stream is first touched here, after every check, so a refused mesh writes nothing.
    Writer writer(stream);
    writer.dword(kTriangleMeshTag);
    writer.dword(kVersion);
    writer.dword(desc.numVertices);
    writer.dword(desc.numTriangles);
    writer.bytes(points.data(), sizeof(NxVec3) * points.size());
    writer.bytes(indices.data(), sizeof(uint32_t) * indices.size());
    writer.finish();
    return true;
}

bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    using namespace kit_cooked;
    if (desc.numVertices == 0 || desc.points == nullptr || desc.pointStrideBytes < sizeof(NxVec3))
        return Refuse("NxCookConvexMesh: the mesh has no points", __LINE__);
    // The limit applies to the points given, even if the hull would keep fewer of them.
    if (desc.numVertices > kMaxVertices)
        return Refuse("NxCookConvexMesh: the mesh has too many points", __LINE__);
    const std::vector<NxVec3> points = GatherPoints(desc.points, desc.numVertices, desc.pointStrideBytes);
    if (!PointsAreFinite(points))
        return Refuse("NxCookConvexMesh: a point is not finite", __LINE__);

    btConvexHullComputer hull;
    // The two zeros are the shrink amount and its clamp: the hull is not pulled inwards.
    hull.compute(&points[0].x, sizeof(NxVec3), static_cast<int>(points.size()), 0.0f, 0.0f);
    if (hull.vertices.size() == 0)
        return Refuse("NxCookConvexMesh: the points have no hull", __LINE__);
    // Points inside the hull drop out, so a cube with an extra point at its middle goes from 9 to
    // 8. The counts written below therefore come from the hull, not from the description.
    std::vector<NxVec3> hullPoints(static_cast<size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        hullPoints[i] = {hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()};
    // Each face as a fan of triangles.
    std::vector<uint32_t> triangles;
    // Walks the edges round a face, starting from the second. For a face 0, 1, 2, 3 the edge 1-2
    // gives 0, 1, 2, the edge 2-3 gives 0, 2, 3, and the edge 3-0 ends the walk; n corners give n
    // - 2 triangles.
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int origin = first->getSourceVertex();
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        while (edge->getTargetVertex() != origin) {
            triangles.insert(triangles.end(), {uint32_t(origin), uint32_t(edge->getSourceVertex()),
                                               uint32_t(edge->getTargetVertex())});
            edge = edge->getNextEdgeOfFace();
        }
    }

    // The order of fields must match NxConvexMesh::read, which takes them back one by one.
    Writer writer(stream);
    writer.dword(kConvexMeshTag);
    writer.dword(kVersion);
    writer.dword(static_cast<uint32_t>(hullPoints.size()));
    writer.dword(static_cast<uint32_t>(triangles.size() / 3));
    writer.bytes(hullPoints.data(), sizeof(NxVec3) * hullPoints.size());
    writer.bytes(triangles.data(), sizeof(uint32_t) * triangles.size());
    writer.finish();
    return true;
}

bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream)
{
    using namespace kit_cooked;
    std::vector<NxVec3> points;
    std::vector<uint32_t> indices;
    if (!GatherCheckedTriangleMesh(desc, "NxCookClothMesh", uint32_t(NxMesh16BitIndices) | uint32_t(NxClothMeshTearable),
                                   kMaxClothVertices, points, indices))
        return false;

    Writer writer(stream);
    writer.dword(kClothMeshTag);
    writer.dword(kVersion);
    // A field the triangle mesh layout lacks. Only the tearable bit is kept, because the indices
    // are already 32-bit by now.
    writer.dword(desc.flags & NxClothMeshTearable);
    writer.dword(desc.numVertices);
    writer.dword(desc.numTriangles);
    writer.bytes(points.data(), sizeof(NxVec3) * points.size());
    writer.bytes(indices.data(), sizeof(uint32_t) * indices.size());
    writer.finish();
    return true;
}
