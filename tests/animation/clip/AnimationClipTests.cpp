#include <gtest/gtest.h>

#include "Runtime/animation/clip/AnimationClip.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

class AnimationClipTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    void TearDown() override
    {
        for (Object* object : made)
            DestroyObjectAndFree(object);
    }
    AnimationClip* MakeClip()
    {
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        made.push_back(clip);
        return clip;
    }
    std::vector<Object*> made;
};

}  // namespace

TEST_F(AnimationClipTest, TheClassIsRegisteredUnderMotion)
{
    AnimationClip* clip = MakeClip();
    EXPECT_EQ(clip->GetClassID(), ClassIDs::AnimationClip);
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::AnimationClip, ClassIDs::Motion));
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::Motion), "Motion");
}
