/*
 * Links procedural packages into one graph and produces deterministic filler pixels for its
 * outputs. A linker handle gathers graphs, renames clashing ids, adds shuffled outputs and writes
 * one package; substanceHandleInit turns such a package into a KitHandle. On that handle inputs
 * are set, outputs pushed and Start run, which does all its work and fires its callbacks before it
 * returns. Finished pixels have to be retrieved while Start is still running. The entry points
 * report to an optional test hook, which can make most of them fail by name.
 */
#include "Platform/ProceduralTextureKit/SubstanceKit.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>

#include "Platform/ProceduralTextureKit/ProceduralPackage.h"

struct KitContext {
    void* userData = nullptr;
    KitMallocCallback malloc = nullptr;
    KitFreeCallback free = nullptr;
    KitInputImageCallback inputImage = nullptr;
    KitMemoryShortageCallback memoryShortage = nullptr;
    KitOutputCompletedCallback outputCompleted = nullptr;
};

// Linker handles keep a plain pointer to this and read it when an id is renamed, so it has to
// outlive their last added package.
struct KitLinkerContext {
    KitLinkerUIDCallback uidChanged = nullptr;
};

// State gathered between pushes and the link. Inputs and outputs share one id space. An empty
// selected list means all outputs, and linked owns the bytes that substanceLinkerHandleLink hands
// out.
struct KitLinkerHandle {
    KitLinkerContext* context = nullptr;
    std::vector<ProceduralPackageInput> inputs;
    std::vector<ProceduralPackageOutput> outputs;
    std::set<uint32_t> constants;
    std::map<uint32_t, uint32_t> shuffledFrom;  // shuffled output -> its source
    std::vector<uint32_t> selected;
    std::vector<uint8_t> linked;
};

struct KitHandle {
    struct Input {
        uint32_t id = 0;
        uint32_t kitType = 0;
        // For an input of kit type 5 these hold the wanted width, height, format and mip count, as
        // RequestImages reads them; for the others, the value itself.
        float value[4] = {0, 0, 0, 0};
        KitTextureDescriptor image;
        std::vector<uint32_t> alteredOutputs;
    };
    // A finished output. Its pixels belong to the handle until retrieved is set; after that
    // FreeUnretrieved leaves them to the caller.
    struct Delivered {
        uint32_t id = 0;
        KitOutputRecord record;
        bool retrieved = false;
    };
    KitContext* context = nullptr;
    std::vector<Input> inputs;
    std::vector<ProceduralPackageOutput> outputs;
    std::vector<uint32_t> pushed;
    std::vector<Delivered> delivered;
    // In bytes; 0 means no limit, so CheckBudget does nothing.
    uint64_t budget = 0;
};

