#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/animation/QuaternionCurve.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/geometry/mesh/CompressedAnimationCurve.h"
#include "Runtime/geometry/mesh/CompressedMesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"

// Bytes as a compressed record, shared by the fuzz target and the tests that
// replay its corpus: the first byte picks a mesh record (even) or a rotation
// curve record (odd), the rest is the record as the writer stores it. A
// record either decodes to data whose lists agree with its vertex and key
// counts or is refused with an empty result; anything else traps.

template <class Record>
Record ReadCompressedRecord(const uint8_t* data, size_t size)
{
    const LabeledArray<uint8_t> bytes(data, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    Record record;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    transfer.Transfer(record, "record");
    transfer.GetCursor().End();
    return record;
}

inline void FeedCompressedMesh(const uint8_t* data, size_t size)
{
    const CompressedMesh record = ReadCompressedRecord<CompressedMesh>(data, size);
    CompressedMeshResult mesh;
    const bool decoded = record.ToMesh(mesh);
    const size_t n = mesh.vertexCount;
    auto fits = [n](size_t count) { return count == 0 || count == n; };
    if (!fits(mesh.positions.size()) || !fits(mesh.normals.size()) || !fits(mesh.tangents.size()) ||
        !fits(mesh.colors.size()) || !fits(mesh.uv.size()) || !fits(mesh.uv2.size()) || !fits(mesh.skin.size()))
        __builtin_trap();
    if (!decoded && (n != 0 || !mesh.indices.empty() || !mesh.bindPoses.empty()))
        __builtin_trap();
}

inline void FeedCompressedCurve(const uint8_t* data, size_t size)
{
    const CompressedAnimationCurve record = ReadCompressedRecord<CompressedAnimationCurve>(data, size);
    QuaternionCurve curve;
    const bool decoded = record.ToQuaternionCurve(curve);
    const int expected = decoded ? int(record.GetTimes().GetItemCount()) : 0;
    if (curve.curve.GetKeyCount() != expected)
        __builtin_trap();
}

inline int FeedCompressedRecord(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0)
        FeedCompressedMesh(data + 1, size - 1);
    else
        FeedCompressedCurve(data + 1, size - 1);
    return 0;
}
