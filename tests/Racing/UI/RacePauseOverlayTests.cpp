// orvane-test: game-scripts
// The pause overlay: pausing and resuming by presses and by the continue
// action at and after the game's beginning, the pages a press leaves, the
// counter's tint, the frame-rate graph's scroll, the quality names and the
// scene's mesh counts, each mesh counted once; through GUI passes, the menu
// window while the time stands still and a click on the continue button.
#include <gtest/gtest.h>

#include <string>

#include "Racing/RaceTestSupport.h"
#include "Racing/UI/GUIPassTestSupport.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/sound/AudioManager.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Input/TouchControl.h"
#include "Scripts/Racing/Input/TouchDriveManager.h"
#include "Scripts/Racing/UI/RacePauseOverlay.h"
#include "UIToolkit/PelkTestScene.h"
#include "sound/AudioTestSupport.h"

namespace RacePauseOverlayTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Racing::RacePauseOverlay;

// Drives a pause overlay in a small scene and checks the state it leaves: page, time scale, audio
// pause, start object, tints, graph samples and mesh totals. The first fixture builds the managers
// and the overlay and calls the overlay's methods directly; the second adds GUI state and a skin
// and runs OnGUI through whole events, so that windows and clicks can be checked. The clock set by
// At decides whether a resume counts as one at the beginning, and the time scale decides whether
// the menu window appears. The time scale, the audio slot and the GUI statics live outside the
// fixtures, so the TearDowns reset them before the scene is taken down.
class PauseOverlay : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        // The size is fixed because the GUI tests below work out the window's rectangle and the
        // continue button's position from 1024 x 768.
        PlayerApi::SurfaceSizeChanged(1024, 768, ScreenManager::kLandscapeLeft);
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        audio = MakeSilentAudioManager();
        overlay = Add<RacePauseOverlay>(Root("Camera"));
        overlay->startObject = Root("Start");
        // Switched off before Start, so a test that later finds the object active knows that
        // resuming did it.
        overlay->startObject->SetActive(false);
        overlay->Start();
    }
    void TearDown() override
    {
        // Some tests end with the scale at 0.5 or 0, so it goes back to 1 before anything is
        // destroyed.
        OE::Time::set_timeScale(1.0f);
        // The audio manager is destroyed by hand, and its slot is cleared straight after so that
        // it does not keep pointing at a dead object.
        Object::DestroyByInstanceID(audio->GetInstanceID());
        SetManagerSlot(kAudioManagerSlot, nullptr);
        Scene::TearDown();
    }
    // Sets the clock only; no frame runs. The tests use 0.05 for a moment at the beginning and 5.0
    // for one well after it.
    void At(double seconds) { time->SetTime(seconds); }
    // A mesh of `triangles` triangles over `vertices` vertices.
    static OE::Mesh* NewMesh(int32_t vertices, int32_t triangles)
    {
        OE::Mesh* mesh = OE::Mesh::New();
        auto* points = Array<OE::Vector3>::New(static_cast<uintptr_t>(vertices));
        for (int32_t i = 0; i < vertices; ++i)
            (*points)[static_cast<uintptr_t>(i)] = OE::Vector3(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
        mesh->set_vertices(points);
        auto* indices = Array<int32_t>::New(static_cast<uintptr_t>(triangles * 3));
        // Indices wrap at the vertex count, so none points past the vertices whatever the triangle
        // count. With 4 vertices and 2 triangles they are 0, 1, 2, 3, 0, 1.
        for (int32_t i = 0; i < triangles * 3; ++i)
            (*indices)[static_cast<uintptr_t>(i)] = i % vertices;
        mesh->set_triangles(indices);
        return mesh;
    }
    // Adds a filter to the object and gives it the mesh; a null mesh is passed on too, which the
    // counting test uses for a filter with nothing to count.
    static void Filter(OE::GameObject* go, OE::Mesh* mesh)
    {
        static_cast<OE::MeshFilter*>(go->AddComponent(TypeOf<OE::MeshFilter>()))->set_sharedMesh(mesh);
    }

    // A touch-drive manager with `count` controls, the one at `pressed`
    // held down (-1: none), for the overlay to take at Start.
    void TouchDrive(int32_t count, int32_t pressed)
    {
        OE::GameObject* holder = Root("Touch drive");
        auto* manager = Add<Racing::TouchDriveManager>(holder);
        auto* controls = NewScriptObject<Racing::TouchDriveManager::ControlList>();
        for (int32_t i = 0; i < count; ++i) {
            auto* control = Add<Racing::TouchControl>(NewObject("Control", holder));
            // Exactly one control is down when `pressed` lies in 0 to count - 1; -1 equals no
            // index, so then none is.
            control->SetPressed(i == pressed);
            controls->Add(control);
        }
        manager->set_controls(controls);
        overlay->touchDriveObject = holder;
        // Start runs a second time here, since SetUp already called it before there was a
        // touch-drive object to take.
        overlay->Start();
    }

    // A frame of the overlay with the pause key held (down this frame when
    // it was up in the last).
    void FrameWithKey(bool held)
    {
        // The order matters: the key state is set, ProcessInput takes it in, Update reads it, and
        // only then does InputEndFrame close the frame. Ending the frame before Update would end
        // the key's down edge before the overlay could see it.
        input->SetKeyState(KeyNameToCode(RacePauseOverlay::kPauseKey), held);
        input->ProcessInput();
        overlay->Update();
        input->InputEndFrame();
    }

    InputManager* input = nullptr;
    AudioManager* audio = nullptr;
    RacePauseOverlay* overlay = nullptr;
};

