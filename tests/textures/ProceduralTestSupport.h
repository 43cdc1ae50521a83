#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralPackage.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"
#include "Runtime/textures/procedural/SubstanceArchive.h"
#include "Runtime/textures/procedural/SubstanceLinker.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"
#include "tests/TemporaryFolder.h"
#include "tests/textures/TextureTestSupport.h"

// Input and output ids of the test graph "wood" (and of "stone", the same
// graph under another name): a float4 "color" altering the diffuse output, an
// integer "count" altering the normal output, "$outputsize", "$randomseed"
// and an image input "pattern" asking for 4 x 2 16-bit RGB.
namespace procedural_test {
constexpr uint32_t kColor = 3;
constexpr uint32_t kCount = 4;
constexpr uint32_t kOutputSize = 1;
constexpr uint32_t kRandomSeed = 2;
constexpr uint32_t kPattern = 5;
constexpr uint32_t kDiffuse = 10;
constexpr uint32_t kNormal = 11;
// An 8 x 8 RGBA chain: 256 + 64 + 16 + 4 bytes.
constexpr int kChainBytes = 340;

// Ids of a prototype: "stone" adds 100 to those of "wood".
inline uint32_t IdBase(const char* prototype)
{
    return std::string(prototype) == "stone" ? 100 : 0;
}

inline ProceduralPackageGraph Graph(const char* name)
{
    const uint32_t base = IdBase(name);
    ProceduralPackageGraph graph;
    graph.prototypeName = name;
    auto input = [&](uint32_t id, uint32_t type, std::vector<uint32_t> altered, float d0 = 0, float d1 = 0,
                     float d2 = 0) {
        ProceduralPackageInput in;
        in.alteredOutputs = std::move(altered);
        in.id = id + base;
        in.kitType = type;
        for (uint32_t& altered : in.alteredOutputs)
            altered += base;
        in.defaultValue[0] = d0;
        in.defaultValue[1] = d1;
        in.defaultValue[2] = d2;
        graph.inputs.push_back(in);
    };
    input(kOutputSize, 8, {kDiffuse, kNormal}, 3, 3);
    input(kRandomSeed, 4, {kDiffuse, kNormal});
    input(kColor, 3, {kDiffuse});
    input(kCount, 4, {kNormal});
    input(kPattern, 5, {kDiffuse}, 4, 2, 24);
    graph.outputs = {ProceduralPackageOutput{kDiffuse + base, 0, 0, 3, 3},
                     ProceduralPackageOutput{kNormal + base, 0, 0, 3, 3}};
    return graph;
}
}  // namespace procedural_test

// Textures, materials and archives made here are destroyed afterwards, then
// the procedural texture system; the caches folder is a temporary folder.
class ProceduralTest : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        SetCachesFolder(caches.Path().c_str());
        GetCachingManager().SetCache("Shared", uint64_t(1) << 30, false);
        SubstanceSystem::Create();
        system = SubstanceSystem::Instance();
    }
    void TearDown() override
    {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            DestroyObjectAndFree(*it);
        owned.clear();
        SubstanceSystem::Destroy();
        SubstanceKit::SetTestHook(nullptr);
        SetCachesFolder("");
        TextureTest::TearDown();
    }

    template <class T>
    T* Own(T* object)
    {
        owned.push_back(object);
        return object;
    }

    SubstanceArchive* MakeArchive(std::vector<ProceduralPackageGraph> graphs = {procedural_test::Graph("wood"),
                                                                                procedural_test::Graph("stone")})
    {
        auto* archive = Own(CreateSceneObject<SubstanceArchive>(ClassIDs::SubstanceArchive));
        archive->SetPackageData(WriteProceduralPackage(graphs));
        return archive;
    }

    ProceduralTexture* MakeTexture(uint32_t stableID, int32_t type = 0)
    {
        auto* texture = Own(CreateSceneObject<ProceduralTexture>(ClassIDs::ProceduralTexture));
        texture->SetSubstanceTextureUID((uint64_t(stableID) << 32) | stableID);
        texture->SetFormat(1);
        texture->SetType(type);
        texture->UpdateTextureFormat();
        return texture;
    }

    static SubstanceInput Input(const char* name, uint32_t id, int32_t kitType, std::set<uint32_t> altered,
                                uint32_t base)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = kitType;
        input.internalIdentifier = id + base;
        for (uint32_t uid : altered)
            input.alteredTexturesUID.insert(uid + base);
        input.flags = SubstanceInput::kMustSend;
        return input;
    }

    // A material of the prototype with the graph's inputs and a texture per
    // output, not yet awakened.
    ProceduralMaterial* MakeMaterial(SubstanceArchive* archive, const char* prototype = "wood",
                                     int32_t loadingBehavior = 1)
    {
        using namespace procedural_test;
        auto* material = Own(CreateSceneObject<ProceduralMaterial>(ClassIDs::ProceduralMaterial));
        material->SetName(prototype);
        material->SetPrototypeName(prototype);
        material->SetPackage(archive);
        material->SetLoadingBehavior(loadingBehavior);
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        const uint32_t base = IdBase(prototype);
        inputs.push_back(Input("$outputsize", kOutputSize, 8, {kDiffuse, kNormal}, base));
        inputs.push_back(Input("$randomseed", kRandomSeed, 4, {kDiffuse, kNormal}, base));
        inputs.push_back(Input("color", kColor, 3, {kDiffuse}, base));
        inputs.push_back(Input("count", kCount, 4, {kNormal}, base));
        inputs.push_back(Input("pattern", kPattern, 5, {kDiffuse}, base));
        for (uint32_t id : {kDiffuse, kNormal})
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(MakeTexture(id + base)));
        return material;
    }

    // Runs the system until nothing is left to do.
    void Settle() { system->WaitUntilIdle(nullptr); }

    TemporaryFolder caches;
    KitTestHook hook;  // installed by the tests that want it
    SubstanceSystem* system = nullptr;
    std::vector<Object*> owned;
};

// Links the material alone, as the substance thread would.
inline void LinkAlone(ProceduralMaterial* material)
{
    std::lock_guard<RecursiveMutex> lock(SubstanceSystem::Instance()->LinkingLock());
    PackSubstances({material});
}

using ProceduralBytes = LabeledArray<uint8_t>;

inline ProceduralBytes WriteBytes(Object& object)
{
    ProceduralBytes bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(object, bytes, 0);
    return bytes;
}

inline SubstanceInputValue InputValue(float a, float b = 0, float c = 0, float d = 0)
{
    SubstanceInputValue value;
    value.scalar[0] = a;
    value.scalar[1] = b;
    value.scalar[2] = c;
    value.scalar[3] = d;
    return value;
}