namespace {

// Not owned: the hook has to stay alive while any kit call may still be using it.
std::atomic<KitTestHook*> g_Hook{nullptr};

// Records the call; the hook's named call fails.
int Enter(const char* name)
{
    KitTestHook* hook = g_Hook.load();
    if (hook == nullptr)
        return kKitSuccess;
    bool fail = false;
    // The callback is copied under the lock but run after it is released, so it may call the kit
    // again or take the hook's mutex without deadlock. It also runs for a call that is about to
    // fail.
    std::function<void(const std::string&)> onCall;
    {
        std::lock_guard<std::mutex> lock(hook->mutex);
        hook->calls.emplace_back(name);
        fail = hook->failCall == name;
        onCall = hook->onCall;
    }
    if (onCall)
        onCall(name);
    return fail ? kKitFailure : kKitSuccess;
}

// Gives 0 for an empty linker, so the first new id is 1. Inputs and outputs are both searched
// because they share the id space.
uint32_t HighestId(const KitLinkerHandle& linker)
{
    uint32_t highest = 0;
    for (const ProceduralPackageInput& input : linker.inputs)
        highest = std::max(highest, input.id);
    for (const ProceduralPackageOutput& output : linker.outputs)
        highest = std::max(highest, output.id);
    return highest;
}

bool HasOutput(const KitLinkerHandle& linker, uint32_t id)
{
    for (const ProceduralPackageOutput& output : linker.outputs)
        if (output.id == id)
            return true;
    return false;
}

bool HasInput(const KitLinkerHandle& linker, uint32_t id)
{
    for (const ProceduralPackageInput& input : linker.inputs)
        if (input.id == id)
            return true;
    return false;
}

// Tells the client about a changed id, so that it can update the ids it holds; kind is 0 for an
// output and 1 for an input.
void Rename(KitLinkerHandle& linker, uint32_t kind, uint32_t oldId, uint32_t newId)
{
    if (linker.context->uidChanged != nullptr)
        linker.context->uidChanged(linker.context, kind, oldId, newId);
}

// Adds a graph, giving every id that collides with one already linked a new one.
void AddGraph(KitLinkerHandle& linker, ProceduralPackageGraph graph)
{
    // Say the linker holds output 1 and input 2, and the graph brings output 1, and input 2
    // altering output 1. next starts at 3: the output becomes 3, the input becomes 4 and its
    // altered list now names 3.
    uint32_t next = HighestId(linker) + 1;
    std::map<uint32_t, uint32_t> outputRenames;
    // Outputs go first, since the inputs' altered lists are rewritten from outputRenames.
    for (ProceduralPackageOutput& output : graph.outputs) {
        if (HasOutput(linker, output.id) || HasInput(linker, output.id)) {
            outputRenames[output.id] = next;
            Rename(linker, 0, output.id, next);
            output.id = next++;
        }
    }
    for (ProceduralPackageInput& input : graph.inputs) {
        if (HasOutput(linker, input.id) || HasInput(linker, input.id)) {
            Rename(linker, 1, input.id, next);
            input.id = next++;
        }
        for (uint32_t& altered : input.alteredOutputs) {
            auto renamed = outputRenames.find(altered);
            if (renamed != outputRenames.end())
                altered = renamed->second;
        }
    }
    // Appended only now, so the collision checks above compare with earlier graphs and not with
    // this graph's own ids.
    linker.inputs.insert(linker.inputs.end(), graph.inputs.begin(), graph.inputs.end());
    linker.outputs.insert(linker.outputs.end(), graph.outputs.begin(), graph.outputs.end());
}

// A value from the input values and the output id, mixed (FNV-1a).
uint32_t FillSeed(const KitHandle& handle, uint32_t outputId)
{
    uint32_t seed = 2166136261u;
    auto mix = [&seed](const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            seed = (seed ^ bytes[i]) * 16777619u;
    };
    for (const KitHandle::Input& input : handle.inputs)
        if (input.kitType != 5)
            mix(input.value, sizeof(input.value));
    mix(&outputId, sizeof(outputId));
    return seed;
}

// Asks for the image inputs that alter a pushed output.
void RequestImages(KitHandle& handle, const std::vector<uint32_t>& pushed)
{
    KitContext& context = *handle.context;
    // The callback gets the position in handle.inputs, the same index that SetInput takes, so it
    // can supply the image straight away.
    for (uint32_t index = 0; index < handle.inputs.size(); ++index) {
        KitHandle::Input& input = handle.inputs[index];
        if (input.kitType != 5 || context.inputImage == nullptr)
            continue;
        bool needed = false;
        for (uint32_t id : input.alteredOutputs)
            needed = needed || std::find(pushed.begin(), pushed.end(), id) != pushed.end();
        if (!needed)
            continue;
        KitTextureDescriptor request;
        // Sizes are raised to at least 1: a width value of 0 asks for 1, and 512 asks for 512.
        request.requestedWidth = uint32_t(std::max(1.0f, input.value[0]));
        request.requestedHeight = uint32_t(std::max(1.0f, input.value[1]));
        request.requestedFormat = uint8_t(input.value[2]);
        request.requestedMipCount = uint8_t(input.value[3]);
        context.inputImage(&handle, context.userData, index, input.kitType, &request);
    }
}

// Fires the shortage callback while the budget is below size; stops when the
// callback leaves the budget as it was.
void CheckBudget(KitHandle& handle, uint64_t size)
{
    KitContext& context = *handle.context;
    // With budget 100 and size 300, a callback that raises the budget to 200 is called again; if
    // it then leaves 200, the loop ends. The budget changes through SetHardResources, and
    // ComputeOutput goes on to allocate whichever way the loop ends.
    while (handle.budget != 0 && handle.budget < size && context.memoryShortage != nullptr) {
        const uint64_t before = handle.budget;
        context.memoryShortage(&handle, context.userData, size);
        if (handle.budget == before)
            break;
    }
}

void ComputeOutput(KitHandle& handle, uint32_t outputIndex)
{
    KitContext& context = *handle.context;
    const ProceduralPackageOutput& output = handle.outputs[outputIndex];
    KitOutputRecord record;
    record.width = uint16_t(1u << output.log2Width);
    record.height = uint16_t(1u << output.log2Height);
    record.pixelFormat = output.kitFormat;
    record.mipCount = output.mipCount;
    const size_t size = KitChainByteSize(output.kitFormat, record.width, record.height, output.mipCount);
    // An unknown format gives size 0. The output is then skipped without a completion callback,
    // and Start still reports success; a failed allocation below ends the same way.
    if (size == 0 || context.malloc == nullptr)
        return;
    CheckBudget(handle, size);
    record.pixels = context.malloc(context.userData, size, 16);
    if (record.pixels == nullptr)
        return;
    const uint32_t seed = FillSeed(handle, output.id);
    uint8_t* pixels = static_cast<uint8_t*>(record.pixels);
    // Each group of four bytes repeats the seed's bytes, lowest first, plus the group's number
    // modulo 256. If the seed's lowest byte is 0x11, byte 0 is 0x11 and byte 4 is 0x12.
    for (size_t i = 0; i < size; ++i)
        pixels[i] = uint8_t((seed >> ((i & 3) * 8)) + i / 4);
    // Recorded before the callback fires, because the callback is where RetrieveOutputs has to
    // find it.
    handle.delivered.push_back(KitHandle::Delivered{output.id, record, false});
    if (context.outputCompleted != nullptr)
        context.outputCompleted(&handle, context.userData, outputIndex);
}

// Retrieved records are dropped without freeing, since their pixels now belong to the caller. The
// context is read here, so it has to outlive undelivered pixels.
void FreeUnretrieved(KitHandle& handle)
{
    for (KitHandle::Delivered& delivered : handle.delivered)
        if (!delivered.retrieved && handle.context->free != nullptr)
            handle.context->free(handle.context->userData, delivered.record.pixels);
    handle.delivered.clear();
}

// Bytes of value that a kit type uses. 0 marks a type without plain components, which SetInput
// refuses unless it is the image type 5.
uint32_t ComponentBytes(uint32_t kitType)
{
    switch (kitType) {
    case 0: case 4: return 4;
    case 1: case 8: return 8;
    case 2: case 9: return 12;
    case 3: case 10: return 16;
    default: return 0;
    }
}

}  // namespace

