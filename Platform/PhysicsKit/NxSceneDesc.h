#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

// How simulate divides the time it is given: fixed steps of maxTimestep (at
// most maxIter of them, the rest carried over), or exactly the time given.
enum NxTimeStepMethod : int { NxTimestepFixed = 0, NxTimestepVariable = 1 };

// What NxPhysicsSDK::createScene builds a scene from; every value stays
// readable through NxScene::saveToDesc. The kit acts on gravity and the
// timing; the rest is kept as given.
struct NxSceneDesc {
    NxVec3 gravity;
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIter = 8;
    int timeStepMethod = NxTimestepFixed;
    const NxBounds3* maxBounds = nullptr;
    int simType = 0;
    bool groundPlane = false;
    bool boundsPlanes = false;
    uint32_t flags = 0;
    uint32_t simThreadStackSize = 0;
    int simThreadPriority = 2;
    uint32_t simThreadMask = 0;
    uint32_t internalThreadCount = 0;
    uint32_t workerThreadStackSize = 0;
    int workerThreadPriority = 2;
    uint32_t threadMask = 0;
    uint32_t backgroundThreadCount = 0;
    int backgroundThreadPriority = 2;
    uint32_t upAxis = 0;
    uint32_t subdivisionLevel = 5;
    int staticStructure = 0;
    int dynamicStructure = 0;
    uint32_t dynamicTreeRebuildRateHint = 100;
    void* userData = nullptr;
    int bpType = 0;
    uint32_t nbGridCellsX = 0;
    uint32_t nbGridCellsY = 0;
    float reservedFloat = 0.0f;   // kept as given
    uint32_t reservedCount = 0;   // kept as given

    bool isValid() const
    {
        return gravity.isFinite() && std::isfinite(maxTimestep) && maxTimestep > 0.0f && maxIter >= 1 &&
               (timeStepMethod == NxTimestepFixed || timeStepMethod == NxTimestepVariable);
    }
};
