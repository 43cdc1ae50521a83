/*
 * Takes procedural materials through writing and reading, awakening, cloning, input changes,
 * linking and computation, and checks the flags, call counts and bytes that result. Materials come
 * from the fixture's MakeMaterial; a test then lets the system work through OnAwake and Settle, or
 * links the material directly with LinkAlone. Inputs are often reached by position, in the order
 * MakeMaterial adds them: 0 "$outputsize", 1 "$randomseed", 2 "color", 3 "count", 4 "pattern".
 * Changing that order breaks these tests.
 */
#include <gtest/gtest.h>

#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/ProceduralTestSupport.h"

TEST_F(ProceduralTest, ReadingAMaterialNamesItsPrototypeDropsTransientFlagsAndMarksEveryInputToSend)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    material->SetName("Planks");
    // With the prototype name left empty, writing has to fill in the material's own name.
    material->SetPrototypeName("");
    material->SetFlag(0x10001 | ProceduralMaterial::kFlagAnimated);
    // This replaces the kMustSend flag that MakeMaterial gave the input, so finding the flag on
    // the copy shows that the round trip sets it.
    material->GetInputs()[1].flags = SubstanceInput::kHintRequested | SubstanceInput::kClamp;
    material->GetInputs()[2].enumValues = {SubstanceEnumItem{1, "one"}, SubstanceEnumItem{3, "three"}};
    material->GetInputs()[2].componentLabels = {"r", "g"};
    material->GetHash()[3] = 200;
    const ProceduralBytes bytes = WriteBytes(*material);
    EXPECT_EQ(material->GetFlags() & ProceduralMaterial::kFlagInputsChanged, 0u);  // cleared by the transfer
    EXPECT_EQ(material->GetPrototypeName(), "Planks");

    auto* read = Own(CreateSceneObject<ProceduralMaterial>(ClassIDs::ProceduralMaterial));
    ReadObjectFromBytes(*read, bytes, 0);
    // The comparison is with the whole flag word, so the other bits set above must be gone and
    // only kFlagAnimated is left.
    EXPECT_EQ(read->GetFlags(), uint32_t(ProceduralMaterial::kFlagAnimated));
    EXPECT_EQ(read->GetPrototypeName(), "Planks");
    ASSERT_EQ(read->GetInputs().size(), 5u);
    for (const SubstanceInput& input : read->GetInputs()) {
        EXPECT_NE(input.flags & SubstanceInput::kMustSend, 0u) << input.name.c_str();
        EXPECT_EQ(input.flags & SubstanceInput::kHintRequested, 0u) << input.name.c_str();
    }
    EXPECT_EQ(read->GetInputs()[0].alteredTexturesUID, (std::set<uint32_t>{10, 11}));
    EXPECT_EQ(read->GetInputs()[2].enumValues[1].text, "three");
    EXPECT_EQ(read->GetHash()[3], 200);

    // Data that reading leaves as they are write back byte for byte.
    const ProceduralBytes settled = WriteBytes(*read);
    auto* again = Own(CreateSceneObject<ProceduralMaterial>(ClassIDs::ProceduralMaterial));
    ReadObjectFromBytes(*again, settled, 0);
    EXPECT_EQ(WriteBytes(*again), settled);
}

// Two materials are broken for different reasons: the first has an archive but no texture
// references, the second has textures but no archive.
TEST_F(ProceduralTest, AMaterialWithoutTexturesIsBrokenAndNeverLinked)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* material = MakeMaterial(archive);
    material->GetTextureReferences().clear();
    material->OnAwake(0);
    EXPECT_TRUE(material->HasFlag(ProceduralMaterial::kFlagBroken));
    EXPECT_EQ(system->WaitingCount(), 0u);
    ProceduralMaterial* orphan = MakeMaterial(nullptr);
    orphan->OnAwake(0);
    EXPECT_TRUE(orphan->HasFlag(ProceduralMaterial::kFlagBroken));
    // Pending work is finished first, so the null handle below cannot be a link that has merely
    // not happened yet.
    Settle();
    EXPECT_EQ(material->GetSubstanceHandle(), nullptr);
}

