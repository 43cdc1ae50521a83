#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

// How the kit combines the values of two touching materials; the higher mode
// of the pair wins.
enum NxCombineMode : int { NxCombineAverage = 0, NxCombineMin = 1, NxCombineMultiply = 2, NxCombineMax = 3 };

enum NxMaterialFlag : uint32_t { NxMaterialAnisotropic = 0x1 };

// A material's values; read back whole through NxMaterial::saveToDesc.
struct NxMaterialDesc {
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;  // along the direction of anisotropy
    float staticFrictionV = 0.0f;
    NxVec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    int frictionCombineMode = NxCombineAverage;
    int restitutionCombineMode = NxCombineAverage;

    bool isValid() const
    {
        auto valid = [](float v) { return std::isfinite(v) && v >= 0.0f; };
        auto validMode = [](int mode) { return mode >= NxCombineAverage && mode <= NxCombineMax; };
        return valid(dynamicFriction) && valid(staticFriction) && valid(restitution) && restitution <= 1.0f &&
               valid(dynamicFrictionV) && valid(staticFrictionV) && dirOfAnisotropy.isFinite() &&
               validMode(frictionCombineMode) && validMode(restitutionCombineMode);
    }
};
