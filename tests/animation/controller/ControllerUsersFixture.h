#pragma once

// A scene runtime with controllers, clips and recording components linked
// into a controller's users standing in for the objects that play it; who
// heard "OnDidModifyAnimatorController" is recorded in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/UserListNode.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace ControllerUsersFixture {

// Who heard "OnDidModifyAnimatorController", in order.
inline std::vector<Object*>& Heard()
{
    static std::vector<Object*> heard;
    return heard;
}

inline void HearControllerModified(Object* receiver, int32_t, MessagePayload&) { Heard().push_back(receiver); }

// An object playing a controller: linked into its users.
struct Player {
    explicit Player(RecordingComponent* object) : object(object), node(object) {}
    RecordingComponent* object;
    UserListNode node;
};

class ControllerUsersTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnDidModifyAnimatorController,
                                   &HearControllerModified, 0);
        });
        Heard().clear();
    }
    void TearDown() override
    {
        players.clear();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectAndFree(*it);
    }
    // Destroyed at the end of the test, the last made first.
    template <class T>
    T* Make(ClassID classID)
    {
        auto* object = CreateSceneObject<T>(classID);
        made.push_back(object);
        return object;
    }
    // Destroyed now rather than at the end.
    void DestroyNow(Object* object)
    {
        made.erase(std::find(made.begin(), made.end(), object));
        DestroyObjectAndFree(object);
    }
    AnimationClip* MakeClip()
    {
        auto* clip = Make<AnimationClip>(ClassIDs::AnimationClip);
        EXPECT_TRUE(DescribeAnimationClip(*clip, EveryKindClipDescription(false)));
        return clip;
    }
    // A controller with the empty constant a write gives it, playing the clips.
    AnimatorController* MakeController(const std::vector<InstanceID>& clips)
    {
        auto* written = CreateSceneObject<AnimatorController>(ClassIDs::AnimatorController);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*written, bytes, 0);
        DestroyObjectAndFree(written);
        auto* controller = Make<AnimatorController>(ClassIDs::AnimatorController);
        ReadObjectFromBytes(*controller, bytes, 0);
        for (InstanceID id : clips)
            controller->GetClipList().emplace_back(id);
        return controller;
    }
    Player& Play(RuntimeAnimatorController& controller)
    {
        players.push_back(std::make_unique<Player>(Make<RecordingComponent>(RecordingComponent::kClassID)));
        controller.GetUsers().AddUser(players.back()->node);
        return *players.back();
    }
    std::vector<Object*> made;
    std::vector<std::unique_ptr<Player>> players;
};

}  // namespace ControllerUsersFixture
