#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/NxMath.h"

class NxStream;

// The kit's cooked stream format (inside the kit only). A stream is a tag,
// a version, counts and arrays, then a 32-bit FNV-1a checksum (over 32-bit
// words) of everything before it:
//
//   triangle mesh  "OTRI" 1  vertices triangles  points (3 floats)  indices (3 x uint32)
//   convex mesh    "OCVX" 1  vertices triangles  hull points  hull triangles
//   cloth mesh     "OCLT" 1  flags vertices triangles  points  indices (3 x uint32)
//
// The triangle mesh's bounding-volume tree is built when the kit reads the
// mesh back, so no stream can hand the kit a tree that names what is not there.
namespace kit_cooked {

constexpr uint32_t kTriangleMeshTag = 0x4952544F;  // "OTRI"
constexpr uint32_t kConvexMeshTag = 0x5856434F;    // "OCVX"
constexpr uint32_t kClothMeshTag = 0x544C434F;     // "OCLT"
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxVertices = 1u << 24;
constexpr uint32_t kMaxTriangles = 1u << 21;  // what Bullet's quantized tree can name
constexpr uint32_t kMaxClothVertices = 0x10000;  // what the 16-bit receive buffers can name

// Stores through a stream, keeping the checksum.
class Writer {
public:
    explicit Writer(NxStream& stream) : m_Stream(stream) {}
    void dword(uint32_t value) { bytes(&value, sizeof(value)); }
    void bytes(const void* data, size_t size);
    void finish() { dword(m_Hash); }

private:
    NxStream& m_Stream;
    uint32_t m_Hash = 2166136261u;
};

// Reads through a stream, keeping the checksum. A stream that ends early
// reads as zeros, which the checksum then refuses.
class Reader {
public:
    explicit Reader(NxStream& stream) : m_Stream(stream) {}
    uint32_t dword()
    {
        uint32_t value = 0;
        bytes(&value, sizeof(value));
        return value;
    }
    void bytes(void* data, size_t size);
    // Reads the stored checksum: true when it matches what was read.
    bool finish();

private:
    NxStream& m_Stream;
    uint32_t m_Hash = 2166136261u;
};

// Both: true for finite points and indices below the vertex count.
bool PointsAreFinite(const std::vector<NxVec3>& points);
bool IndicesNamePoints(const std::vector<uint32_t>& indices, uint32_t vertexCount);

}  // namespace kit_cooked
