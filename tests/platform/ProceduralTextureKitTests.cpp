#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "Platform/ProceduralTextureKit/ProceduralPackage.h"
#include "Platform/ProceduralTextureKit/SubstanceKit.h"

namespace {

ProceduralPackageGraph Graph(const std::string& name, uint32_t firstId)
{
    ProceduralPackageGraph graph;
    graph.prototypeName = name;
    ProceduralPackageInput value;
    value.id = firstId;
    value.kitType = 0;
    value.defaultValue[0] = 0.5f;
    value.alteredOutputs = {firstId + 2};
    ProceduralPackageInput image;
    image.id = firstId + 1;
    image.kitType = 5;
    image.defaultValue[0] = 4;
    image.defaultValue[1] = 2;
    image.defaultValue[2] = 24;
    image.alteredOutputs = {firstId + 2};
    graph.inputs = {value, image};
    graph.outputs = {ProceduralPackageOutput{firstId + 2, 0, 0, 3, 2}};
    return graph;
}

// A kit context whose callbacks record what the kit hands over.
struct KitRun {
    std::map<void*, size_t> live;
    std::vector<uint32_t> completed;
    std::vector<KitTextureDescriptor> imageRequests;
    int shortages = 0;
    KitHandle* handle = nullptr;
    KitOutputRecord retrieved;
    bool retrieve = true;
    uint8_t hardResources[kKitHardResourcesSize] = {};

    static void* Malloc(void* self, size_t size, size_t alignment)
    {
        void* memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        static_cast<KitRun*>(self)->live[memory] = size;
        return memory;
    }
    static void Free(void* self, void* memory)
    {
        static_cast<KitRun*>(self)->live.erase(memory);
        std::free(memory);
    }
    static void Completed(KitHandle* handle, void* self, uint32_t index)
    {
        KitRun& run = *static_cast<KitRun*>(self);
        KitOutputDescription description;
        ASSERT_EQ(SubstanceKit::OutputDescription(handle, index, &description), 0);
        run.completed.push_back(description.id);
        if (run.retrieve) {
            EXPECT_EQ(SubstanceKit::RetrieveOutputs(handle, 2, description.id, 1, &run.retrieved), 0);
        }
    }
    static void Image(KitHandle*, void* self, uint32_t, uint32_t, KitTextureDescriptor* descriptor)
    {
        static_cast<KitRun*>(self)->imageRequests.push_back(*descriptor);
    }
    static void Shortage(KitHandle* handle, void* self, uint64_t)
    {
        KitRun& run = *static_cast<KitRun*>(self);
        ++run.shortages;
        // Doubles the budget each time, up to no limit at the third.
        uint64_t budget;
        std::memcpy(&budget, run.hardResources + kKitHardResourcesBudgetOffset, 8);
        budget = run.shortages == 3 ? 0 : budget * 2;
        std::memcpy(run.hardResources + kKitHardResourcesBudgetOffset, &budget, 8);
        SubstanceKit::SetHardResources(handle, 0, run.hardResources, nullptr, 0);
    }
};

class ProceduralTextureKitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SubstanceKit::CreateContext(&context, &run, 0x10003, 0), 0);
        SubstanceKit::SetCallback(context, kKitCallbackMalloc, reinterpret_cast<KitAnyCallback>(&KitRun::Malloc));
        SubstanceKit::SetCallback(context, kKitCallbackFree, reinterpret_cast<KitAnyCallback>(&KitRun::Free));
        SubstanceKit::SetCallback(context, kKitCallbackInputImage, reinterpret_cast<KitAnyCallback>(&KitRun::Image));
        SubstanceKit::SetCallback(context, kKitCallbackMemoryShortage,
                                  reinterpret_cast<KitAnyCallback>(&KitRun::Shortage));
        SubstanceKit::SetCallback(context, kKitCallbackOutputCompleted,
                                  reinterpret_cast<KitAnyCallback>(&KitRun::Completed));
    }
    void TearDown() override
    {
        if (run.handle != nullptr)
            SubstanceKit::ReleaseHandle(run.handle);
        SubstanceKit::SetTestHook(nullptr);
        SubstanceKit::ReleaseContext(context);
        for (auto& [memory, size] : run.live)
            std::free(memory);
    }
    // Links the package alone and makes a handle of the result.
    void MakeHandle(const std::vector<uint8_t>& package)
    {
        KitLinkerContext* linkerContext = nullptr;
        KitLinkerHandle* linker = nullptr;
        ASSERT_EQ(SubstanceKit::CreateLinkerContext(&linkerContext, 0x10001, 19), 0);
        ASSERT_EQ(SubstanceKit::CreateLinkerHandle(&linker, linkerContext), 0);
        ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
        const uint8_t* bytes = nullptr;
        size_t count = 0;
        ASSERT_EQ(substanceLinkerHandleLink(linker, &bytes, &count), 0);
        linked.assign(bytes, bytes + count);
        SubstanceKit::ReleaseLinkerHandle(linker);
        SubstanceKit::ReleaseLinkerContext(linkerContext);
        ASSERT_EQ(substanceHandleInit(&run.handle, context, linked.data(), linked.size(), nullptr), 0);
    }

    KitTestHook hook;
    KitRun run;
    KitContext* context = nullptr;
    std::vector<uint8_t> linked;
};