// Bytes of one mip level, or 0 for an unknown format, which ShuffleOutputs and ComputeOutput use
// as their format check. Block formats round up to whole 4 by 4 blocks: 5 by 5 takes 4 blocks, so
// 32 bytes at 8 a block.
size_t KitLevelByteSize(uint32_t kitFormat, uint32_t width, uint32_t height)
{
    const size_t w = width;
    const size_t h = height;
    const size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (kitFormat) {
    case 0: return w * h * 4;
    case 1: case 11: return blocks * 8;
    // Half a byte a pixel, with each edge counted as at least 8, so a 4 by 4 level still takes 32
    // bytes.
    case 7: return std::max<size_t>(w, 8) * std::max<size_t>(h, 8) / 2;
    case 8: return w * h * 3;
    case 9: case 17: return blocks * 16;
    case 12: return w * h;
    case 16: return w * h * 8;
    case 24: return w * h * 6;
    default: return 0;
    }
}

// Counts halvings of the longer edge down to 1: 256 by 64 gives 9 levels.
uint32_t KitFullMipCount(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// A mipCount of 0 means the full chain. Format 0 at 4 by 2 has three levels of 32, 8 and 4 bytes,
// 44 in all. Edges stop at 1, so the shorter one does not vanish.
size_t KitChainByteSize(uint32_t kitFormat, uint32_t width, uint32_t height, uint32_t mipCount)
{
    const uint32_t levels = mipCount == 0 ? KitFullMipCount(width, height) : mipCount;
    size_t total = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        total += KitLevelByteSize(kitFormat, std::max(1u, width >> level), std::max(1u, height >> level));
    }
    return total;
}

