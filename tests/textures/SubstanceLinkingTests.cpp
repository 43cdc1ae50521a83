/*
 * Links procedural materials by hand and checks which packages get pushed, what the materials end
 * up sharing, and what remains after a failure. Materials first resolve their references, then are
 * packed either as a batch under the linking lock or one at a time. A shared hook records the
 * engine calls by name and can make one fail, so the tests compare call counts as well as the
 * linked data and the archive's push marks.
 */
#include <gtest/gtest.h>

#include "tests/core/memory/LogCapture.h"
#include "tests/textures/ProceduralTestSupport.h"

TEST_F(ProceduralTest, APackageIsPushedOncePerPrototypeAndAgainForEachFurtherMaterialOfOne)
{
    SubstanceKit::SetTestHook(&hook);
    SubstanceArchive* archive = MakeArchive();
    struct Case {
        const char* first;
        const char* second;
        int pushes;
    };
    // Two wood materials need two pushes, since one copy of the package offers the wood graph only
    // once. Wood and stone are different graphs of the same package, so a single push serves both.
    for (const Case& c : {Case{"wood", "wood", 2}, Case{"wood", "stone", 1}}) {
        ProceduralMaterial* a = MakeMaterial(archive, c.first);
        ProceduralMaterial* b = MakeMaterial(archive, c.second);
        a->ResolveReferences(false);
        b->ResolveReferences(false);
        // The hook's counts run on through both cases, so each case measures the difference from
        // here.
        const int before = hook.Count("substanceLinkerHandlePushAssemblyMemory");
        {
            // The caller holds the linking lock around PackSubstances. The inner block releases it
            // before the checks below.
            std::lock_guard<RecursiveMutex> lock(system->LinkingLock());
            PackSubstances({a, b});
        }
        EXPECT_EQ(hook.Count("substanceLinkerHandlePushAssemblyMemory") - before, c.pushes) << c.second;
        ASSERT_NE(a->GetLinkedData(), nullptr);
        EXPECT_EQ(a->GetLinkedData(), b->GetLinkedData());
        EXPECT_EQ(a->GetLinkedData()->users, 2);
        // Every output reaches its own texture in the linked substance.
        std::set<uint32_t> outputs;
        // The set keeps one entry per id, so two textures bound to the same output would lower the
        // count.
        for (ProceduralMaterial* m : {a, b})
            for (ProceduralTexture* texture : m->GetTextures())
                outputs.insert(texture->GetOutputUIDLow());
        EXPECT_EQ(outputs.size(), 4u);
        // Both cases use the same archive, so push marks left by the first batch would carry over
        // into the second and falsify its count.
        EXPECT_FALSE(archive->m_Pushed);
        EXPECT_TRUE(archive->m_PushedPrototypes.empty());
    }
}

TEST_F(ProceduralTest, AnOutputRenamedDuringAPushReachesTheTextureOfItsOldId)
{
    // The second material of a prototype gets a copy of the graph whose
    // ids collide with the first: the linker renames them.
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* wood = MakeMaterial(archive, "wood");
    // Despite the variable's name this is a second wood material. The shared prototype is what
    // makes the ids collide.
    ProceduralMaterial* stone = MakeMaterial(archive, "wood");
    wood->ResolveReferences(false);
    stone->ResolveReferences(false);
    SubstanceKit::SetTestHook(&hook);
    {
        std::lock_guard<RecursiveMutex> lock(system->LinkingLock());
        PackSubstances({wood, stone});
    }
    // The texture object stays the same through the push. Only the output id it refers to changes.
    ProceduralTexture* diffuse = stone->GetTextures()[0];
    EXPECT_NE(diffuse->GetSourceOutputUID(), procedural_test::kDiffuse);
    EXPECT_NE(stone->FindInput("color")->linkedIdentifier, procedural_test::kColor);
    EXPECT_NE(stone->FindInput("color")->internalIndex, wood->FindInput("color")->internalIndex);
    // Computing the stone material fills its diffuse texture.
    system->StopThread();
    stone->GetTextures()[0]->OnAwake(0);
    // With the thread stopped, the test drives the stages itself: queue the material, compute it
    // in ProcessStep, then let Update fill the texture. The state is checked only after Update.
    system->QueueComputation(stone);
    system->ProcessStep();
    system->Update(false);
    EXPECT_EQ(diffuse->GetUploadState(), ProceduralTexture::kGenerated);
    EXPECT_EQ(diffuse->GetDataWidth(), 8);
}

TEST_F(ProceduralTest, ABatchWhoseOnlyMaterialFailsTheShuffleEndsWithoutARecordOrPushedPackage)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* material = MakeMaterial(archive);
    material->ResolveReferences(false);
    // The hook makes the engine call of this name fail. The name and the code 1 come back in the
    // logged message.
    hook.failCall = "ShuffleOutputs";
    SubstanceKit::SetTestHook(&hook);
    LogCapture log;
    LinkAlone(material);
    EXPECT_TRUE(material->HasFlag(ProceduralMaterial::kFlagBroken));
    EXPECT_EQ(material->GetLinkedData(), nullptr);
    EXPECT_FALSE(archive->m_Pushed);
    EXPECT_TRUE(archive->m_PushedPrototypes.empty());
    // The linker handle is released exactly once on the failure path too.
    EXPECT_EQ(hook.Count("ReleaseLinkerHandle"), 1);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Failed to pack substance (ShuffleOutputs, 1)");
}

TEST_F(ProceduralTest, ClonesLinkedAloneShareThePackagesStoredLinkedData)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* source = MakeMaterial(archive);
    source->ResolveReferences(false);
    ProceduralMaterial* first = Own(source->Clone());
    ProceduralMaterial* second = Own(source->Clone());
    SubstanceKit::SetTestHook(&hook);
    // The first link alone stores its result in the archive under the prototype's name, which is
    // where the second clone finds it.
    LinkAlone(first);
    ASSERT_TRUE(archive->HasLinkedData("wood"));
    // Comparing addresses shows that the material points into the archive's own block and holds no
    // copy.
    EXPECT_EQ(first->GetLinkedData()->bytes, archive->GetLinkedData("wood"));
    const int links = hook.Count("substanceLinkerHandleLink");
    LinkAlone(second);
    EXPECT_EQ(hook.Count("substanceLinkerHandleLink"), links);
    EXPECT_EQ(second->GetLinkedData()->bytes, archive->GetLinkedData("wood"));
    first->ReleaseSubstanceHandle();
    second->ReleaseSubstanceHandle();
    EXPECT_TRUE(archive->HasLinkedData("wood"));  // still readable: never freed by the materials

    // A second save keeps the first block, with a warning.
    LogCapture log;
    const uint8_t* stored = archive->GetLinkedData("wood");
    const uint8_t other[3] = {1, 2, 3};
    // A refused save returns false and leaves the stored address alone, so materials already
    // pointing at the block stay valid.
    EXPECT_FALSE(archive->SaveLinkedData("wood", other, 3));
    EXPECT_EQ(archive->GetLinkedData("wood"), stored);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Trying to save linked substance data to a package that already has it");
}