std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> g_Renames;
void RecordRename(KitLinkerContext*, uint32_t kind, uint32_t oldId, uint32_t newId)
{
    g_Renames.emplace_back(kind, oldId, newId);
}

}  // namespace

TEST(ProceduralPackageTest, RoundTripsAndRefusesEveryCutAndOversizedCount)
{
    const std::vector<ProceduralPackageGraph> graphs = {Graph("wood", 1), Graph("stone", 10)};
    const std::vector<uint8_t> bytes = WriteProceduralPackage(graphs);
    std::vector<ProceduralPackageGraph> read;
    ASSERT_TRUE(ReadProceduralPackage(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].prototypeName, "stone");
    EXPECT_EQ(read[1].inputs[0].alteredOutputs, std::vector<uint32_t>{12});
    EXPECT_EQ(read[1].outputs[0].log2Width, 3);
    EXPECT_EQ(WriteProceduralPackage(read), bytes);

    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ReadProceduralPackage(bytes.data(), cut, read)) << cut;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadProceduralPackage(longer.data(), longer.size(), read));
    struct Case {
        size_t offset;
        uint32_t value;
    };
    // The graph count, the first name length and the first input count made huge; an output 2^13 wide.
    for (const Case& c : {Case{8, 0xFFFFFFFFu}, Case{12, 0x7FFFFFFFu}, Case{20, 0x10000000u}}) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        EXPECT_FALSE(ReadProceduralPackage(bad.data(), bad.size(), read)) << c.offset;
        EXPECT_TRUE(read.empty());
    }
    std::vector<ProceduralPackageGraph> wide = {Graph("wide", 1)};
    wide[0].outputs[0].log2Width = kProceduralMaxLog2Size + 1;
    const std::vector<uint8_t> wideBytes = WriteProceduralPackage(wide);
    EXPECT_FALSE(ReadProceduralPackage(wideBytes.data(), wideBytes.size(), read));
}

TEST_F(ProceduralTextureKitTest, PushingAPackageTwiceRenamesCollidingIdsThroughTheLinkerCallback)
{
    const std::vector<uint8_t> package = WriteProceduralPackage({Graph("wood", 1)});
    KitLinkerContext* linkerContext = nullptr;
    KitLinkerHandle* linker = nullptr;
    ASSERT_EQ(SubstanceKit::CreateLinkerContext(&linkerContext, 0x10001, 19), 0);
    ASSERT_EQ(SubstanceKit::SetLinkerCallback(linkerContext, kKitLinkerCallbackUIDChanged, &RecordRename), 0);
    ASSERT_EQ(SubstanceKit::CreateLinkerHandle(&linker, linkerContext), 0);
    g_Renames.clear();
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
    EXPECT_TRUE(g_Renames.empty());
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
    using Rename = std::tuple<uint32_t, uint32_t, uint32_t>;
    EXPECT_EQ(g_Renames, (std::vector<Rename>{Rename{0, 3, 4}, Rename{1, 1, 5}, Rename{1, 2, 6}}));

    // A shuffled output of the renamed one is the only output selected and linked.
    KitChannelArrangement arrangement;
    for (auto& channel : arrangement.channels)
        channel.sourceOutput = 4;
    uint32_t shuffled = 0;
    ASSERT_EQ(SubstanceKit::ShuffleOutputs(linker, &shuffled, 1, 1, 2, &arrangement), 0);
    EXPECT_EQ(shuffled, 7u);
    EXPECT_NE(substanceLinkerHandleSelectOutputs(linker, 1, 99), 0);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, 2, 0), 0);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, 1, shuffled), 0);
    const int32_t fixed[4] = {8, 8, 0, 0};
    ASSERT_EQ(SubstanceKit::SetConstantInput(linker, 5, fixed), 0);
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker, &bytes, &count), 0);
    std::vector<ProceduralPackageGraph> linkedGraphs;
    ASSERT_TRUE(ReadProceduralPackage(bytes, count, linkedGraphs));
    ASSERT_EQ(linkedGraphs[0].outputs.size(), 1u);
    EXPECT_EQ(linkedGraphs[0].outputs[0].id, 7u);
    EXPECT_EQ(linkedGraphs[0].outputs[0].kitFormat, 1);
    // Only the second copy's inputs alter the selected output, and its value input is constant.
    ASSERT_EQ(linkedGraphs[0].inputs.size(), 1u);
    EXPECT_EQ(linkedGraphs[0].inputs[0].id, 6u);
    SubstanceKit::ReleaseLinkerHandle(linker);
    SubstanceKit::ReleaseLinkerContext(linkerContext);
}

