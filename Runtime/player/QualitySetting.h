/*
 * Holds the values of one graphics quality level and describes their serialized layout through a
 * single template shared by the transfer kinds. The member initialisers supply a usable level
 * before anything is read, and Clamp repairs values that arrive out of range; Transfer itself
 * checks nothing.
 */
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

// One named graphics quality level. A default-constructed level is "Fastest".
// Serialized (type "QualitySetting", version 2) in field order except that
// vSyncCount is stored after the two bools; every field has meta flag 2048,
// softVegetation 2049.
struct QualitySetting {
    CoreString name = "Fastest";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    // The built-in level table has no column for this field or for maximumLODLevel, so changing
    // either initialiser changes all six default levels.
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;

    // Brings every field into its valid range (see QualitySettings::CheckConsistency).
    void Clamp();

    // The sequence of calls is the data layout: moving, adding or removing one changes what is
    // written and how existing data is read back, so a layout change must be matched by the stored
    // version.
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        constexpr int32_t kFlags = 2048;
        // Only the type tree records a version; if constexpr drops the call for other transfer
        // types, which therefore need no SetNodeVersion.
        if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
            transfer.SetNodeVersion(2);
        transfer.Transfer(name, "name", kFlags);
        transfer.Transfer(pixelLightCount, "pixelLightCount", kFlags);
        transfer.Transfer(shadows, "shadows", kFlags);
        transfer.Transfer(shadowResolution, "shadowResolution", kFlags);
        transfer.Transfer(shadowProjection, "shadowProjection", kFlags);
        transfer.Transfer(shadowCascades, "shadowCascades", kFlags);
        transfer.Transfer(shadowDistance, "shadowDistance", kFlags);
        transfer.Transfer(blendWeights, "blendWeights", kFlags);
        transfer.Transfer(textureQuality, "textureQuality", kFlags);
        transfer.Transfer(anisotropicTextures, "anisotropicTextures", kFlags);
        transfer.Transfer(antiAliasing, "antiAliasing", kFlags);
        transfer.Transfer(softParticles, "softParticles", kFlags);
        transfer.Transfer(softVegetation, "softVegetation", kFlags | 1);
        // Pads after the two bools so that the next 32-bit value starts on a four-byte boundary.
        transfer.AlignTo4();
        transfer.Transfer(vSyncCount, "vSyncCount", kFlags);
        transfer.Transfer(lodBias, "lodBias", kFlags);
        transfer.Transfer(maximumLODLevel, "maximumLODLevel", kFlags);
        transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kFlags);
        transfer.AlignTo4();
    }
    static const char* GetTypeString() { return "QualitySetting"; }
};
