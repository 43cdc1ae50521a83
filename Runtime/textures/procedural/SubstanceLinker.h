#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"

class ProceduralMaterial;
class ProceduralTexture;
struct SubstanceInput;

// The result of one linked batch, shared by its materials.
struct SubstanceLinkedData {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    bool ownsBytes = false;  // false: the package's stored copy
    KitHandle* handle = nullptr;
    int32_t users = 0;
};

// Links a batch of materials into one linked substance: every material that
// cannot be linked gets the broken flag, the others share one record. Runs
// under the system's linking lock; two batches never overlap.
void PackSubstances(const std::vector<ProceduralMaterial*>& materials);

// Adds to the linker, for each texture, an output with the texture's format,
// mip count and channel arrangement. 0 or the first kit error.
int ShuffleTextureOutputs(KitLinkerHandle* linker, std::vector<ProceduralTexture*>& textures,
                          std::vector<SubstanceInput>& inputs);

// The channel arrangement of a texture and the kit format of an engine format.
KitChannelArrangement SubstanceChannelArrangement(const ProceduralTexture& texture);
uint32_t SubstanceKitOutputFormat(int32_t textureFormat);

// The linker's identifier-change callback, acting on the material being linked.
void OnLinkerUIDChanged(KitLinkerContext* context, uint32_t kind, uint32_t oldId, uint32_t newId);
