// orvane-test: game-scripts
// The race minimap read from its GUI passes: the window it declares, the map
// and calibration marks, and each racer's icon placed by the calibration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/UI/RaceDisplayTestSupport.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerStanding.h"
#include "Scripts/Racing/UI/RaceMinimap.h"

namespace RaceMinimapTests {

using namespace RaceDisplayTests;
using OE::Rect;
using Racing::RaceMinimap;
using Racing::RacerStanding;

// A 256 px map calibrated by (40, 30) and (200, 150): 200 px between them,
// 0.78125 px a metre; the player's icon is 8 x 8, the AI's 6 x 4.
class Minimap : public RaceDisplayTest {
protected:
    // The map and its references must exist before Start, which looks them up by name. Update then
    // works out the scale, so every test begins with a calibrated map.
    void SetUp() override
    {
        RaceDisplayTest::SetUp();
        OE::GameObject* map = NewObject(RaceMinimap::kMapObjectName);
        NewObject(RaceMinimap::kMapReferenceAName, map);
        NewObject(RaceMinimap::kMapReferenceBName, map);
        OE::GameObject* host = NewObject("Race manager");
        race = Add<Racing::RaceManager>(host);
        minimap = Add<RaceMinimap>(host);
        minimap->mapSize = 256;
        minimap->calibrationA = OE::Vector2(40, 30);
        minimap->calibrationB = OE::Vector2(200, 150);
        minimap->mapTexture = Image(256, 256);
        minimap->calibrationIcon = Image(3, 3);
        minimap->playerIcon = Image(8, 8);
        // Two icons of different sizes, so the recorded rectangles tell which one was used for the
        // AI racer.
        minimap->aiIcons = Array<OE::Texture*>::New(2);
        (*minimap->aiIcons)[0] = Image(6, 4);
        (*minimap->aiIcons)[1] = Image(9, 9);
        player = Racer(true, {0, 2, 256});
        ai = Racer(false, {64, 0, 128});
        minimap->Start();
        minimap->Update();
    }
    // The list and the caller share one standing, so a test can turn a racer later and the next
    // pass shows it.
    RacerStanding* Racer(bool isPlayer, OE::Vector3 at)
    {
        RacerStanding* standing = RacerStanding::New();
        standing->isPlayer = isPlayer;
        standing->worldPosition = at;
        standing->worldRotation = OE::Quaternion::get_identityRotation();
        race->standings->Add(standing);
        return standing;
    }
    // One pass: the window declared, then its contents drawn.
    void Pass()
    {
        BeginRepaint();
        minimap->OnGUI();
        // OnGUI only declares the window. Its contents are drawn by calling the window's method
        // directly, so positions count from the window's corner: the map is recorded at (0, 0) and
        // not at (150, 50).
        minimap->DrawMapWindow(RaceMinimap::kWindowId);
    }
    // With no window set at all, the answer is the same as for an unknown window: null.
    GUIWindow* Window(int32_t id)
    {
        GUIWindowSet* windows = GetGUIState().windows;
        return windows == nullptr ? nullptr : windows->FindWindow(id);
    }

