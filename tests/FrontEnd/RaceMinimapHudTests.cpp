// orvane-test: game-scripts
// The race HUD's minimap: the current track's map and calibration, the map
// turned and shifted with the player, one icon per racer placed relative to
// the player (an empty field of racers included), the clamped placements,
// clearing, and a racer destroyed during the race.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/MenuSceneSupport.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceMinimap.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"

namespace RaceMinimapHudTests {

namespace OE = OrvaneEngine;
using FrontEnd::MinimapCalibration;
using FrontEnd::RaceMinimap;
using RaceTests::Add;
using RaceTests::ExpectNear;
using RaceTests::NewObject;

// Three tracks with a map and a calibration each, the level of the save data
// on track 1, a race manager with the player's car and a racer container.
class Minimap : public MenuSceneSupport::MenuScene {
protected:
    Minimap() : MenuScene("race-minimap") {}

    void SetUp() override
    {
        MenuScene::SetUp();
        // Group 0, race 2 is level 2, and that level is set to track 1 below. Level and track
        // numbers differ, so a map chosen by the level number would be the wrong one.
        save->group = 0;
        save->race = 2;
        auto* setup = Add<FrontEnd::TrackSetup>(Root("Tracks"));
        setup->levels = Array<FrontEnd::TrackLevelConfig*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i)
            (*setup->levels)[i] = FrontEnd::TrackLevelConfig::New();
        (*setup->levels)[2]->trackIndex = 1;
        race = Add<Racing::RaceManager>(Root("Race"));
        race->racerContainer = Root("Racers");
        // The player's car stands in the racer container like the others, which is why it gets an
        // icon too.
        race->playerCar = Racer("Player", {0, 0, 0});

        OE::GameObject* hud = Root("Minimap");
        minimap = hud->AddComponent<RaceMinimap>();
        minimap->iconParent = NewObject("Icons", hud)->get_transform();
        OE::GameObject* icon = NewObject("Icon", hud);
        // The template itself stays hidden, so an icon made from it has to be switched on.
        icon->SetActive(false);
        minimap->iconPrefab = icon->get_transform();
        minimap->trackMaps = Array<OE::GameObject*>::New(3);
        minimap->calibrations = Array<MinimapCalibration*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i) {
            (*minimap->trackMaps)[i] = NewObject("Map " + std::to_string(i), hud);
            MinimapCalibration* calibration = MinimapCalibration::New();
            calibration->scale = 2.0f;
            // The x offset differs by track, 1, 2 and 3, so a calibration taken from the wrong
            // track shows in the numbers.
            calibration->offsetX = 1.0f + static_cast<float>(i);
            calibration->offsetY = 3.0f;
            (*minimap->calibrations)[i] = calibration;
        }
    }
    OE::GameObject* Racer(const char* name, OE::Vector3 position)
    {
        return NewObject(name, race->racerContainer, position);
    }
    // Turns the player's car about the vertical axis, in degrees.
    void Heading(float degrees)
    {
        race->playerCar->get_transform()->set_eulerAngles(OE::Vector3(0.0f, degrees, 0.0f));
    }
    OE::Vector3 IconPosition(int32_t i) { return (*minimap->icons)[i]->get_transform()->get_localPosition(); }

    Racing::RaceManager* race = nullptr;
    RaceMinimap* minimap = nullptr;
};

TEST_F(Minimap, StartShowsTheCurrentTracksMapAndCalibration)
{
    minimap->SelectTrack();
    for (uintptr_t i = 0; i < 3; ++i)
        EXPECT_EQ((*minimap->trackMaps)[i]->get_activeSelf(), i == 1) << i;
    EXPECT_EQ(minimap->mapImage, (*minimap->trackMaps)[1]->get_transform());
    EXPECT_EQ(minimap->scale, 2.0f);
    EXPECT_EQ(minimap->offsetX, 2.0f);
    EXPECT_EQ(minimap->offsetY, 3.0f);

    // A track without calibration, or with a calibration of no number.
    minimap->calibrations = Array<MinimapCalibration*>::New(1);
    // rfind with position 0 tests whether the text starts with the exception's name. The array has
    // one entry, and track 1 needs the second.
    EXPECT_EQ(RaisedBy([&] { minimap->SelectTrack(); }).rfind("System.IndexOutOfRangeException", 0), 0u);
    minimap->calibrations = Array<MinimapCalibration*>::New(2);
    (*minimap->calibrations)[1] = MinimapCalibration::New();
    (*minimap->calibrations)[1]->scale = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(RaisedBy([&] { minimap->SelectTrack(); }),
              "System.ArgumentException:Minimap (RaceMinimap): The track's minimap calibration is not a finite number");
}