TEST_F(ProceduralTest, ACloneSharesTheSourcesTexturesUntilItsFirstRebuild)
{
    ProceduralMaterial* source = MakeMaterial(MakeArchive(), "wood", 2);
    source->SetFlag(ProceduralMaterial::kFlagFixedSizeAndSeed);
    source->OnAwake(0);
    ProceduralMaterial* clone = Own(source->Clone());
    EXPECT_TRUE(clone->HasFlag(ProceduralMaterial::kFlagPackageHoldsLinkedData));
    EXPECT_TRUE(clone->HasFlag(ProceduralMaterial::kFlagClonedTextures));
    EXPECT_FALSE(clone->HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed));
    EXPECT_EQ(clone->GetLoadingBehavior(), 2);
    // The lists hold the same pointers: the clone has made no textures of its own so far.
    EXPECT_EQ(clone->GetTextures(), source->GetTextures());

    clone->RequestRebuild();
    EXPECT_FALSE(clone->HasFlag(ProceduralMaterial::kFlagClonedTextures));
    ASSERT_EQ(clone->GetTextures().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The rebuild made these textures, so the test has to hand them to the fixture. Doing this
        // before the rebuild would list the source's textures a second time and destroy them
        // twice.
        Own(clone->GetTextures()[i]);
        EXPECT_NE(clone->GetTextures()[i], source->GetTextures()[i]);
        EXPECT_EQ(clone->GetTextures()[i]->GetOwner(), clone);
    }
    Settle();
    EXPECT_EQ(clone->GetTextures()[0]->GetUploadState(), ProceduralTexture::kGenerated);
}

TEST_F(ProceduralTest, NewInputValuesAreSnappedToTheInputsKind)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    SubstanceInput& choice = material->GetInputs()[3];  // "count", an integer
    choice.type = 7;
    choice.enumValues = {SubstanceEnumItem{1, "one"}, SubstanceEnumItem{3, "three"}};
    SubstanceInput& seed = material->GetInputs()[1];  // "$randomseed", an integer
    seed.flags |= SubstanceInput::kClamp;
    seed.minimum = 0;
    seed.maximum = 10;
    struct Case {
        const char* name;
        float given;
        float stored;
    };
    // "count" allows 1 and 3. 2.9 becomes 1 although 3 is nearer, while 3.7 has the integer part 3
    // and is kept as given. "$randomseed" is rounded and held to 0 to 10: 4.6 becomes 5, 12.4
    // becomes 10 and -0.4 becomes 0.
    for (const Case& c : {Case{"count", 2.9f, 1.0f}, Case{"count", 3.7f, 3.7f}, Case{"$randomseed", 12.4f, 10.0f},
                          Case{"$randomseed", -0.4f, 0.0f}, Case{"$randomseed", 4.6f, 5.0f}}) {
        material->SetInputValue(c.name, InputValue(c.given));
        EXPECT_EQ(material->FindInput(c.name)->value.scalar[0], c.stored) << c.name << " " << c.given;
    }
    // 3.7 is sent to the kit as the integer 3.
    LinkAlone(material);
    KitInputDescription description;
    ASSERT_EQ(SubstanceKit::InputDescription(material->GetSubstanceHandle(), choice.internalIndex, &description), 0);
    std::set<uint32_t> toCompute;
    bool changed = false;
    material->ApplyInputs(0, changed, toCompute);
    // The kit's value is read as the raw bits of a 32-bit integer; reading it as a float would
    // hide whether the conversion took place.
    int32_t sent;
    std::memcpy(&sent, description.value, 4);
    EXPECT_EQ(sent, 3);

    // A texture input set to the texture it has is still changed.
    SubstanceInput& pattern = material->GetInputs()[4];
    pattern.type = 8;
    pattern.flags = 0;
    material->SetInputValue("pattern", SubstanceInputValue{});
    EXPECT_NE(pattern.flags & SubstanceInput::kChanged, 0u);
}

