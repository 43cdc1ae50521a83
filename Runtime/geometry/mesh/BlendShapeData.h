#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/SharedNameString.h"
#include "Runtime/persistence/TransferFlags.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// One vertex delta of a blend-shape frame. Serialized as "vertex", "normal",
// "tangent" (Vector3f) and "index": 40 bytes.
struct BlendShapeVertex {
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(vertex, "vertex", kMetaVectorValue);
        transfer.Transfer(normal, "normal", kMetaVectorValue);
        transfer.Transfer(tangent, "tangent", kMetaVectorValue);
        transfer.Transfer(index, "index");
    }
};
static_assert(sizeof(BlendShapeVertex) == 40);

// One frame: a run of records in the vertices array. 12 bytes in memory and
// in the stream (two zero bytes after hasTangents).
struct MeshBlendShape {
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.AlignTo4();
    }
};
static_assert(sizeof(MeshBlendShape) == 12);

// A named channel: frameCount consecutive frames from frameIndex (in shapes
// and in fullWeights). The stored nameHash is kept as it is read.
struct MeshBlendShapeChannel {
    SharedNameString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    MeshBlendShapeChannel() = default;
    MeshBlendShapeChannel(const MeshBlendShapeChannel& other) { *this = other; }
    MeshBlendShapeChannel& operator=(const MeshBlendShapeChannel& other);
};

// The blend shapes of a mesh: four arrays, serialized in this order as
// "vertices", "shapes", "channels" and "fullWeights".
class BlendShapeData {
public:
    static const char* GetTypeString() { return "BlendShapeData"; }

    LabeledArray<BlendShapeVertex> vertices{LabelAllocator<BlendShapeVertex>(MemoryLabel::Geometry)};
    LabeledArray<MeshBlendShape> shapes{LabelAllocator<MeshBlendShape>(MemoryLabel::Geometry)};
    std::vector<MeshBlendShapeChannel> channels;
    LabeledArray<float> fullWeights{LabelAllocator<float>(MemoryLabel::Geometry)};

    // The channel's name; "" for an index out of range.
    const char* ChannelName(int index) const;
    // First channel whose name equals name byte for byte; -1 when none.
    int FindChannelByName(const char* name) const;
    // First channel with the hash; -1 when none.
    int FindChannelByHash(uint32_t hash) const;
    // Empties the four arrays, releasing the names.
    void Clear();
    bool IsEmpty() const { return vertices.empty() && shapes.empty() && channels.empty() && fullWeights.empty(); }
    // Whether every frame lies in vertices, every channel's frames in shapes
    // and fullWeights, and every record names a vertex below vertexCount.
    bool IsConsistent(uint32_t vertexCount) const;

    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);
    void TransferTypeTree(TypeTreeTransfer& transfer);
};

// Copies vertexCount vertices of stride bytes from source to output, then
// adds each channel's weighted frames (channels below weightCount; weights
// at or below 0.0001 skipped). Positions sit at offset 0; normals and
// tangents at their offsets when the vertices have them (offset < 0: none).
// Frames at full weights f0 < f1 < … driven by w: below f0 (or one frame)
// the first frame at w / f0; else the two frames around w, blended
// linearly; past the last frame that frame at full strength. A frame's
// weight is clamped to at most 1.
void ApplyBlendShapes(const BlendShapeData& data, const float* weights, int weightCount, const void* source,
                      void* output, int vertexCount, int stride, int normalOffset, int tangentOffset);