TEST_F(Minimap, TheMapTurnsAndShiftsWithThePlayerAndIconsSitRelativeToIt)
{
    race->playerCar->get_transform()->set_position(OE::Vector3(5.0f, 0.0f, 10.0f));
    Racer("Behind", {5.0f, 0.0f, 0.0f});  // 10 units behind along z
    // SelectTrack has to come before UpdateMap, as it sets the map image, scale and offsets that
    // the placement works with.
    minimap->SelectTrack();
    minimap->UpdateMap();
    ASSERT_TRUE(minimap->initialised);
    ASSERT_EQ(minimap->icons->get_Count(), 2);
    EXPECT_EQ((*minimap->racers)[0], race->playerCar);
    for (int32_t i = 0; i < 2; ++i) {
        OE::Transform* icon = (*minimap->icons)[i]->get_transform();
        EXPECT_TRUE(icon->get_gameObject()->get_activeSelf());
        EXPECT_EQ(icon->get_parent(), minimap->iconParent);
        ExpectNear(icon->get_localScale(), {1, 1, 1});
    }
    // Heading 0: the map shifted by m = (2 + 5 * 2, 10 * 2 + 3), not turned.
    OE::Transform* map = minimap->mapImage;
    ExpectNear(map->get_localPosition(), {12.0f, 23.0f, 0.0f});
    EXPECT_NEAR(map->get_eulerAngles().z, 0.0f, 1e-3f);
    ExpectNear(IconPosition(0), {0, 0, 0});
    // An icon sits at (player - racer) * scale, so the signs are reversed: z gives (10 - 0) * 2 =
    // 20. The offsets move the map but not the icons.
    ExpectNear(IconPosition(1), {0, 20, 0});

    // Heading 90: the map turns by 90 degrees and m with it.
    Heading(90.0f);
    minimap->UpdateMap();
    EXPECT_NEAR(minimap->heading.y, 1.0f, 1e-6f);
    EXPECT_NEAR(map->get_eulerAngles().z, 90.0f, 1e-3f);
    // A quarter turn takes (x, y) to (-y, x): the shift (12, 23) becomes (-23, 12) and the icon at
    // (0, 20) moves to (-20, 0). The wider tolerance allows for rounding in the turn.
    ExpectNear(map->get_localPosition(), {-23.0f, 12.0f, 0.0f}, 1e-3f);
    ExpectNear(IconPosition(1), {-20.0f, 0.0f, 0.0f}, 1e-3f);
    EXPECT_EQ(minimap->icons->get_Count(), 2) << "racers added later get no icon";
}

TEST_F(Minimap, TheClampedFormsKeepTheDirectionOrCapEachAxis)
{
    minimap->SelectTrack();
    // Set after SelectTrack, which would otherwise put the calibration's 2 back. The player is at
    // the origin with heading 0, so map points are just the negated input.
    minimap->scale = 1.0f;
    minimap->UpdateMap();
    // The point (-30, -40) lies at (30, 40) on the map: length 50.
    ExpectNear(minimap->MapPointInCircle(-30.0f, -40.0f, 10.0f), {6.0f, 8.0f, 0.0f});
    // Length 5 is within the radius of 10, so the point is left as it is. The one above is scaled
    // by 10 / 50.
    ExpectNear(minimap->MapPointInCircle(-3.0f, -4.0f, 10.0f), {3.0f, 4.0f, 0.0f});
    // The rectangle caps x and y separately, so 30 becomes 10 while 40 stays under its limit of
    // 50. Unlike in the circle, the direction changes.
    ExpectNear(minimap->MapPointInRect(-30.0f, -40.0f, 10.0f, 50.0f), {10.0f, 40.0f, 0.0f});
    ExpectNear(minimap->MapPointInRect(30.0f, 40.0f, 10.0f, 20.0f), {-10.0f, -20.0f, 0.0f});
}

TEST_F(Minimap, AnEmptyFieldMakesNoIconsAndClearMakesThemAgain)
{
    OE::Object::DestroyImmediate(race->playerCar);
    // The map still needs a player's car to centre on. This one is a root object outside the racer
    // container, so the field is empty.
    race->playerCar = Root("Lonely car");
    minimap->SelectTrack();
    minimap->UpdateMap();
    // An empty field counts as set up. That is why the racer added next gets no icon until Clear()
    // lets the icons be made again from the container.
    EXPECT_TRUE(minimap->initialised);
    EXPECT_EQ(minimap->icons->get_Count(), 0);
    EXPECT_EQ(minimap->iconParent->get_childCount(), 0);

    Racer("Late", {1, 0, 1});
    minimap->UpdateMap();
    EXPECT_EQ(minimap->icons->get_Count(), 0);
    minimap->Clear();
    EXPECT_FALSE(minimap->initialised);
    minimap->UpdateMap();
    EXPECT_EQ(minimap->icons->get_Count(), 1);
}

TEST_F(Minimap, ARacerDestroyedMidRaceIsReportedOnceAndTheOthersGoOn)
{
    OE::GameObject* doomed = Racer("Doomed", {0, 0, -5});
    Racer("Other", {0, 0, -10});
    minimap->SelectTrack();
    minimap->UpdateMap();
    ASSERT_EQ(minimap->icons->get_Count(), 3);
    // Taken now, because the entry leaves the list when the racer's loss is noticed.
    OE::GameObject* doomedIcon = (*minimap->icons)[1];
    OE::Object::DestroyImmediate(doomed);
    race->playerCar->get_transform()->set_position(OE::Vector3(0.0f, 0.0f, 1.0f));
    {
        ConsoleCapture console;
        minimap->get_gameObject()->SendMessage(RaceTests::Text("UpdateMap"));
        // The first call reports the loss and drops the entry; the second finds nothing left to
        // report.
        minimap->get_gameObject()->SendMessage(RaceTests::Text("UpdateMap"));
        EXPECT_EQ(console.Count("Minimap (RaceMinimap): a racer was destroyed"), 1u) << console.Text();
    }
    ASSERT_EQ(minimap->icons->get_Count(), 2);
    // Racers and icons shrink together, so an index still means the same racer in both lists:
    // Other moves from 2 to 1.
    EXPECT_EQ((*minimap->racers)[1]->get_name()->View(), u"Other");
    // The player moved to z = 1 and Other is at -10, so (1 + 10) * 2 = 22. The update went on past
    // the destroyed racer.
    ExpectNear(IconPosition(1), {0.0f, 22.0f, 0.0f});
    EXPECT_TRUE(OE::Object::op_Implicit(doomedIcon)) << "gone at the end of the frame";
    // The icon leaves the list at once, but its object lives on until the end-of-frame calls have
    // run.
    DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    EXPECT_FALSE(OE::Object::op_Implicit(doomedIcon));
}

}  // namespace RaceMinimapHudTests
