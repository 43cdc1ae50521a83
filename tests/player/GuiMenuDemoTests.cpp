// orvane-test: own-program
// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/utility/UserAuthorization.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"
#include "Scripts/EngineApi/GUI/GUILayoutUtility.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/UserAuthorizationDialog.h"
#include "devices/RecordingGfxDevice.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Tools/DataBuilder/DefaultSkin.h"
#include "fuzz/LevelLoadFuzzInput.h"
#include "player/RecordedTouchScript.h"

// An in-race pause menu drawn with the automatically laid-out script GUI in
// a running player, played with recorded touches on a recording device: a
// window holding a row of buttons, a button row and a horizontal slider. Then
// a permission request: while it is pending only the authorization dialog
// draws, and its answer removes it.

namespace MenuDemo {

using namespace OrvaneEngine;

constexpr int32_t kMenuWindow = 1;
constexpr Rect kMenuRect(100, 80, 300, 200);

// What the menu saw.
struct Seen {
    int passes = 0;
    int resumes = 0;
    int restarts = 0;
    int32_t difficulty = 0;
    float volume = 0.0f;
    std::vector<float> volumes;
};

inline Seen& Heard()
{
    static Seen seen;
    return seen;
}

inline void DrawMenuWindow(int32_t)
{
    Seen& seen = Heard();
    GUIAutoLayout::OpenRow(nullptr);
    if (GUIAutoLayout::DrawButton(ScriptString::NewUtf8("Resume")))
        ++seen.resumes;
    if (GUIAutoLayout::DrawButton(ScriptString::NewUtf8("Restart")))
        ++seen.restarts;
    GUIAutoLayout::CloseRow();
    auto* levels = Array<ScriptString*>::New(3);
    (*levels)[0] = ScriptString::NewUtf8("Easy");
    (*levels)[1] = ScriptString::NewUtf8("Normal");
    (*levels)[2] = ScriptString::NewUtf8("Hard");
    seen.difficulty = GUIAutoLayout::DrawButtonRow(seen.difficulty, levels, GUI::get_skin()->get_button());
    const float volume = GUIAutoLayout::DrawHorizontalSlider(seen.volume, 0.0f, 100.0f);
    if (volume != seen.volume)
        seen.volumes.push_back(volume);
    seen.volume = volume;
}

struct PauseMenu : OrvaneEngine::ScriptBehaviour {
    Rect m_Window;
    GUI::WindowFunction* m_Function = nullptr;

    void Start()
    {
        m_Window = kMenuRect;
        m_Function = GUI::WindowFunction::New(&DrawMenuWindow);
    }

    void OnGUI()
    {
        ++Heard().passes;
        m_Window = GUI::DrawWindow(kMenuWindow, m_Window, m_Function, ScriptString::NewUtf8("Paused"));
    }
};

}  // namespace MenuDemo

ORVANE_SCRIPT_CLASS(MenuDemo::PauseMenu, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(m_Window),
                    PRIVATE_FIELD(m_Function), METHOD(Start), METHOD(OnGUI));

namespace {

using OrvaneEngine::GUIAutoLayoutGroup;
using OrvaneEngine::GUIAutoLayoutItem;
using OrvaneEngine::GUILayoutUtility;
using OrvaneEngine::Rect;
using OrvaneEngine::UserAuthorizationDialog;

double s_Now = 3000.0;
double FakeNow() { return s_Now; }
const int s_MainView = 0;

void AddMenuLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    AddCamera(builder, level, "Main Camera", Vector3f(0.0f, 0.0f, -10.0f));
    GameObject* menu = AddGameObject(builder, level, "Menu");
    AddScriptComponent(builder, level, *menu, "MenuDemo", "PauseMenu", "GameScripts.dll");
}

