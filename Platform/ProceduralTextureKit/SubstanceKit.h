#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The procedural texture kit: links packages (ProceduralPackage.h) and
// computes their outputs. Every call answers 0 for success, another value for
// failure. A computation runs inside Start on the calling thread: each pushed
// output is filled deterministically from the input values in its format and
// mip count, allocated through callback 5 and handed over through callback 2;
// image inputs are asked for through callback 9; callback 3 fires while the
// memory budget (nonzero) is below an output's size.

struct KitContext;
struct KitHandle;
struct KitLinkerContext;
struct KitLinkerHandle;

constexpr int kKitSuccess = 0;
constexpr int kKitFailure = 1;

// Callback slots of a context.
enum KitCallbackType : int {
    kKitCallbackOutputCompleted = 2,
    kKitCallbackMemoryShortage = 3,
    kKitCallbackMalloc = 5,
    kKitCallbackFree = 6,
    kKitCallbackInputImage = 9,
    kKitCallbackIgnored = 10,
};
// The linker's identifier-change slot.
constexpr int kKitLinkerCallbackUIDChanged = 4;

// One computed output: the pixels of every level, top first.
struct KitOutputRecord {
    void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0;  // 0: the full chain
    uint8_t unused = 0;
};
static_assert(sizeof(KitOutputRecord) == 16);

// The value exchanged for an image input: the texture part the engine fills
// from the request part the kit fills.
struct KitTextureDescriptor {
    void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0;
    uint8_t unused0 = 0;
    uint32_t requestedWidth = 0;
    uint32_t requestedHeight = 0;
    uint8_t requestedFormat = 0;
    uint8_t requestedMipCount = 0;
    uint8_t unused1[6] = {};
};
static_assert(sizeof(KitTextureDescriptor) == 32);

// Where each destination channel of a shuffled output comes from.
struct KitChannelArrangement {
    struct Entry {
        uint32_t sourceOutput = 0;
        uint32_t sourceChannel = 0;
        float levelLow = 0;
        float levelHigh = 0;
    };
    Entry channels[4];
    uint32_t levelsUsed = 0;
};
static_assert(sizeof(KitChannelArrangement) == 68);

struct KitInputDescription {
    uint32_t id = 0;
    uint32_t kitType = 0;
    const void* value = nullptr;
};

struct KitOutputDescription {
    uint32_t id = 0;
    uint32_t pixelFormat = 0;
    uint32_t mipCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The hard-resources record: per-core use bytes and the memory budget.
constexpr size_t kKitHardResourcesSize = 112;
constexpr size_t kKitHardResourcesBudgetOffset = 72;

using KitMallocCallback = void* (*)(void* userData, size_t size, size_t alignment);
using KitFreeCallback = void (*)(void* userData, void* memory);
using KitInputImageCallback = void (*)(KitHandle* handle, void* userData, uint32_t inputIndex, uint32_t kitType,
                                       KitTextureDescriptor* descriptor);
using KitMemoryShortageCallback = void (*)(KitHandle* handle, void* userData, uint64_t neededBytes);
using KitOutputCompletedCallback = void (*)(KitHandle* handle, void* userData, uint32_t outputIndex);
using KitLinkerUIDCallback = void (*)(KitLinkerContext* context, uint32_t kind, uint32_t oldId, uint32_t newId);
using KitAnyCallback = void (*)();

// Bytes of one level of a kit pixel format; 0 for an unknown format.
size_t KitLevelByteSize(uint32_t kitFormat, uint32_t width, uint32_t height);
// Bytes of mipCount levels (0: the full chain), sizes halved per level.
size_t KitChainByteSize(uint32_t kitFormat, uint32_t width, uint32_t height, uint32_t mipCount);
uint32_t KitFullMipCount(uint32_t width, uint32_t height);

// Records the name of every kit call and makes the call named failCall fail.
// Installed for the tests; calls may come from any thread.
struct KitTestHook {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::string failCall;
    // Called with the name of every call, before the call does its work.
    std::function<void(const std::string&)> onCall;
    int Count(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int count = 0;
        for (const std::string& call : calls)
            count += call == name ? 1 : 0;
        return count;
    }
};

namespace SubstanceKit {

void SetTestHook(KitTestHook* hook);

int CreateContext(KitContext** context, void* userData, uint32_t version, int reserved);
int SetCallback(KitContext* context, int type, KitAnyCallback function);
int ReleaseContext(KitContext* context);

int CreateLinkerContext(KitLinkerContext** context, uint32_t version, int value);
int SetLinkerCallback(KitLinkerContext* context, int type, KitLinkerUIDCallback function);
int CreateLinkerHandle(KitLinkerHandle** handle, KitLinkerContext* context);
int ShuffleOutputs(KitLinkerHandle* handle, uint32_t* newOutputId, uint32_t kitFormat, uint32_t mipCount, int value,
                   const KitChannelArrangement* arrangement);
int SetConstantInput(KitLinkerHandle* handle, uint32_t inputId, const int32_t values[4]);
int ReleaseLinkerHandle(KitLinkerHandle* handle);
int ReleaseLinkerContext(KitLinkerContext* context);

int InputDescription(KitHandle* handle, uint32_t index, KitInputDescription* description);
int SetInput(KitHandle* handle, uint32_t options, uint32_t index, uint32_t kitType, const void* value,
             const void* reserved);
int PushOutputs(KitHandle* handle, uint32_t options, const uint32_t* outputIds, uint32_t count, int reserved);
int SetHardResources(KitHandle* handle, int reserved, const uint8_t* record, const void* reserved1, int reserved2);
int Start(KitHandle* handle, int options);
int OutputDescription(KitHandle* handle, uint32_t outputIndex, KitOutputDescription* description);
int RetrieveOutputs(KitHandle* handle, int mode, uint32_t outputId, uint32_t count, KitOutputRecord* record);
int EndBatch(KitHandle* handle);
int ReleaseHandle(KitHandle* handle);

}  // namespace SubstanceKit

// The linker's push, select and link calls, and the making of a substance
// handle from linked bytes (kept alive by the caller while the handle lives).
int substanceLinkerHandlePushAssemblyMemory(KitLinkerHandle* handle, const uint8_t* bytes, size_t count);
// mode 2 with id 0 clears the selection; mode 1 adds the output id.
int substanceLinkerHandleSelectOutputs(KitLinkerHandle* handle, int mode, uint32_t outputId);
// The linked bytes stay valid until the handle is released.
int substanceLinkerHandleLink(KitLinkerHandle* handle, const uint8_t** bytes, size_t* count);
int substanceHandleInit(KitHandle** handle, KitContext* context, const uint8_t* bytes, size_t count,
                        const void* reserved);
