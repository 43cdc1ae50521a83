#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/TransferFlags.h"

// Feeds one input to the serialized-file reader the way the persistent manager
// uses it: opens the bytes from memory blocks and reads every object of the
// table into a new object of its class, then destroys the objects. An input
// refused under the plain options is tried once more as a built-in resource
// file, which skips the engine version check. Shared by the libFuzzer target
// and the corpus replay test.

inline void StartObjectFileFuzzRuntime()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        return true;
    }();
    (void)started;
}

inline void ReadEveryObject(ObjectFile& file)
{
    // The table is copied: reads never change it, but the copy keeps this
    // loop independent of that.
    const std::vector<ObjectFileEntry> table(file.GetObjectTable().begin(), file.GetObjectTable().end());
    InstanceID id = 2;
    for (const ObjectFileEntry& entry : table) {
        Object* object = nullptr;
        file.ReadObject(entry.localID, id, ObjectCreationMode::Register, true, object);
        DestroyObjectAndFree(object);
        id += 2;
    }
}

inline int FeedObjectFileInput(const uint8_t* data, size_t size)
{
    StartObjectFileFuzzRuntime();
    // Separate allocations per block, each exactly as long as its bytes, so
    // any read past a block is caught by the address sanitizer.
    std::vector<std::unique_ptr<uint8_t[]>> storage;
    std::vector<uint8_t*> blocks;
    const size_t blockSize = ObjectFile::kMemoryBlockSize;
    const size_t blockCount = size == 0 ? 1 : (size + blockSize - 1) / blockSize;
    for (size_t i = 0; i < blockCount; ++i) {
        const size_t at = i * blockSize;
        const size_t length = std::min(size - at, blockSize);
        storage.emplace_back(new uint8_t[std::max<size_t>(length, 1)]);
        if (length > 0)
            std::memcpy(storage.back().get(), data + at, length);
        blocks.push_back(storage.back().get());
    }
    for (uint32_t options : {0u, static_cast<uint32_t>(kBuiltinResourceFile)}) {
        ObjectFile file;
        if (file.OpenMemory(blocks.data(), size, 0, options)) {
            ReadEveryObject(file);
            break;
        }
    }
    return 0;
}
