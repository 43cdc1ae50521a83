/*
 * Follows materials through the substance system: waiting to be linked, queued for computation,
 * finished, and uploaded by Update. Tests on the queue fixture stop the worker thread and call
 * ProcessStep and Update themselves, so the counts between two stages can be checked exactly. The
 * others leave the thread running and use Settle, WaitUntilIdle or flags set in the hook to line
 * up with it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/textures/ProceduralTestSupport.h"

namespace {

// The thread stopped: steps run on the test's thread.
class SubstanceQueueTest : public ProceduralTest {
protected:
    void SetUp() override
    {
        ProceduralTest::SetUp();
        // Stopped before a test queues anything, so records move on only when the test makes a
        // step.
        system->StopThread();
        archive = MakeArchive();
    }
    // Returns a material that is linked but has no computation queued. Linking it directly keeps
    // it out of the system's waiting list.
    ProceduralMaterial* Linked(int32_t behavior = 1)
    {
        ProceduralMaterial* material = MakeMaterial(archive, "wood", behavior);
        material->ResolveReferences(false);
        LinkAlone(material);
        return material;
    }
    SubstanceArchive* archive = nullptr;
};

}  // namespace

TEST_F(SubstanceQueueTest, AMaterialQueuedTwiceHasOneRecordAndForceDiscardsTheQueue)
{
    ProceduralMaterial* material = Linked();
    system->QueueComputation(material);
    // The material is already queued, so the second request adds nothing.
    system->QueueComputation(material);
    EXPECT_EQ(system->QueuedCount(), 1u);
    // No step has run since the queueing, so the record is thrown away without being computed.
    system->Update(true);
    EXPECT_EQ(system->QueuedCount(), 0u);
    EXPECT_TRUE(system->IsIdle());
}

TEST_F(SubstanceQueueTest, InputValuesApplyAtOnceWhileWaitingAndWaitForARebuildWhenLinked)
{
    ProceduralMaterial* waiting = MakeMaterial(archive);
    // Waking the material puts it on the waiting list, and without a step it stays there.
    waiting->OnAwake(0);
    ASSERT_EQ(system->WaitingCount(), 1u);
    // A waiting material is not linked yet, so the value can go straight into its input.
    system->QueueInputValue(waiting, "color", InputValue(0.25f));
    EXPECT_EQ(waiting->FindInput("color")->value.scalar[0], 0.25f);

    // Linked and idle: kept until the next Update, dropped unless a rebuild
    // takes it along.
    ProceduralMaterial* linked = Linked();
    system->QueueInputValue(linked, "color", InputValue(0.5f));
    EXPECT_EQ(system->PendingCount(), 1u);
    EXPECT_EQ(linked->FindInput("color")->value.scalar[0], 0.0f);
    // Nobody asked for a rebuild, so this Update drops the 0.5 and queues no computation.
    system->Update(false);
    EXPECT_EQ(system->PendingCount(), 0u);
    system->QueueInputValue(linked, "color", InputValue(0.75f));
    // The rebuild is requested before the next Update, which therefore turns the pending 0.75 into
    // one queued computation.
    linked->RequestRebuild();
    system->Update(false);
    EXPECT_EQ(system->QueuedCount(), 1u);
    // The first material is still waiting to be linked, so the loop runs until both lists are
    // empty.
    while (system->QueuedCount() != 0 || system->WaitingCount() != 0)
        system->ProcessStep();
    EXPECT_EQ(linked->FindInput("color")->value.scalar[0], 0.75f);
}

TEST_F(SubstanceQueueTest, FiftyFinishedComputationsUpload41ThenNine)
{
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 50; ++i) {
        materials.push_back(Linked());
        system->QueueComputation(materials.back());
    }
    // One step computes one queued record, so fifty steps finish all fifty. Nothing is uploaded
    // until Update runs.
    for (int i = 0; i < 50; ++i)
        system->ProcessStep();
    ASSERT_EQ(system->FinishedCount(), 50u);
    // Looks at the first texture of each material, which becomes generated only when its output is
    // uploaded.
    auto generated = [&] {
        int count = 0;
        for (ProceduralMaterial* m : materials)
            count += m->GetTextures()[0]->GetUploadState() == ProceduralTexture::kGenerated ? 1 : 0;
        return count;
    };
    // One Update uploads just part of a long finished list and leaves the rest for the next: 41
    // now, the remaining 9 in the second call. The system counts as idle only after that.
    system->Update(false);
    EXPECT_EQ(generated(), 41);
    system->Update(false);
    EXPECT_EQ(generated(), 50);
    EXPECT_TRUE(system->IsIdle());
}

TEST_F(SubstanceQueueTest, FourMemoryShortagesRaiseTheBudgetThreeTimes)
{
    ProceduralMaterial* material = Linked();
    // Set after the material is linked, so the counts below cover the computation alone.
    SubstanceKit::SetTestHook(&hook);
    std::vector<uint32_t> levels;
    bool inside = false;
    hook.onCall = [&](const std::string& call) {
        // The flag is never cleared, so the shortages are raised during the first PushOutputs call
        // only.
        if (call != "PushOutputs" || inside)
            return;
        inside = true;
        for (int i = 0; i < 4; ++i) {
            // Reports the shortage from within the running computation. The level climbs 1, 2, 3
            // and the fourth report leaves it at 3.
            SubstanceSystem::OnMemoryShortage(nullptr, system, 1);
            levels.push_back(material->GetComputingBudgetLevel());
        }
    };
    system->QueueComputation(material);
    system->ProcessStep();
    EXPECT_EQ(levels, (std::vector<uint32_t>{1, 2, 3, 3}));
    // The computing budget, then three raises.
    EXPECT_EQ(hook.Count("SetHardResources"), 4);
}

TEST_F(ProceduralTest, TheThreadLinksComputesAndHandsOutputsToUpdate)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* wood = MakeMaterial(archive, "wood");
    ProceduralMaterial* stone = MakeMaterial(archive, "stone");
    wood->OnAwake(0);
    stone->OnAwake(0);
    float progress = 0;
    SubstanceSystem::Progress record{&progress, 1, 0, 0};
    // The test never calls Update itself, yet the textures must be generated on return: the wait
    // covers the uploads as well as the thread's work.
    system->WaitUntilIdle(&record);
    EXPECT_EQ(progress, 1.0f);
    for (ProceduralMaterial* m : {wood, stone})
        for (ProceduralTexture* texture : m->GetTextures())
            EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kGenerated);
    // Different prototypes of one package still end up in the same linked data.
    EXPECT_EQ(wood->GetLinkedData(), stone->GetLinkedData());
}

TEST_F(ProceduralTest, DestroyingAMaterialOrItsArchiveWaitsForItsComputation)
{
    for (bool archiveGoes : {false, true}) {
        SubstanceArchive* archive = MakeArchive();
        ProceduralMaterial* material = MakeMaterial(archive);
        material->OnAwake(0);
        // Lets the first computation finish, so the hook below catches the one queued on purpose.
        Settle();
        // Atomic because the hook runs on the worker thread while this thread reads the flags.
        std::atomic<bool> destroying{false};
        std::atomic<bool> computed{false};
        hook.onCall = [&](const std::string& call) {
            if (call != "Start" || destroying.load() || computed.load())
                return;
            // Inside the computation: let the main thread start destroying.
            destroying.store(true);
            // Keeps the computation busy while the main thread enters the destruction. If that did
            // not wait, it would most likely return before the computed flag is set.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            computed.store(true);
        };
        SubstanceKit::SetTestHook(&hook);
        material->SetFlag(ProceduralMaterial::kFlagGenerateAll);
        system->QueueComputation(material);
        system->Update(false);  // wakes the thread
        // Destruction must start while the computation is running, so wait until the thread is
        // inside it.
        while (!destroying.load())
            std::this_thread::yield();
        Object* gone = archiveGoes ? static_cast<Object*>(archive) : material;
        // Taken off the fixture's list first, so that no pointer to the destroyed object stays
        // there.
        owned.erase(std::find(owned.begin(), owned.end(), gone));
        DestroyObjectAndFree(gone);
        EXPECT_TRUE(computed.load());
        EXPECT_EQ(system->FinishedCount(), 0u);  // freed unuploaded
        Settle();
        // The callback refers to flags local to this pass. The hook is detached and the callback
        // dropped before they go out of scope, after Settle has let the thread come to rest.
        SubstanceKit::SetTestHook(nullptr);
        hook.onCall = nullptr;
    }
}

TEST_F(ProceduralTest, ReloadingAllTexturesComputesGeneratedOutputsAgainInNewDeviceTextures)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    material->OnAwake(0);
    Settle();
    ProceduralTexture* texture = material->GetTextures()[0];
    ASSERT_EQ(texture->GetUploadState(), ProceduralTexture::kGenerated);
    // The first computation has already uploaded this texture, so the reload is measured as one
    // more upload than this.
    const int uploads = CountCalls("UploadTexture2D " + Id(texture->GetTextureID()));
    ReloadAllTextures(true, true, false);
    EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kGenerated);
    EXPECT_EQ(CountCalls("UploadTexture2D " + Id(texture->GetTextureID())), uploads + 1);
    // A new device texture: the upload's new-texture flag is set.
    for (auto it = device.calls.rbegin(); it != device.calls.rend(); ++it)
        if (it->rfind("UploadTexture2D " + Id(texture->GetTextureID()), 0) == 0) {
            // The search runs backwards, so this is the latest upload, the one made by the reload.
            // The break keeps the older one out of the check.
            EXPECT_NE(it->find(" 340 8x8 4 4 1 "), std::string::npos) << *it;
            break;
        }
}

TEST_F(ProceduralTest, ARelinkForAFixedInputNeverOverlapsABatchOfTheThread)
{
    SubstanceArchive* archive = MakeArchive();
    ProceduralMaterial* fixed = MakeMaterial(archive);
    fixed->ResolveReferences(false);
    LinkAlone(fixed);
    std::vector<ProceduralMaterial*> batch;
    // Even indices give wood and odd ones stone, four of each, all from the package that the fixed
    // material uses too.
    for (int i = 0; i < 8; ++i) {
        batch.push_back(MakeMaterial(archive, i % 2 == 0 ? "wood" : "stone"));
        batch.back()->ResolveReferences(false);
    }
    for (ProceduralMaterial* material : batch) {
        system->QueueLinking(material);
        // Update sets the thread to work on the queued link while this thread goes on to change
        // the fixed material's size input.
        system->Update(false);
        fixed->SetFlag(ProceduralMaterial::kFlagFixedSizeAndSeed);
        fixed->SetInputValue("$outputsize", InputValue(3, 3));
    }
    Settle();
    // Both sides must come out linked, whichever got to the linking first.
    EXPECT_NE(fixed->GetSubstanceHandle(), nullptr);
    for (ProceduralMaterial* material : batch)
        EXPECT_NE(material->GetSubstanceHandle(), nullptr);
}