    Racing::RaceManager* race = nullptr;
    RaceMinimap* minimap = nullptr;
    RacerStanding* player = nullptr;
    RacerStanding* ai = nullptr;
};

TEST_F(Minimap, TheWindowIsId5AtItsPlaceAndTheScaleComesFromTheCalibration)
{
    // The calibration points are 160 and 120 px apart along the axes, so 200 px in a straight
    // line, spread over a map size of 256.
    EXPECT_FLOAT_EQ(minimap->mapScale, 200.0f / 256.0f);
    Pass();
    GUIWindow* window = Window(RaceMinimap::kWindowId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rect, Rectf(150, 50, 256, 256));
    EXPECT_EQ(RectsOf(minimap->mapTexture), (std::vector<Rect>{Rect(0, 0, 256, 256)}));
    // A mark's top left corner, not its centre, lies on the calibration point.
    EXPECT_EQ(RectsOf(minimap->calibrationIcon), (std::vector<Rect>{Rect(40, 30, 3, 3), Rect(200, 150, 3, 3)}));
}

// An icon's left edge is the world x times the scale plus calibrationB.x, and its top is the map
// size less the world z, times the scale, plus calibrationA.y. Height plays no part: the player's
// y of 2 changes nothing.
TEST_F(Minimap, ARacerAtTheMapsFarEdgeOnTheAxisStandsOnTheCalibrationCorner)
{
    Pass();
    // World (0, y, mapSize): (calibrationB.x, calibrationA.y) whatever the scale.
    EXPECT_EQ(RectsOf(minimap->playerIcon), (std::vector<Rect>{Rect(200, 30, 8, 8)}));
    // (64, 128): 64 x 0.78125 + 200, (256 - 128) x 0.78125 + 30, in the
    // first AI icon's size.
    EXPECT_EQ(RectsOf((*minimap->aiIcons)[0]), (std::vector<Rect>{Rect(250, 130, 6, 4)}));
    EXPECT_TRUE(RectsOf((*minimap->aiIcons)[1]).empty());
}

// The recorder keeps the box around the turned corners. A square icon can thus only show that the
// pivot is its centre, since turning about a corner would shift the box; the oblong AI icon also
// shows the turn itself.
TEST_F(Minimap, AnIconTurnsWithItsRacersHeadingAboutItsCentre)
{
    player->worldRotation = OE::Quaternion::FromEulerDegrees(0, 90, 0);
    Pass();
    // An 8 x 8 icon turned a quarter about its centre covers the same square.
    const std::vector<Rect> icon = RectsOf(minimap->playerIcon);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_NEAR(icon[0].x, 200, 1e-3);
    EXPECT_NEAR(icon[0].y, 30, 1e-3);
    ai->worldRotation = OE::Quaternion::FromEulerDegrees(0, 90, 0);
    Pass();
    // The 6 x 4 AI icon turned about (253, 132): 4 wide and 6 high.
    const std::vector<Rect> turned = RectsOf((*minimap->aiIcons)[0]);
    // One rectangle, because the new pass dropped the images of the one before.
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_NEAR(turned[0].width, 4, 1e-3);
    EXPECT_NEAR(turned[0].height, 6, 1e-3);
    EXPECT_NEAR(turned[0].x, 251, 1e-3);
}

TEST_F(Minimap, WithoutTheWindowNothingIsDrawnAndWithoutCalibrationNoMarks)
{
    minimap->showWindow = false;
    // Pass is not used here, because it draws the window's contents even when OnGUI declares no
    // window.
    BeginRepaint();
    minimap->OnGUI();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(Window(RaceMinimap::kWindowId), nullptr);
    minimap->showWindow = true;
    minimap->showCalibration = false;
    Pass();
    EXPECT_NE(Window(RaceMinimap::kWindowId), nullptr);
    EXPECT_TRUE(RectsOf(minimap->calibrationIcon).empty());
    EXPECT_EQ(RectsOf(minimap->playerIcon).size(), 1u);
}

TEST_F(Minimap, WithoutTheMapObjectAWarningAndTheReferencesStayEmpty)
{
    // Renaming the object hides it from the search by name. The second minimap sits on the race
    // manager's object, so the map is the only thing it cannot find.
    OE::GameObject::Find(Text(RaceMinimap::kMapObjectName))->set_name(Text("Elsewhere"));
    RaceMinimap* other = Add<RaceMinimap>(race->get_gameObject());
    ConsoleCapture console;
    other->Start();
    EXPECT_EQ(console.Count(RaceMinimap::kNoMapObjectWarning), 1u) << console.Text();
    EXPECT_EQ(other->referenceA, nullptr);
    other->Update();
    EXPECT_EQ(other->mapScale, 0.0f) << "no references: the scale is left";
}

TEST_F(Minimap, AMapOfNoSizeHasNoScaleAndAMinimapWithoutARaceRaises)
{
    // SetUp left a scale of 0.78125, so the 0 shows that Update resets it instead of dividing 200
    // by 0.
    minimap->mapSize = 0;
    minimap->Update();
    EXPECT_EQ(minimap->mapScale, 0.0f);
    // This object has no race manager. Unlike a missing map, which gives only a warning, that
    // makes Start raise.
    RaceMinimap* lone = Add<RaceMinimap>(NewObject("Lone map"));
    EXPECT_NE(RaisedBy([&] { lone->Start(); }).find("NullReferenceException"), std::string::npos);
}

}  // namespace RaceMinimapTests
