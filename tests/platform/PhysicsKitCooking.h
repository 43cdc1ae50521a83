#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/NxConvexMesh.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/physics/MemoryStream.h"

// The convex hull of `points` cooked into memory and read back into `sdk`;
// cooking that fails fails the calling test.
inline NxConvexMesh* CookConvexMesh(NxPhysicsSDK& sdk, const std::vector<NxVec3>& points)
{
    NxConvexMeshDesc desc;
    desc.numVertices = uint32_t(points.size());
    desc.points = points.data();
    desc.flags = NxConvexComputeConvex;
    MemoryStream stream(nullptr, 0);
    EXPECT_TRUE(NxCookConvexMesh(desc, stream));
    MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
    return sdk.createConvexMesh(reader);
}
