#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/core/objects/PPtr.h"
// Complete, so that the reference is stored under the type name "PPtr<Mesh>".
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// Where new particles start and which way they head: a sphere, hemisphere,
// cone, box or mesh around the emitter. Placement itself comes with the
// particle motion; this holds the stored settings.
class ShapeModule : public ParticleSystemModule {
public:
    ShapeModule() : ParticleSystemModule(true) {}

    // type to 0 … 9, placementMode to 0 … 2, angle to 0 … 90, radius above
    // 0.01, length and box sizes at 0 or more.
    void CheckConsistency()
    {
        type = std::clamp(type, 0, 9);
        placementMode = std::clamp(placementMode, 0, 2);
        angle = std::clamp(angle, 0.0f, 90.0f);
        radius = radius > 0.01f ? radius : 0.01f;
        length = std::max(length, 0.0f);
        boxX = std::max(boxX, 0.0f);
        boxY = std::max(boxY, 0.0f);
        boxZ = std::max(boxZ, 0.0f);
    }

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.AlignTo4();
    }

    int32_t type = 4;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f;
    float boxY = 1.0f;
    float boxZ = 1.0f;
    int32_t placementMode = 0;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;
};
