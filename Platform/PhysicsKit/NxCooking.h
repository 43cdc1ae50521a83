#pragma once

class NxStream;
class NxUserAllocator;
class NxUserOutputStream;
struct NxClothMeshDesc;
struct NxConvexMeshDesc;
struct NxTriangleMeshDesc;

// Sets up the kit's collision-mesh cooking: its memory (null: the kit's own
// allocator) and where it reports problems. True when cooking is ready.
bool NxInitCooking(NxUserAllocator* allocator, NxUserOutputStream* stream);
// The stream given to NxInitCooking, or null before it.
NxUserOutputStream* NxCookingOutputStream();

// Cooking turns a mesh into the kit's own stream format, which only
// NxPhysicsSDK::createTriangleMesh and createConvexMesh read back. False
// (an error reported to the cooking stream, the stream possibly written in
// part) for a mesh the kit cannot take: no points or triangles, a point that
// is not finite, an index naming no point, more than 2^21 triangles.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
// A convex mesh is cooked as the hull of its points.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
// A cloth mesh keeps its points as given (no welding) and the tearable flag;
// NxPhysicsSDK::createClothMesh reads it back. Refused like a triangle mesh,
// and for more than 65536 points or flags other than 16-bit indices and tearable.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream);