// Near the start of the clock a second press leaves the menu open, with the page and the zero time
// scale unchanged. ResumeGame is the way out, and it is also what switches the start object on.
TEST_F(PauseOverlay, APressAtTheBeginningPausesAndASecondOneDoesNotResume)
{
    At(0.05);
    overlay->HandlePausePress();
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::MainPage);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 0.0f);
    EXPECT_TRUE(overlay->IsPaused());
    EXPECT_TRUE(audio->IsPaused());
    overlay->HandlePausePress();
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::MainPage);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 0.0f);

    // Continue resumes, and at the beginning switches the start object on.
    overlay->ResumeGame();
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::Closed);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(audio->IsPaused());
    EXPECT_TRUE(overlay->startObject->get_activeSelf());
}

// The key acts on its down edge. Of the four frames, the first pauses, the second holds the key
// and changes nothing, the third releases it, and the fourth is a new edge that resumes.
TEST_F(PauseOverlay, ThePauseKeyGoingDownTogglesThePause)
{
    At(5.0);
    FrameWithKey(true);
    EXPECT_TRUE(overlay->IsPaused());
    FrameWithKey(true);
    EXPECT_TRUE(overlay->IsPaused()) << "a held key presses once";
    FrameWithKey(false);
    FrameWithKey(true);
    EXPECT_FALSE(overlay->IsPaused());
}

TEST_F(PauseOverlay, AfterTheBeginningAPressResumesWithoutTheStartObject)
{
    At(5.0);
    // A scale other than 1 shows that resuming restores the saved value: 0.5 is stored by the
    // first press and is back after the second, where a fixed 1 would fail.
    OE::Time::set_timeScale(0.5f);
    overlay->HandlePausePress();
    EXPECT_FLOAT_EQ(overlay->savedTimeScale, 0.5f);
    overlay->HandlePausePress();
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::Closed);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 0.5f);
    EXPECT_FALSE(overlay->startObject->get_activeSelf());
}

TEST_F(PauseOverlay, APressOnTheOptionsOrCreditsPageGoesBackToTheMainPage)
{
    At(5.0);
    for (int32_t page : {RacePauseOverlay::OptionsPage, RacePauseOverlay::CreditsPage}) {
        SCOPED_TRACE(page);
        overlay->PauseGame();
        // The page is set directly, so the test does not depend on the menu buttons that lead
        // there. The press must then step back one level and leave the game paused.
        overlay->currentPage = page;
        overlay->HandlePausePress();
        EXPECT_EQ(overlay->currentPage, RacePauseOverlay::MainPage);
        EXPECT_TRUE(overlay->IsPaused());
        // Closes the menu so that the second page starts from a running game, like the first.
        overlay->ResumeGame();
    }
}

