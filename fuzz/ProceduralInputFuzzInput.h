#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralPackage.h"
#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/procedural/ProceduralCacheFile.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

// Feeds one input to the readers of procedural data from disk. The first byte
// selects: even, the rest is a procedural package, read and, when valid,
// linked and made into a kit handle; odd, the second byte names the texture
// format and the rest is an output cache file. Shared by the libFuzzer target
// and the corpus replay test.

inline void FeedProceduralPackage(const uint8_t* data, size_t size)
{
    std::vector<ProceduralPackageGraph> graphs;
    if (!ReadProceduralPackage(data, size, graphs))
        return;
    if (WriteProceduralPackage(graphs) != std::vector<uint8_t>(data, data + size))
        __builtin_trap();
    KitLinkerContext* context = nullptr;
    KitLinkerHandle* linker = nullptr;
    if (SubstanceKit::CreateLinkerContext(&context, 0x10001, 19) != 0)
        return;
    if (SubstanceKit::CreateLinkerHandle(&linker, context) == 0) {
        const uint8_t* linked = nullptr;
        size_t count = 0;
        if (substanceLinkerHandlePushAssemblyMemory(linker, data, size) == 0 &&
            substanceLinkerHandlePushAssemblyMemory(linker, data, size) == 0 &&
            substanceLinkerHandleLink(linker, &linked, &count) == 0) {
            KitContext* kit = nullptr;
            KitHandle* handle = nullptr;
            if (SubstanceKit::CreateContext(&kit, nullptr, 0x10003, 0) == 0) {
                if (substanceHandleInit(&handle, kit, linked, count, nullptr) == 0)
                    SubstanceKit::ReleaseHandle(handle);
                SubstanceKit::ReleaseContext(kit);
            }
        }
        SubstanceKit::ReleaseLinkerHandle(linker);
    }
    SubstanceKit::ReleaseLinkerContext(context);
}

inline void FeedProceduralCacheFile(int32_t textureFormat, const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the bytes is caught.
    std::vector<uint8_t> copy(data, data + size);
    FILE* file = size == 0 ? std::fopen("/dev/null", "rb") : fmemopen(copy.data(), copy.size(), "rb");
    if (file == nullptr)
        return;
    KitOutputRecord record;
    if (ReadProceduralCacheFile(file, textureFormat, record))
        SubstanceSystem::OnFree(nullptr, record.pixels);
    std::fclose(file);
}

inline int FeedProceduralInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0)
        FeedProceduralPackage(data + 1, size - 1);
    else if (size >= 2)
        FeedProceduralCacheFile(data[1], data + 2, size - 2);
    return 0;
}