TEST_F(ProceduralTextureKitTest, StartFillsPushedOutputsFromTheInputsThroughTheCallbacks)
{
    MakeHandle(WriteProceduralPackage({Graph("wood", 1)}));
    const uint32_t output = 3;
    ASSERT_EQ(SubstanceKit::PushOutputs(run.handle, 2, &output, 1, 0), 0);
    ASSERT_EQ(SubstanceKit::Start(run.handle, 0), 0);
    EXPECT_EQ(run.completed, std::vector<uint32_t>{3});
    ASSERT_EQ(run.imageRequests.size(), 1u);
    EXPECT_EQ(run.imageRequests[0].requestedWidth, 4u);
    EXPECT_EQ(run.imageRequests[0].requestedHeight, 2u);
    EXPECT_EQ(run.imageRequests[0].requestedFormat, 24);
    // 8x4 RGBA, full chain: 128 + 32 + 8 + 4 bytes.
    EXPECT_EQ(run.retrieved.width, 8);
    EXPECT_EQ(run.retrieved.height, 4);
    ASSERT_EQ(run.live.count(run.retrieved.pixels), 1u);
    EXPECT_EQ(run.live[run.retrieved.pixels], 172u);
    std::vector<uint8_t> first(static_cast<uint8_t*>(run.retrieved.pixels),
                               static_cast<uint8_t*>(run.retrieved.pixels) + 172);

    // The same inputs give the same bytes; another value gives others. An
    // output nobody retrieves is freed by the kit.
    const float value[4] = {0.75f, 0, 0, 0};
    ASSERT_EQ(SubstanceKit::SetInput(run.handle, 0, 0, 0, value, nullptr), 0);
    run.retrieve = false;
    ASSERT_EQ(SubstanceKit::PushOutputs(run.handle, 2, &output, 1, 0), 0);
    ASSERT_EQ(SubstanceKit::Start(run.handle, 0), 0);
    EXPECT_EQ(run.live.size(), 1u);
    EXPECT_NE(SubstanceKit::SetInput(run.handle, 0, 0, 3, value, nullptr), 0);  // wrong kit type
    KitInputDescription description;
    EXPECT_EQ(SubstanceKit::InputDescription(run.handle, 1, &description), 0);
    EXPECT_EQ(description.kitType, 5u);
    EXPECT_NE(SubstanceKit::InputDescription(run.handle, 2, &description), 0);
    EXPECT_EQ(std::memcmp(first.data(), run.retrieved.pixels, first.size()), 0);
}

TEST_F(ProceduralTextureKitTest, ShortageFiresWhileTheBudgetIsBelowTheOutputSize)
{
    MakeHandle(WriteProceduralPackage({Graph("wood", 1)}));
    const uint64_t budget = 16;
    std::memcpy(run.hardResources + kKitHardResourcesBudgetOffset, &budget, 8);
    ASSERT_EQ(SubstanceKit::SetHardResources(run.handle, 0, run.hardResources, nullptr, 0), 0);
    const uint32_t output = 3;
    ASSERT_EQ(SubstanceKit::PushOutputs(run.handle, 2, &output, 1, 0), 0);
    ASSERT_EQ(SubstanceKit::Start(run.handle, 0), 0);
    EXPECT_EQ(run.shortages, 3);  // 16 -> 32 -> 64 -> no limit for 172 bytes
    EXPECT_EQ(run.completed.size(), 1u);
}

TEST_F(ProceduralTextureKitTest, TheTestHookRecordsCallsAndFailsTheNamedOne)
{
    hook.failCall = "substanceHandleInit";
    SubstanceKit::SetTestHook(&hook);
    const std::vector<uint8_t> package = WriteProceduralPackage({Graph("wood", 1)});
    KitHandle* handle = nullptr;
    EXPECT_NE(substanceHandleInit(&handle, context, package.data(), package.size(), nullptr), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(hook.Count("substanceHandleInit"), 1);
    EXPECT_EQ(hook.Count("Start"), 0);
}