// A script manager of the engine's script API in its slot, for binding the
// default skin while the data is written.
void StartBuilderScripts()
{
    ScriptApi::CurrentDomain();
    auto* manager = static_cast<ScriptingManager*>(Object::CreateByClassID(
        ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    manager->SetAssemblyNames(names);
    SetManagerSlot(kScriptingManagerSlot, manager);
    manager->OnAwake(1);
    RegisterScriptCallablesWithModules();
}

// The harness's data with the default skin and the built-in scripts written
// as a built player's are (the skin binds through a running script manager):
// scene 1 the menu level, scene 2 a level to leave it for.
bool WriteMenuData(const std::string& dataFolder)
{
    StartDataBuilderRuntime();
    StartBuilderScripts();
    DataBuilder builder(dataFolder);
    GameManager* scripts = ManagerFromSlot(kScriptingManagerSlot);
    AddGlobalManagers(builder, "mainData", {"Scenes/Main.scene", "Scenes/Menu.scene", "Scenes/Other.scene"});
    SetManagerSlot(kScriptingManagerSlot, scripts);
    std::string error;
    if (!AddDefaultSkin(builder, error)) {
        std::fprintf(stderr, "menu data: %s\n", error.c_str());
        return false;
    }
    AddGameObject(builder, "mainData", "Main");
    AddMenuLevel(builder, LevelFileName(1));
    AddLevelManagers(builder, LevelFileName(2));
    AddGameObject(builder, LevelFileName(2), "Other");
    if (!builder.WriteAll(error)) {
        std::fprintf(stderr, "menu data: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Starts the player on the menu level; two frames run.
void StartMenuPlayer()
{
    SetMonotonicClockSource(&FakeNow);
    StartLevelLoadHarnessOn(&WriteMenuData);
    LoadSceneAndPlay(1, 2);
}

void StopMenuPlayer()
{
    GetUserAuthorizationState().pendingMode = 0;
    LoadSceneAndPlay(2, 1);
    PlayerApi::Cleanup();
    SetMonotonicClockSource(nullptr);
}

// The size the screen renders at, as the main surface reports it.
void SetScreenSize(int width, int height)
{
    static_cast<ScreenManagerIPhone&>(ScreenManagerInstance()).SetCurrentScreenSize(width, height);
}

float ScreenHeight() { return static_cast<float>(ScreenManagerInstance().GetHeight()); }

// A touch script entry at a GUI point (y downward; touches count from the bottom).
ScriptedTouch TouchAt(float x, float y, bool down) { return {x, ScreenHeight() - y, down, true}; }

// Down, held and lifted at a GUI point, then a frame without a finger.
std::vector<ScriptedTouch> Tap(float x, float y)
{
    return {TouchAt(x, y, true), TouchAt(x, y, true), TouchAt(x, y, false), {}};
}

// Plays the script on the recording device, the player's device current
// again afterwards (the recording device leaves none current when it goes).
void Play(const std::vector<ScriptedTouch>& script)
{
    GfxDevice* playerDevice = CurrentGfxDevice();
    {
        RecordingGfxDevice device;
        HeadlessInputSource source;
        PlayTouchScript(source, script, s_Now, &s_MainView);
    }
    SetCurrentGfxDevice(playerDevice);
}

// An item of a window's layout: the path indexes the top level's items,
// then the items of the group found there, and so on; null when the path
// leads nowhere.
GUIAutoLayoutItem* WindowItem(int32_t windowId, std::initializer_list<int32_t> path)
{
    auto* ids = GUILayoutUtility::s_WindowIds;
    for (int32_t i = 0; ids != nullptr && i < ids->get_Count(); ++i) {
        if ((*ids)[i] != windowId)
            continue;
        GUIAutoLayoutItem* item = (*GUILayoutUtility::s_WindowStates)[i]->m_TopLevel;
        for (int32_t index : path) {
            auto* group = ScriptCasts::TestCast<GUIAutoLayoutGroup>(item);
            if (group == nullptr || group->m_Items == nullptr || index >= group->m_Items->get_Count())
                return nullptr;
            item = (*group->m_Items)[index];
        }
        return item;
    }
    return nullptr;
}

// Where the layout placed that item, in the window's coordinates.
Rect WindowItemRect(int32_t windowId, std::initializer_list<int32_t> path)
{
    GUIAutoLayoutItem* item = WindowItem(windowId, path);
    return item == nullptr ? Rect() : item->m_Rect;
}

// The screen point at the centre of a window item, the window at `window`.
OrvaneEngine::Vector2 CentreOf(const Rect& window, const Rect& item)
{
    return {window.x + item.x + item.width / 2, window.y + item.y + item.height / 2};
}

intptr_t LiveSkinCount()
{
    return OrvaneEngine::Resources::FindObjectsOfTypeAll(ScriptCasts::TypeOf<OrvaneEngine::GUISkin>())->Length();
}

UserAuthorizationDialog* LiveDialog()
{
    GameObject* dialog = GetUserAuthorizationState().dialog.Resolve();
    if (dialog == nullptr)
        return nullptr;
    auto* behaviour = static_cast<ScriptBehaviour*>(
        DynamicCastToScriptBehaviour(dialog->QueryComponentDerived(ClassIDs::ScriptBehaviour)));
    return behaviour == nullptr ? nullptr : static_cast<UserAuthorizationDialog*>(behaviour->GetScriptObject());
}

// The answers the dialog gave, (allowed, remember), handed on to the engine.
std::vector<std::pair<bool, bool>>& Answers()
{
    static std::vector<std::pair<bool, bool>> answers;
    return answers;
}

void RecordAnswer(int32_t allowed, int32_t remember)
{
    Answers().emplace_back(allowed != 0, remember != 0);
    ReplyToUserAuthorizationRequest(allowed != 0, remember != 0);
}

// Takes the answers: after the player's start-up registered the engine's
// calls, before the script side first looks the call up.
void RecordAnswers()
{
    RegisterScriptCallable("OrvaneEngine.Application::ReplyToUserAuthorizationRequest",
                           reinterpret_cast<ScriptCallableFunction>(&RecordAnswer));
}

// Each test starts the player on the menu level; it is shut down whatever
// the test's outcome.
class GuiMenuDemo : public ::testing::Test {
protected:
    void SetUp() override { StartMenuPlayer(); }
    void TearDown() override { StopMenuPlayer(); }
};

}  // namespace

TEST_F(GuiMenuDemo, ThePauseMenuReturnsEachPressOnceAndTheDraggedSliderValue)
{
    ConsoleCapture console;
    const MenuDemo::Seen& seen = MenuDemo::Heard();
    ASSERT_GT(seen.passes, 0);

    // Resume, the first button of the first row.
    const OrvaneEngine::Vector2 resume = CentreOf(MenuDemo::kMenuRect, WindowItemRect(MenuDemo::kMenuWindow, {0, 0}));
    Play(Tap(resume.x, resume.y));
    EXPECT_EQ(seen.resumes, 1);
    EXPECT_EQ(seen.restarts, 0);

    // "Hard", the third cell of the button row.
    const Rect row = WindowItemRect(MenuDemo::kMenuWindow, {1});
    Play(Tap(MenuDemo::kMenuRect.x + row.x + row.width * 5 / 6, MenuDemo::kMenuRect.y + row.y + row.height / 2));
    EXPECT_EQ(seen.difficulty, 2);
    EXPECT_EQ(seen.resumes, 1);

    // The slider: pressed at the middle of its track (half the range, whatever
    // the thumb's size), dragged past its right end, released there.
    const Rect slider = WindowItemRect(MenuDemo::kMenuWindow, {2});
    const OrvaneEngine::Vector2 middle = CentreOf(MenuDemo::kMenuRect, slider);
    const float beyond = MenuDemo::kMenuRect.x + slider.x + slider.width + 40;
    Play({TouchAt(middle.x, middle.y, true), TouchAt(middle.x + 10, middle.y, true), TouchAt(beyond, middle.y, true),
          TouchAt(beyond, middle.y, false), {}, {}});
    ASSERT_FALSE(seen.volumes.empty());
    // Within a pixel of the thumb's travel (a value step of about 0.37).
    EXPECT_NEAR(seen.volumes.front(), 50.0f, 0.5f);
    EXPECT_FLOAT_EQ(seen.volume, 100.0f);
    EXPECT_EQ(seen.resumes, 1);
    EXPECT_EQ(seen.difficulty, 2);
    EXPECT_EQ(console.Count("GUI Error"), 0u) << ConsoleCapture::Text();
}

TEST_F(GuiMenuDemo, APendingRequestShowsOnlyTheDialogUntilItIsAnswered)
{
    ConsoleCapture console;
    const int kSurfaceWidth = ScreenManagerInstance().GetWidth();
    const int kSurfaceHeight = ScreenManagerInstance().GetHeight();
    SetScreenSize(1024, 768);
    UserAuthorizationState& state = GetUserAuthorizationState();
    state.grantedModes = 0;
    state.pendingMode = 2;
    const int menuPasses = MenuDemo::Heard().passes;
    const intptr_t skins = LiveSkinCount();
    Play({{}, {}});
    EXPECT_EQ(MenuDemo::Heard().passes, menuPasses);
    UserAuthorizationDialog* dialog = LiveDialog();
    ASSERT_NE(dialog, nullptr);

    // Centred on the 1024 x 768 screen, 385 x 155.
    EXPECT_FLOAT_EQ(dialog->m_WindowRect.x, 320.0f);
    EXPECT_FLOAT_EQ(dialog->m_WindowRect.y, 307.0f);
    EXPECT_FLOAT_EQ(dialog->m_WindowRect.width, 385.0f);
    EXPECT_FLOAT_EQ(dialog->m_WindowRect.height, 155.0f);
    // The dialog's skin is current only while its window draws: the pass's
    // skin, the default one, is current again after it.
    ASSERT_NE(dialog->m_Skin, nullptr);
    EXPECT_NE(OrvaneEngine::GUI::s_Skin, dialog->m_Skin);
    EXPECT_NE(OrvaneEngine::GUI::s_Skin, nullptr);
    EXPECT_EQ(OrvaneEngine::GUISkin::s_CurrentSkin, OrvaneEngine::GUI::s_Skin);
    // One skin of the dialog's own, however many passes it draws.
    EXPECT_EQ(LiveSkinCount(), skins + 1);
    Play({{}, {}, {}});
    EXPECT_EQ(LiveSkinCount(), skins + 1);
    // Touches map to the surface's own size again.
    SetScreenSize(kSurfaceWidth, kSurfaceHeight);

    // "Allow", the last button of the button row (the top level's fourth item).
    const Rect window = dialog->m_WindowRect;
    const OrvaneEngine::Vector2 allow = CentreOf(window, WindowItemRect(0, {3, 4}));
    Play(Tap(allow.x, allow.y));
    EXPECT_EQ(state.pendingMode, 0);
    EXPECT_EQ(state.grantedModes, 2);
    EXPECT_EQ(state.dialog.Resolve(), nullptr);
    EXPECT_GT(MenuDemo::Heard().passes, menuPasses);
    // The dialog's skin went with it.
    Play({{}});
    EXPECT_EQ(LiveSkinCount(), skins);
    EXPECT_EQ(console.Count("Exception"), 0u) << ConsoleCapture::Text();
}

TEST_F(GuiMenuDemo, EachDialogButtonAnswersTheRequestOnce)
{
    RecordAnswers();
    struct ButtonCase {
        const char* name;
        int32_t item;  // in the button row
        bool allowed;
        bool remember;
        int32_t granted;
    } const cases[] = {
        {"Deny", 0, false, false, 0},
        {"Always allow", 2, true, true, 1},
        {"Allow", 4, true, false, 1},
    };
    UserAuthorizationState& state = GetUserAuthorizationState();
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        Answers().clear();
        state.grantedModes = 0;
        state.pendingMode = 1;
        Play({{}, {}});
        UserAuthorizationDialog* dialog = LiveDialog();
        ASSERT_NE(dialog, nullptr);
        const OrvaneEngine::Vector2 button = CentreOf(dialog->m_WindowRect, WindowItemRect(0, {3, c.item}));
        Play(Tap(button.x, button.y));
        EXPECT_EQ(Answers(), (std::vector<std::pair<bool, bool>>{{c.allowed, c.remember}}));
        EXPECT_EQ(state.pendingMode, 0);
        EXPECT_EQ(state.grantedModes, c.granted);
        EXPECT_EQ(state.dialog.Resolve(), nullptr);
    }
}

TEST_F(GuiMenuDemo, AnUnknownSetDrawsTheWindowWithoutAMessageOrALayoutError)
{
    ConsoleCapture console;
    GetUserAuthorizationState().pendingMode = 5;
    Play({{}, {}, {}});
    ASSERT_NE(LiveDialog(), nullptr);
    // The window's layout holds the box row, its icon column and its message
    // column with the two gaps but no message, and the button row after it.
    EXPECT_NE(WindowItem(0, {1, 1, 1}), nullptr);
    EXPECT_NE(WindowItem(0, {1, 3, 1}), nullptr);
    EXPECT_EQ(WindowItem(0, {1, 3, 2}), nullptr);
    EXPECT_NE(WindowItem(0, {1, 4}), nullptr);
    EXPECT_GT(WindowItemRect(0, {3, 4}).width, 0.0f);
    EXPECT_EQ(console.Count("Exception"), 0u) << ConsoleCapture::Text();
}

TEST_F(GuiMenuDemo, AScreenTooSmallForTheDialogDeniesTheRequestAtStart)
{
    RecordAnswers();
    SetScreenSize(384, 300);
    ASSERT_EQ(ScreenManagerInstance().GetWidth(), 384);
    ConsoleCapture console;
    UserAuthorizationState& state = GetUserAuthorizationState();
    state.grantedModes = 0;
    state.pendingMode = 3;
    Play({{}, {}});
    EXPECT_EQ(Answers(), (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_EQ(state.pendingMode, 0);
    EXPECT_EQ(state.grantedModes, 0);
    EXPECT_EQ(console.Count("too small"), 1u) << ConsoleCapture::Text();
}