TEST_F(PauseOverlay, TheTouchControlAtIndexTenPausesAndAShortListRaises)
{
    At(5.0);
    // Index 9 is the neighbour of the pause control, so an index that is off by one would pause
    // here and fail the check.
    TouchDrive(13, 9);
    overlay->Update();
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::Closed) << "only control 10 pauses";
    TouchDrive(13, RacePauseOverlay::kPauseControlIndex);
    overlay->Update();
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::MainPage);
    EXPECT_TRUE(overlay->IsPaused());

    overlay->ResumeGame();
    // With 5 controls the valid indices are 0 to 4, so reading index 10 raises, even though
    // control 4 is held. The page staying closed shows that the failed read did not pause the
    // game.
    TouchDrive(5, 4);
    const std::string raised = RaisedBy([&] { overlay->Update(); });
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the raised text begins with the exception's name.
    EXPECT_EQ(raised.rfind("System.IndexOutOfRangeException:", 0), 0u) << raised;
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::Closed);
}

TEST_F(PauseOverlay, TheCounterIsTintedBetweenTheLowAndHighColours)
{
    struct Row {
        float fps;
        OE::Color expected;
    };
    // 25 lies half way between the two bounds and so gets half red and half green. 20 is already
    // full red and 10 stays there, while 40 is full green: outside the bounds the tint is held,
    // not extrapolated.
    const Row rows[] = {
        {25.0f, {0.5f, 0.5f, 0.0f, 1.0f}},
        {10.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {20.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {40.0f, {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fps);
        const OE::Color tint = overlay->FpsColor(row.fps);
        EXPECT_FLOAT_EQ(tint.r, row.expected.r);
        EXPECT_FLOAT_EQ(tint.g, row.expected.g);
        EXPECT_FLOAT_EQ(tint.b, row.expected.b);
        EXPECT_FLOAT_EQ(tint.a, row.expected.a);
    }
    // Equal bounds do not divide by zero.
    overlay->lowFps = overlay->highFps = 30;
    // With both bounds at 30 there is no range left to blend over, so the tint is a plain step: 29
    // is fully red and 31 fully green.
    EXPECT_FLOAT_EQ(overlay->FpsColor(29.0f).r, 1.0f);
    EXPECT_FLOAT_EQ(overlay->FpsColor(31.0f).g, 1.0f);
}

TEST_F(PauseOverlay, TheGraphScrollsLeftAndRepeatsItsLastSampleAtAThousandFps)
{
    ASSERT_NE(overlay->fpsSamples, nullptr);
    const int32_t columns = overlay->fpsSamples->Count();
    // The checks below read back as far as columns - 4, which would be a negative index in a
    // shorter graph.
    ASSERT_GE(columns, 4);
    // Each scroll moves the samples one column left and writes the rate in the last one, so after
    // 30 and then 60 the graph ends in 30, 60.
    for (float rate : {30.0f, 60.0f}) {
        overlay->fps = rate;
        overlay->ScrollGraph();
    }
    EXPECT_FLOAT_EQ((*overlay->fpsSamples)[columns - 2], 30.0f);
    EXPECT_FLOAT_EQ((*overlay->fpsSamples)[columns - 1], 60.0f);
    // 1000 itself already counts as too high. Both scrolls still shift the graph but copy the last
    // sample, so it ends in 30, 60, 60, 60 and neither large rate is stored.
    for (float rate : {1000.0f, 5000.0f}) {
        overlay->fps = rate;
        overlay->ScrollGraph();
    }
    EXPECT_FLOAT_EQ((*overlay->fpsSamples)[columns - 4], 30.0f);
    EXPECT_FLOAT_EQ((*overlay->fpsSamples)[columns - 3], 60.0f);
    EXPECT_FLOAT_EQ((*overlay->fpsSamples)[columns - 2], 60.0f);
    EXPECT_FLOAT_EQ((*overlay->fpsSamples)[columns - 1], 60.0f);
}

TEST_F(PauseOverlay, OnlyQualityLevelsOneToSixHaveANameShown)
{
    EXPECT_EQ(ScriptStringToUtf8(RacePauseOverlay::QualityLevelName(0)), "");
    EXPECT_EQ(ScriptStringToUtf8(RacePauseOverlay::QualityLevelName(7)), "");
    // Levels count from 1 and the table from 0: level 1 reads entry 0 and level 6 reads entry 5.
    // That is why 0 and 7, just outside, are tried above.
    for (int32_t level = 1; level <= 6; ++level)
        EXPECT_EQ(ScriptStringToUtf8(RacePauseOverlay::QualityLevelName(level)),
                  RacePauseOverlay::kQualityNames[level - 1]);
}

TEST_F(PauseOverlay, EachMeshOfAHierarchyIsCountedOnce)
{
    // Three nested levels expose double counting: if each object added all the meshes below it,
    // the bottom one would be counted three times.
    OE::GameObject* top = Root("Top");
    OE::GameObject* middle = NewObject("Middle", top);
    OE::GameObject* bottom = NewObject("Bottom", middle);
    Filter(top, NewMesh(3, 1));
    Filter(middle, NewMesh(4, 2));
    Filter(bottom, NewMesh(6, 4));
    OE::GameObject* hidden = NewObject("Hidden", top);
    Filter(hidden, NewMesh(100, 50));
    // The inactive object carries far more triangles and vertices than the others together, so
    // counting it by mistake could not go unnoticed.
    hidden->SetActive(false);
    Filter(Root("Alone"), NewMesh(5, 3));
    Filter(Root("Empty"), nullptr);
    overlay->CountMeshes();
    // The sums are 10 triangles and 18 vertices. The filter without a mesh adds nothing and must
    // not stop the count.
    EXPECT_EQ(overlay->triangleCount, 1 + 2 + 4 + 3);
    EXPECT_EQ(overlay->vertexCount, 3 + 4 + 6 + 5);
}

}  // namespace RacePauseOverlayTests

namespace RacePauseOverlayTests {

// The overlay's GUI passes as the player's GUI manager runs them, with the
// windows they declare.
class PauseOverlayGui : public PauseOverlay {
protected:
    void SetUp() override
    {
        // The base builds the scene and the overlay first; the GUI state, the quality settings and
        // the skin made here have to exist before the first pass.
        PauseOverlay::SetUp();
        CreateGUIState();
        SetManagerSlot(kQualitySettingsSlot, CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings));
        skin = OE::ScriptableObject::CreateInstance<OE::GUISkin>();
    }
    void TearDown() override
    {
        // The current event and the two skins are statics that would outlive this test, so they
        // are cleared while the objects they refer to still exist.
        OE::Event::s_Current = nullptr;
        OE::GUI::s_Skin = nullptr;
        OE::GUISkin::s_CurrentSkin = nullptr;
        // The windows hang off the GUI state, so they are deleted and the pointer is cleared
        // before the state itself goes.
        ORVANE_DELETE(GetGUIState().windows, MemoryLabel::Default);
        GetGUIState().windows = nullptr;
        DestroyGUIState();
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        PauseOverlay::TearDown();
    }
    // Runs one event through OnGUI and its windows. The default mouse position lies outside the
    // screen, so a pass without one points at no control.
    void Pass(int64_t type, OE::Vector2 mouse = {-1.0f, -1.0f})
    {
        RunGUIEvent(owner, skin, type, mouse, [this] { overlay->OnGUI(); });
    }
    // A layout and a repaint pass; what they raised ("" for nothing).
    std::string Passes()
    {
        return RaisedBy([&] {
            // The layout comes first because the repaint draws with the positions it worked out.
            // If the layout raises, the repaint is skipped and the text of that failure is
            // returned.
            Pass(GUIInputEvent::kLayout);
            Pass(GUIInputEvent::kRepaint);
        });
    }
    // Gives null both when no window set exists yet and when the set has no window of that id, so
    // a test can call it before any window was declared.
    GUIWindow* Window()
    {
        GUIWindowSet* windows = GetGUIState().windows;
        return windows == nullptr ? nullptr : windows->FindWindow(RacePauseOverlay::kWindowId);
    }

    OwnerGUIState owner;
    OE::GUISkin* skin = nullptr;
};

TEST_F(PauseOverlayGui, TheMenuWindowCoversTheScreenOnlyWhileTheTimeScaleIsZero)
{
    overlay->showTriangles = true;
    overlay->Update();
    EXPECT_EQ(Passes(), "");
    EXPECT_EQ(Window(), nullptr);

    // Whoever stops the time, the menu shows, on every page and tab.
    OE::Time::set_timeScale(0.0f);
    struct Row {
        int32_t page, tab;
    };
    const Row rows[] = {{RacePauseOverlay::MainPage, 0}, {RacePauseOverlay::OptionsPage, 0},
                        {RacePauseOverlay::OptionsPage, 1}, {RacePauseOverlay::OptionsPage, 2},
                        {RacePauseOverlay::OptionsPage, 3}, {RacePauseOverlay::CreditsPage, 0}};
    for (const Row& row : rows) {
        // Page and tab are folded into one number, so a failure tells which row it came from.
        SCOPED_TRACE(row.page * 10 + row.tab);
        overlay->currentPage = row.page;
        overlay->optionsTab = row.tab;
        EXPECT_EQ(Passes(), "");
        GUIWindow* window = Window();
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->rect.x, 0.0f);
        EXPECT_FLOAT_EQ(window->rect.y, 0.0f);
        EXPECT_FLOAT_EQ(window->rect.width, 1024.0f);
        EXPECT_FLOAT_EQ(window->rect.height, 768.0f);
    }
}

TEST_F(PauseOverlayGui, TheContinueButtonResumesAndAtTheBeginningStartsTheStartObject)
{
    At(0.05);
    overlay->Update();
    overlay->HandlePausePress();
    ASSERT_TRUE(overlay->IsPaused());
    // The first button of the 200 x 250 main page centred on the 1024 x 768 screen.
    const OE::Vector2 onContinue(512.0f, (768.0f - 250.0f) / 2.0f + 25.0f);
    // A click takes both events, and each has its own layout pass before it so that the button's
    // rectangle is current when the mouse event arrives.
    for (int64_t type : {int64_t{GUIInputEvent::kMouseDown}, int64_t{GUIInputEvent::kMouseUp}}) {
        EXPECT_EQ(RaisedBy([&] {
                      Pass(GUIInputEvent::kLayout, onContinue);
                      Pass(type, onContinue);
                  }),
                  "");
    }
    EXPECT_EQ(overlay->currentPage, RacePauseOverlay::Closed);
    EXPECT_FALSE(overlay->IsPaused());
    EXPECT_FALSE(audio->IsPaused());
    EXPECT_TRUE(overlay->startObject->get_activeSelf());
}

TEST_F(PauseOverlayGui, CreditsWithoutTheirLinesRaiseANullReference)
{
    overlay->Update();
    OE::Time::set_timeScale(0.0f);
    // The zero time scale makes the window appear and the page selects the credits, so the missing
    // lines are reached from inside the window function.
    overlay->currentPage = RacePauseOverlay::CreditsPage;
    overlay->creditLines = nullptr;
    // The window's function raises; the window code logs it and goes on.
    ConsoleCapture console;
    EXPECT_EQ(RaisedBy([&] { Pass(GUIInputEvent::kLayout); }), "");
    EXPECT_GE(ConsoleCapture::Count("NullReferenceException: RacePauseOverlay: no credit lines"), 1u);
}

}  // namespace RacePauseOverlayTests
