#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/TransferFlags.h"

class Object;

// A terrain under a navigation mesh: where it stands and its data asset.
// 16 bytes, as the entries lie in a resource image.
struct HeightmapData {
    Vector3f position;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(position, "position", kMetaVectorValue);
        transfer.Transfer(terrainData, "terrainData");
    }
};
static_assert(sizeof(HeightmapData) == 16);