namespace SubstanceKit {

// Null switches recording and forced failures off.
void SetTestHook(KitTestHook* hook)
{
    g_Hook.store(hook);
}

int CreateContext(KitContext** context, void* userData, uint32_t version, int)
{
    *context = nullptr;
    if (int error = Enter("CreateContext"))
        return error;
    // The version has to match exactly; on any failure the caller's pointer is left null.
    if (version != 0x10003)
        return kKitFailure;
    *context = new KitContext{userData};
    return kKitSuccess;
}

// Each function is cast back from the general pointer type by its callback kind, so it must really
// have that kind's signature, or calling it is undefined. An ignored kind is accepted but not
// stored.
int SetCallback(KitContext* context, int type, KitAnyCallback function)
{
    if (int error = Enter("SetCallback"))
        return error;
    switch (type) {
    case kKitCallbackMalloc: context->malloc = reinterpret_cast<KitMallocCallback>(function); break;
    case kKitCallbackFree: context->free = reinterpret_cast<KitFreeCallback>(function); break;
    case kKitCallbackInputImage: context->inputImage = reinterpret_cast<KitInputImageCallback>(function); break;
    case kKitCallbackMemoryShortage:
        context->memoryShortage = reinterpret_cast<KitMemoryShortageCallback>(function);
        break;
    case kKitCallbackOutputCompleted:
        context->outputCompleted = reinterpret_cast<KitOutputCompletedCallback>(function);
        break;
    case kKitCallbackIgnored: break;
    default: return kKitFailure;
    }
    return kKitSuccess;
}

int ReleaseContext(KitContext* context)
{
    // The hook records releases, but its forced failure is disregarded here, so the object is
    // always deleted.
    Enter("ReleaseContext");
    delete context;
    return kKitSuccess;
}

int CreateLinkerContext(KitLinkerContext** context, uint32_t version, int)
{
    *context = nullptr;
    if (int error = Enter("CreateLinkerContext"))
        return error;
    if (version != 0x10001)
        return kKitFailure;
    *context = new KitLinkerContext;
    return kKitSuccess;
}

int SetLinkerCallback(KitLinkerContext* context, int type, KitLinkerUIDCallback function)
{
    if (int error = Enter("SetLinkerCallback"))
        return error;
    if (type != kKitLinkerCallbackUIDChanged)
        return kKitFailure;
    context->uidChanged = function;
    return kKitSuccess;
}

int CreateLinkerHandle(KitLinkerHandle** handle, KitLinkerContext* context)
{
    *handle = nullptr;
    if (int error = Enter("CreateLinkerHandle"))
        return error;
    *handle = new KitLinkerHandle;
    (*handle)->context = context;
    return kKitSuccess;
}

int ShuffleOutputs(KitLinkerHandle* handle, uint32_t* newOutputId, uint32_t kitFormat, uint32_t mipCount, int,
                   const KitChannelArrangement* arrangement)
{
    if (int error = Enter("ShuffleOutputs"))
        return error;
    // Only the first channel's source is looked at. The new output takes its size from that source
    // and its format and mip count from the arguments.
    const uint32_t source = arrangement->channels[0].sourceOutput;
    const ProceduralPackageOutput* found = nullptr;
    for (const ProceduralPackageOutput& output : handle->outputs)
        if (output.id == source)
            found = &output;
    if (found == nullptr || KitLevelByteSize(kitFormat, 1, 1) == 0)
        return kKitFailure;
    ProceduralPackageOutput shuffled = *found;
    // The new id is higher than all present ids, its source's included; substanceLinkerHandleLink
    // depends on that order.
    shuffled.id = HighestId(*handle) + 1;
    shuffled.kitFormat = uint8_t(kitFormat);
    shuffled.mipCount = uint8_t(mipCount);
    handle->outputs.push_back(shuffled);
    handle->shuffledFrom[shuffled.id] = source;
    *newOutputId = shuffled.id;
    return kKitSuccess;
}

int SetConstantInput(KitLinkerHandle* handle, uint32_t inputId, const int32_t[4])
{
    if (int error = Enter("SetConstantInput"))
        return error;
    if (!HasInput(*handle, inputId))
        return kKitFailure;
    // Only the id is kept; it makes substanceLinkerHandleLink leave the input out of the linked
    // package.
    handle->constants.insert(inputId);
    return kKitSuccess;
}

int ReleaseLinkerHandle(KitLinkerHandle* handle)
{
    Enter("ReleaseLinkerHandle");
    delete handle;
    return kKitSuccess;
}

int ReleaseLinkerContext(KitLinkerContext* context)
{
    Enter("ReleaseLinkerContext");
    delete context;
    return kKitSuccess;
}

int InputDescription(KitHandle* handle, uint32_t index, KitInputDescription* description)
{
    if (int error = Enter("InputDescription"))
        return error;
    if (index >= handle->inputs.size())
        return kKitFailure;
    const KitHandle::Input& input = handle->inputs[index];
    *description = KitInputDescription{input.id, input.kitType, input.value};
    return kKitSuccess;
}

int SetInput(KitHandle* handle, uint32_t options, uint32_t index, uint32_t kitType, const void* value, const void*)
{
    if (int error = Enter("SetInput"))
        return error;
    if (index >= handle->inputs.size() || handle->inputs[index].kitType != kitType)
        return kKitFailure;
    // With this option bit, or with no value, the call only checks that the index and kit type
    // match and changes nothing.
    if ((options & 0x800) != 0 || value == nullptr)
        return kKitSuccess;
    KitHandle::Input& input = handle->inputs[index];
    // An image value has to point to a whole KitTextureDescriptor. Other types copy just their own
    // components: kit type 1 writes 8 bytes, so value[2] and value[3] stay as they were.
    if (kitType == 5)
        std::memcpy(&input.image, value, sizeof(input.image));
    else if (uint32_t bytes = ComponentBytes(kitType))
        std::memcpy(input.value, value, bytes);
    else
        return kKitFailure;
    return kKitSuccess;
}

int PushOutputs(KitHandle* handle, uint32_t options, const uint32_t* outputIds, uint32_t count, int)
{
    if (int error = Enter("PushOutputs"))
        return error;
    // All ids are checked before any is added, so one unknown id leaves the pushed list unchanged.
    for (uint32_t i = 0; i < count; ++i) {
        bool known = false;
        for (const ProceduralPackageOutput& output : handle->outputs)
            known = known || output.id == outputIds[i];
        if (!known)
            return kKitFailure;
    }
    // An id already waiting is not added again, so a repeated push computes the output once.
    if ((options & 0x800) == 0)
        for (uint32_t i = 0; i < count; ++i)
            if (std::find(handle->pushed.begin(), handle->pushed.end(), outputIds[i]) == handle->pushed.end())
                handle->pushed.push_back(outputIds[i]);
    return kKitSuccess;
}

int SetHardResources(KitHandle* handle, int, const uint8_t* record, const void*, int)
{
    if (int error = Enter("SetHardResources"))
        return error;
    // The budget is copied out bytewise, so the record needs no alignment, but it must reach 8
    // bytes past the offset. No lock is held, so a shortage callback may call this to raise the
    // budget.
    std::memcpy(&handle->budget, record + kKitHardResourcesBudgetOffset, sizeof(handle->budget));
    return kKitSuccess;
}

int Start(KitHandle* handle, int)
{
    if (int error = Enter("Start"))
        return error;
    if (handle->pushed.empty())
        return kKitSuccess;
    FreeUnretrieved(*handle);
    // The list is taken over and cleared before any callback runs, so ids pushed from a callback
    // wait for the next Start.
    const std::vector<uint32_t> pushed = std::move(handle->pushed);
    handle->pushed.clear();
    RequestImages(*handle, pushed);
    // Outputs are computed in the package's order, not the order in which they were pushed.
    for (uint32_t index = 0; index < handle->outputs.size(); ++index)
        if (std::find(pushed.begin(), pushed.end(), handle->outputs[index].id) != pushed.end())
            ComputeOutput(*handle, index);
    // Whatever the callbacks did not retrieve is freed here, so RetrieveOutputs finds nothing from
    // this run once Start has returned.
    FreeUnretrieved(*handle);
    return kKitSuccess;
}

int OutputDescription(KitHandle* handle, uint32_t outputIndex, KitOutputDescription* description)
{
    if (int error = Enter("OutputDescription"))
        return error;
    if (outputIndex >= handle->outputs.size())
        return kKitFailure;
    // The index is the one the completion callback receives, so the callback can look up the id
    // that RetrieveOutputs wants. A mip count of 0 is passed on as it is.
    const ProceduralPackageOutput& output = handle->outputs[outputIndex];
    *description = KitOutputDescription{output.id, output.kitFormat, output.mipCount, 1u << output.log2Width,
                                        1u << output.log2Height};
    return kKitSuccess;
}

int RetrieveOutputs(KitHandle* handle, int, uint32_t outputId, uint32_t count, KitOutputRecord* record)
{
    if (int error = Enter("RetrieveOutputs"))
        return error;
    if (count != 1)
        return kKitFailure;
    for (KitHandle::Delivered& delivered : handle->delivered) {
        if (delivered.id == outputId && !delivered.retrieved) {
            // Ownership of the pixels passes to the caller with this mark, and a second request
            // for the same record fails.
            delivered.retrieved = true;
            *record = delivered.record;
            return kKitSuccess;
        }
    }
    return kKitFailure;
}

int EndBatch(KitHandle* handle)
{
    if (int error = Enter("EndBatch"))
        return error;
    // Drops outputs that were pushed but not started; finished ones are not touched.
    handle->pushed.clear();
    return kKitSuccess;
}

int ReleaseHandle(KitHandle* handle)
{
    Enter("ReleaseHandle");
    FreeUnretrieved(*handle);
    delete handle;
    return kKitSuccess;
}

}  // namespace SubstanceKit