TEST_F(ProceduralTest, AnimationFollowsTheUpdateRate)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    material->OnAwake(0);
    Settle();
    ASSERT_EQ(system->QueuedCount(), 0u);
    // With the thread stopped, a queued computation stays in the queue to be counted instead of
    // being taken at once.
    system->StopThread();
    material->SetLastAnimationTime(1.0f);
    material->UpdateAnimation(1.03f);
    EXPECT_EQ(system->QueuedCount(), 0u);
    material->UpdateAnimation(1.05f);
    EXPECT_EQ(system->QueuedCount(), 1u);
    EXPECT_EQ(material->GetLastAnimationTime(), 1.05f);
    // A rate of 0 stops the animation: almost 8 seconds pass and the last time stays at 1.05.
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(9.0f);
    EXPECT_EQ(material->GetLastAnimationTime(), 1.05f);
}

TEST_F(ProceduralTest, FixedSizeAndSeedAreNeverSentAndChangingEitherRelinks)
{
    SubstanceKit::SetTestHook(&hook);
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    material->SetFlag(ProceduralMaterial::kFlagFixedSizeAndSeed);
    material->ResolveReferences(false);
    LinkAlone(material);
    ASSERT_NE(material->GetSubstanceHandle(), nullptr);
    // The two constants are "$outputsize" and "$randomseed", given to the kit while linking. That
    // leaves "color", "count" and "pattern" for the three SetInput calls counted below.
    EXPECT_EQ(hook.Count("SetConstantInput"), 2);
    // After linking, a fixed input has no index in the kit, which this value marks.
    EXPECT_EQ(material->FindInput("$outputsize")->internalIndex, 0xFFFFFFFFu);
    std::set<uint32_t> toCompute;
    bool changed = false;
    {
        LogCapture log;
        material->ApplyInputs(0, changed, toCompute);
        EXPECT_TRUE(LogCapture::Entries().empty());
    }
    EXPECT_EQ(hook.Count("SetInput"), 3);

    const int links = hook.Count("substanceLinkerHandleLink");
    // The seed is set to the value it already has. Even so the call clears the fixed flag and
    // links again before it returns, so no LinkAlone is needed here.
    material->SetInputValue("$randomseed", InputValue(material->FindInput("$randomseed")->value.scalar[0]));
    EXPECT_FALSE(material->HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed));
    EXPECT_NE(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(hook.Count("substanceLinkerHandleLink"), links + 1);
    EXPECT_NE(material->FindInput("$outputsize")->internalIndex, 0xFFFFFFFFu);
    // The count is still the 2 of the first link: the second link makes no input constant, so both
    // can be sent like the others.
    EXPECT_EQ(hook.Count("SetConstantInput"), 2);
}

TEST_F(ProceduralTest, NothingToComputeStartsNoKitComputation)
{
    SubstanceKit::SetTestHook(&hook);
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    material->ResolveReferences(false);
    LinkAlone(material);
    // Generated pixels in every texture and cleared flags on every input leave the material no
    // reason to compute.
    for (ProceduralTexture* texture : material->GetTextures()) {
        std::vector<uint8_t> pixels(procedural_test::kChainBytes, 1);
        KitOutputRecord record;
        record.pixels = pixels.data();
        record.width = record.height = 8;
        texture->UploadGenerated(record);
    }
    for (SubstanceInput& input : material->GetInputs())
        input.flags = 0;
    SubstanceOutputRecords outputs;
    EXPECT_FALSE(material->StartComputation(outputs));
    EXPECT_EQ(hook.Count("Start"), 0);
    // The batch is ended even though no computation was started in it.
    EXPECT_EQ(hook.Count("EndBatch"), 1);
    // This flag alone is enough to compute again, with textures and inputs unchanged.
    material->SetFlag(ProceduralMaterial::kFlagGenerateAll);
    EXPECT_TRUE(material->StartComputation(outputs));
    EXPECT_EQ(hook.Count("Start"), 1);
}

