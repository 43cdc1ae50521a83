// orvane-test: own-program
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "fuzz/LevelLoadFuzzInput.h"

// The demo's box stack as the data builder writes it, loaded into a running
// player and played at 60 frames a second of game time: the boxes land on
// the floor and on each other and come to rest there.

namespace {

double s_Now = 1000.0;
double FakeNow() { return s_Now; }

void AddStackLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    AddBoxStack(builder, level);
}

std::vector<Rigidbody*> Bodies()
{
    LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::Rigidbody, &found, false);
    std::vector<Rigidbody*> bodies;
    for (Object* object : found)
        bodies.push_back(static_cast<Rigidbody*>(object));
    std::sort(bodies.begin(), bodies.end(), [](Rigidbody* a, Rigidbody* b) {
        return a->GetGameObject().GetTransform()->GetPosition().y < b->GetGameObject().GetTransform()->GetPosition().y;
    });
    return bodies;
}

}  // namespace

TEST(PhysicsDemoLevel, StackedBoxesLandAndComeToRest)
{
    SetMonotonicClockSource(&FakeNow);
    StartLevelLoadHarness(&AddStackLevel);
    LoadSceneAndPlay(1, 0);
    ASSERT_EQ(Bodies().size(), static_cast<size_t>(kStackedBoxes));

    // Ten seconds of game time.
    for (int frame = 0; frame < 600; ++frame) {
        s_Now += 1.0 / 60.0;
        PlayerApi::RunLoopNoQuitCheck();
    }

    const std::vector<Rigidbody*> bodies = Bodies();
    ASSERT_EQ(bodies.size(), static_cast<size_t>(kStackedBoxes));
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Vector3f position = bodies[i]->GetGameObject().GetTransform()->GetPosition();
        SCOPED_TRACE(i);
        EXPECT_TRUE(bodies[i]->IsSleeping());
        EXPECT_NEAR(position.y, 0.5f + static_cast<float>(i), 0.05f);
        EXPECT_NEAR(position.x, 0.0f, 0.05f);
        EXPECT_NEAR(position.z, 0.0f, 0.05f);
    }
    SetMonotonicClockSource(nullptr);
}
