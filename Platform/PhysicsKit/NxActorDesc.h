#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/NxBodyDesc.h"
#include "Platform/PhysicsKit/NxShapeDesc.h"

// What NxScene::createActor builds: a static actor without a body, a dynamic
// one with. The descriptors pointed to are read during the call only.
struct NxActorDesc {
    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr;
    float density = 0.0f;
    uint32_t flags = 0;
    uint16_t group = 0;          // actor group: contact reports pair by it
    uint16_t dominanceGroup = 0;
    uint32_t contactReportFlags = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    std::vector<const NxShapeDesc*> shapes;

    bool isValid() const
    {
        if (!globalPose.isFinite() || !std::isfinite(density) || density < 0.0f)
            return false;
        for (const NxShapeDesc* shape : shapes)
            if (shape == nullptr || !shape->isValid())
                return false;
        if (body == nullptr)
            return true;
        // A body gets its mass from the descriptor, or from its shapes and a density.
        return body->isValid() && (body->mass > 0.0f || (density > 0.0f && !shapes.empty()));
    }
};
