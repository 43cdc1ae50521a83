/*
 * Writes a level with the data builder, then loads it back through a PathNamePersistentManager and
 * compares what comes out. The builder side creates a game object, a clip and an animation
 * component, and WriteAll puts them on disk. The loading side maps the level's short name to the
 * written file, finds the component by class ID and resolves it, which also brings in its game
 * object and default clip.
 */
#include "Tools/DataBuilder/AnimationBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scene/GameObject.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "core/objects/ObjectTestSupport.h"

namespace AnimationBuilderTests {

TEST(AnimationBuilderTest, AnAnimationComponentLoadsBackWithItsClipsAndSettings)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    {
        DataBuilder builder(folder.Path());
        GameObject* flag = AddGameObject(builder, "level0", "Flag");
        AnimationClipDescription wave;
        wave.positionCurves.push_back(MakeVector3Curve("Flag bone 1", {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(0, 1, 0)}}));
        wave.wrapMode = 2;
        AnimationClip* clip = AddAnimationClip(builder, "level0", "wave", wave);
        ASSERT_NE(clip, nullptr);
        AnimationComponentDescription description;
        description.defaultClip = clip;
        // The null entry is deliberate: an empty clip slot must survive the round trip, which is
        // why the loaded component reports a clip count of 2 and not 1.
        description.clips = {clip, nullptr};
        description.cullingType = 1;
        description.animatePhysics = true;
        AddAnimation(builder, "level0", *flag, description);
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager manager;
    // Pointers are resolved through the installed manager, so this comes before the first Resolve
    // call.
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("level0", (folder.Path() + "/level0").c_str());
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs("level0", localIDs);
    Animation* animation = nullptr;
    for (int32_t localID : localIDs)
        if (manager.ClassIDAtPath("level0", localID) == ClassIDs::Animation)
            animation = PPtr<Animation>::Resolve(manager.InstanceIDForPathAndLocalID("level0", localID));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(std::string(animation->GetGameObject().GetName()), "Flag");
    ASSERT_NE(animation->GetClip(), nullptr);
    EXPECT_EQ(std::string(animation->GetClip()->GetName()), "wave");
    EXPECT_EQ(animation->GetClipCount(), 2);
    EXPECT_EQ(animation->GetCullingType(), 1);
    EXPECT_TRUE(animation->GetAnimatePhysics());
    // The description never sets this, so the check covers its default value.
    EXPECT_TRUE(animation->GetPlayAutomatically());
    // The manager is a local, so the global pointer to it is cleared before it is destroyed.
    SetPersistentManagerInstance(nullptr);
}

}  // namespace AnimationBuilderTests