int substanceLinkerHandlePushAssemblyMemory(KitLinkerHandle* handle, const uint8_t* bytes, size_t count)
{
    if (int error = Enter("substanceLinkerHandlePushAssemblyMemory"))
        return error;
    std::vector<ProceduralPackageGraph> graphs;
    // The whole package is parsed before any graph is added, so a malformed one leaves the linker
    // unchanged.
    if (!ReadProceduralPackage(bytes, count, graphs))
        return kKitFailure;
    for (ProceduralPackageGraph& graph : graphs)
        AddGraph(*handle, std::move(graph));
    return kKitSuccess;
}

int substanceLinkerHandleSelectOutputs(KitLinkerHandle* handle, int mode, uint32_t outputId)
{
    if (int error = Enter("substanceLinkerHandleSelectOutputs"))
        return error;
    // Clearing brings back the default, in which an empty selection links all outputs.
    if (mode == 2 && outputId == 0) {
        handle->selected.clear();
        return kKitSuccess;
    }
    if (mode != 1 || !HasOutput(*handle, outputId))
        return kKitFailure;
    if (std::find(handle->selected.begin(), handle->selected.end(), outputId) == handle->selected.end())
        handle->selected.push_back(outputId);
    return kKitSuccess;
}

int substanceLinkerHandleLink(KitLinkerHandle* handle, const uint8_t** bytes, size_t* count)
{
    *bytes = nullptr;
    *count = 0;
    if (int error = Enter("substanceLinkerHandleLink"))
        return error;
    // Inputs reach the outputs shuffled from the outputs they alter; only
    // inputs that alter a selected output are linked.
    auto selected = [handle](uint32_t id) {
        return handle->selected.empty() ||
               std::find(handle->selected.begin(), handle->selected.end(), id) != handle->selected.end();
    };
    ProceduralPackageGraph linked;
    // Taken by copy, so the shuffled ids appended below do not pile up in the handle when it is
    // linked again.
    for (ProceduralPackageInput input : handle->inputs) {
        if (handle->constants.count(input.id) != 0)
            continue;
        // The map runs in ascending id order and a shuffled id is above its source, so chains
        // resolve in one pass. If 8 is shuffled from 5 and 9 from 8, an input altering 5 gains 8,
        // then 9.
        for (const auto& [shuffled, source] : handle->shuffledFrom)
            if (std::find(input.alteredOutputs.begin(), input.alteredOutputs.end(), source) !=
                input.alteredOutputs.end())
                input.alteredOutputs.push_back(shuffled);
        // An input that alters nothing is dropped, even when the selection is empty.
        if (std::any_of(input.alteredOutputs.begin(), input.alteredOutputs.end(), selected))
            linked.inputs.push_back(input);
    }
    for (const ProceduralPackageOutput& output : handle->outputs)
        if (handle->selected.empty() ||
            std::find(handle->selected.begin(), handle->selected.end(), output.id) != handle->selected.end())
            linked.outputs.push_back(output);
    // The bytes stay in the handle, so the returned pointer holds until the next link or the
    // handle's release. The one graph without a name is the form substanceHandleInit accepts.
    handle->linked = WriteProceduralPackage({linked});
    *bytes = handle->linked.data();
    *count = handle->linked.size();
    return kKitSuccess;
}

int substanceHandleInit(KitHandle** handle, KitContext* context, const uint8_t* bytes, size_t count, const void*)
{
    *handle = nullptr;
    if (int error = Enter("substanceHandleInit"))
        return error;
    std::vector<ProceduralPackageGraph> graphs;
    // Exactly one graph is required, and nothing is allocated until the checks pass, so a failure
    // leaves only the null handle.
    if (context == nullptr || !ReadProceduralPackage(bytes, count, graphs) || graphs.size() != 1)
        return kKitFailure;
    KitHandle* made = new KitHandle;
    made->context = context;
    for (const ProceduralPackageInput& input : graphs[0].inputs) {
        KitHandle::Input kitInput;
        kitInput.id = input.id;
        kitInput.kitType = input.kitType;
        // The handle keeps its own copy of the defaults, ids and outputs, so the package bytes are
        // not needed after this call. The context is only pointed to.
        std::memcpy(kitInput.value, input.defaultValue, sizeof(kitInput.value));
        kitInput.alteredOutputs = input.alteredOutputs;
        made->inputs.push_back(kitInput);
    }
    made->outputs = std::move(graphs[0].outputs);
    *handle = made;
    return kKitSuccess;
}
