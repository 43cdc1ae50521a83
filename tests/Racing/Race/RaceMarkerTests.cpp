// orvane-test: game-scripts
// Track markers on a physics scene: snapping to the ground, and racer tags
// turned like the race camera.
#include <gtest/gtest.h>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/Racing/Race/CheckPointItem.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerTag.h"
#include "Scripts/Racing/Race/SpawnPoint.h"
#include "physics/ColliderTestSupport.h"

using namespace RaceTests;

namespace {

// Places markers above a box collider and compares where they stand after snapping. SetUp puts a
// physics manager in its slot and wakes it before a test adds colliders, because the casts need a
// physics scene to search. The tag test needs no ground: it compares directions with and without a
// camera object.
class Markers : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        auto* manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, manager);
        manager->OnAwake(0);
    }
    // A flat box whose top is at height 0.
    static void Ground(uint32_t layer = 0)
    {
        GameObject* go = Node("Ground");
        go->SetLayer(layer);
        // The box is 1 high, so its centre goes half that below zero.
        go->GetTransform()->SetLocalPosition(Vector3f(0, -0.5f, 0));
        AddTo<BoxCollider>(go, "BoxCollider")->SetSize(Vector3f(100, 1, 100));
    }
};

}  // namespace

TEST_F(Markers, ASpawnPointDropsToHalfAMetreAboveTheGround)
{
    Ground();
    auto* spawn = Add<Racing::SpawnPoint>(NewObject("1", nullptr, {2, 3, 4}));
    spawn->Snap();
    ExpectNear(spawn->get_transform()->get_position(), {2, 0.5f, 4}, 1e-3f);

    // A checkpoint out of reach of a limited cast falls back along the direction.
    auto* checkpoint = Add<Racing::CheckPointItem>(NewObject("1", nullptr, {0, 30, 0}));
    EXPECT_EQ(checkpoint->snapRadius, 0.2f);
    // The ground is 30 below, beyond both distances passed, so the cast finds nothing. The marker
    // ends 3.5 lower, which is 4 along the direction less the half metre of clearance; the
    // direction's length of 2 does not stretch the move.
    checkpoint->SnapAlong({0, 30, 0}, {0, -2, 0}, 4, 10);
    ExpectNear(checkpoint->get_transform()->get_position(), {0, 26.5f, 0});
}

TEST_F(Markers, OverEmptySpaceOrIgnoredGroundASpawnPointStaysPut)
{
    Ground(2);  // the ignore-raycast layer
    auto* spawn = Add<Racing::SpawnPoint>(NewObject("1", nullptr, {2, 3, 4}));
    // The cast skips this layer, so there is no hit and the position is left alone.
    spawn->Snap();
    ExpectNear(spawn->get_transform()->get_position(), {2, 3, 4});
}

TEST_F(Markers, ARacerTagTurnsLikeTheCameraAndKeepsItsRotationWithoutOne)
{
    auto* tag = Add<Racing::RacerTag>(NewObject("Tag", nullptr, {5, 1, 5}));
    tag->Start();
    tag->Update();
    ExpectNear(tag->get_transform()->get_forwardDirection(), {0, 0, 1});

    OE::GameObject* camera = NewObject(Racing::RaceNames::CameraObjectName);
    // A quarter turn about the vertical axis takes forward from +z to +x, the direction expected
    // of the tag below.
    camera->get_transform()->set_rotation(OE::Quaternion::FromEulerDegrees(0, 90, 0));
    // Start runs again because the camera object did not exist at the first call.
    tag->Start();
    tag->Update();
    ExpectNear(tag->get_transform()->get_forwardDirection(), {1, 0, 0});
}