TEST_F(ProceduralTest, A16BitRGBImageRequestHoldsEachChannelTimes257)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    Texture2D* source = Make();
    ASSERT_TRUE(source->InitTexture(4, 2, TextureFormat::RGB24, 0));
    for (int i = 0; i < 24; ++i)
        source->GetWritableImageData()[i] = uint8_t(i * 10);
    material->GetInputs()[4].value.texture = PPtr<Texture2D>(source);
    material->ResolveReferences(false);
    LinkAlone(material);
    KitTextureDescriptor request;
    request.requestedWidth = 4;
    request.requestedHeight = 2;
    request.requestedFormat = 24;
    material->ApplyTextureInput(material->GetInputs()[4].internalIndex, request);
    ASSERT_NE(request.pixels, nullptr);
    EXPECT_EQ(request.width, 4);
    EXPECT_EQ(request.height, 2);
    // Multiplying by 257 repeats a byte in both halves of the 16-bit value, so 255 would become
    // 65535. A row has 4 x 3 = 12 channels, so values[0] comes from byte 12 of the image, which
    // holds 120, and is 120 x 257 = 30840.
    const auto* values = static_cast<const uint16_t*>(request.pixels);
    // Rows are flipped: the kit's first row is the texture's top row.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(values[i], uint16_t((i + 12) * 10 * 257)) << i;
    for (int i = 12; i < 24; ++i)
        EXPECT_EQ(values[i], uint16_t((i - 12) * 10 * 257)) << i;

    // Capturing starts after the good request, so the single entry belongs to the unsupported
    // format.
    LogCapture log;
    request.requestedFormat = 5;
    material->ApplyTextureInput(material->GetInputs()[4].internalIndex, request);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Failed to push Substance texture input : unsupported format");
}

TEST(SubstanceBudgetTest, LevelsMapToBytesAndTheHardResourcesRecordCarriesTheBudget)
{
    // Levels 0 to 2 give 64, 128 and 256 MiB, level 3 gives 0, and levels 4 to 7 give a single
    // byte.
    const uint64_t expected[] = {64ull << 20, 128ull << 20, 256ull << 20, 0, 1, 1, 1, 1};
    for (uint32_t level = 0; level < 8; ++level)
        EXPECT_EQ(SubstanceBudgetBytes(level), expected[level]) << level;
    uint8_t record[kKitHardResourcesSize];
    // Each byte of this budget is different, so the record shows their order: byte 72 holds 8 and
    // byte 79 holds 1, the lowest byte first.
    BuildKitHardResources(0x0102030405060708ull, record);
    for (size_t i = 0; i < kKitHardResourcesSize; ++i) {
        uint8_t want = 0;
        if (i == 4)
            want = 9;
        else if (i >= 5 && i <= 35)
            want = 1;
        else if (i >= 72 && i < 80)
            want = uint8_t(8 - (i - 72));
        EXPECT_EQ(record[i], want) << i;
    }
}

TEST_F(ProceduralTest, InstantiatingAProceduralMaterialClonesIt)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    material->OnAwake(0);
    GameObject* go = MakeGameObject("renderer", false);
    Renderer* renderer = CreateSceneObject<Renderer>(ClassIDs::MeshRenderer);
    go->AddComponentInternal(renderer);
    Own(go);
    Material* copy = Own(Material::Instantiate(material, renderer, true));
    // The class is asserted before the cast below, which does not check it.
    ASSERT_EQ(copy->GetClassID(), ClassIDs::ProceduralMaterial);
    EXPECT_STREQ(copy->GetName(), "wood (Instance)");
    EXPECT_TRUE(static_cast<ProceduralMaterial*>(copy)->HasFlag(ProceduralMaterial::kFlagClonedTextures));
}
