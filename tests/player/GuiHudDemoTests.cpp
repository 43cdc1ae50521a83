// orvane-test: own-program
// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "devices/RecordingGfxDevice.h"
#include "fuzz/LevelLoadFuzzInput.h"
#include "player/RecordedTouchScript.h"
#include "text/GUITestSupport.h"

// A race HUD drawn with the script GUI in a running player, played with a
// recorded touch script on a recording device: labels in styles found by
// name in the HUD's skin, an image button, a needle texture turned about its
// pivot and a pit window whose function draws a button.

namespace HudDemo {

using namespace OrvaneEngine;

// What the HUD saw, frame by frame.
struct Seen {
    int pitPresses = 0;
    int imagePresses = 0;
    int repaints = 0;
    // GUI passes that began with the default skin current, and those where
    // setting a null skin gave the default skin.
    int passesOnDefaultSkin = 0;
    int nullSkinsGivingDefault = 0;
    int passes = 0;
    std::vector<std::string> styleNames;
    // Where the pit window's function saw each mouse down.
    std::vector<Vector2> mouseDowns;
};

inline Seen& Heard()
{
    static Seen seen;
    return seen;
}

constexpr const char* kStyleNames[] = {"Speed", "Lap", "Position"};
constexpr Rect kImageButton(20, 200, 64, 32);
constexpr Rect kNeedle(150, 90, 100, 20);
constexpr Vector2 kNeedlePivot(100, 100);
constexpr Rect kPitWindow(300, 40, 200, 120);
constexpr Rect kPitButton(20, 40, 100, 30);

// The pit window's contents: one button, in window coordinates.
inline void DrawPitWindow(int32_t)
{
    Event* event = Event::get_current();
    if (event->get_type() == 0)
        Heard().mouseDowns.push_back(event->get_mousePosition());
    if (GUI::DrawButton(kPitButton, ScriptString::NewUtf8("Pit")))
        ++Heard().pitPresses;
}

struct RaceHud : ScriptBehaviour {
    GUISkin* m_Skin = nullptr;
    Texture2D* m_Needle = nullptr;
    GUI::WindowFunction* m_PitWindow = nullptr;

    void Start()
    {
        m_Skin = ScriptableObject::CreateInstance<GUISkin>();
        auto* styles = Array<GUIStyle*>::New(3);
        for (int i = 0; i < 3; ++i)
        {
            GUIStyle* style = NewScriptObject<GUIStyle>();
            ScriptRuntime::Get().RunDefaultConstructor(style);
            style->set_name(ScriptString::NewUtf8(kStyleNames[i]));
            (*styles)[static_cast<size_t>(i)] = style;
        }
        m_Skin->set_customStyles(styles);
        m_Needle = Texture2D::New(64, 32);
        m_PitWindow = GUI::WindowFunction::New(&DrawPitWindow);
    }

    void OnGUI()
    {
        GUISkin* defaultSkin = GUIUtility::GetDefaultSkin(GUIUtility::s_SkinMode);
        ++Heard().passes;
        Heard().passesOnDefaultSkin += GUI::get_skin() == defaultSkin ? 1 : 0;
        GUI::set_skin(m_Skin);
        GUI::set_skin(nullptr);
        Heard().nullSkinsGivingDefault += GUI::get_skin() == defaultSkin ? 1 : 0;
        GUI::set_skin(m_Skin);
        Event* event = Event::get_current();
        const int32_t type = event->get_type();
        if (type == 7)
            ++Heard().repaints;
        for (int i = 0; i < 3; ++i)
        {
            GUIStyle* style = GUISkin::StyleFromCurrentSkin(ScriptString::NewUtf8(kStyleNames[i]));
            if (type == 7 && Heard().repaints == 1)
                Heard().styleNames.push_back(ScriptString::ToUtf8(style->get_name()));
            GUI::DrawLabel(Rect(10, 10 + 20.0f * i, 120, 20), ScriptString::NewUtf8("0"), style);
        }
        if (GUI::DrawButton(kImageButton, m_Needle))
            ++Heard().imagePresses;

        const Matrix4x4 saved = GUI::get_transformMatrix();
        GUIUtility::RotateGUIAroundPoint(90, kNeedlePivot);
        GUI::DrawImage(kNeedle, m_Needle);
        GUI::set_transformMatrix(saved);

        GUI::DrawWindow(1, kPitWindow, m_PitWindow, ScriptString::NewUtf8("Pit lane"));
    }
};

}  // namespace HudDemo

ORVANE_SCRIPT_CLASS(HudDemo::RaceHud, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(m_Skin), PRIVATE_FIELD(m_Needle),
                    PRIVATE_FIELD(m_PitWindow), METHOD(Start), METHOD(OnGUI));

namespace {

double s_Now = 2000.0;
double FakeNow() { return s_Now; }
const int s_MainView = 0;

void AddHudLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    AddCamera(builder, level, "Main Camera", Vector3f(0.0f, 0.0f, -10.0f));
    GameObject* hud = AddGameObject(builder, level, "Hud");
    AddScriptComponent(builder, level, *hud, "HudDemo", "RaceHud", "GameScripts.dll");
}

// The GUI's streamed quads with the projection each was drawn under (the
// clip stack puts the GUI matrix and the clip's offset there).
class HudChunks : public GUIChunkCapture {
public:
    void DrawChunk(const ChannelAssigns& channels) override
    {
        projections.push_back(CurrentGfxDevice()->GetProjectionMatrix());
        GUIChunkCapture::DrawChunk(channels);
    }
    std::vector<Matrix4x4f> projections;
};

// The recording device with the GUI's quads captured, standing in for the
// player's device while it lives.
class HudDevice : public RecordingGfxDevice {
public:
    DynamicVBO& GetDynamicVBO() override { return chunks; }
    HudChunks chunks;
};

void Play(HeadlessInputSource& source, const std::vector<ScriptedTouch>& script)
{
    PlayTouchScript(source, script, s_Now, &s_MainView);
}

// Where a captured quad lands on the screen, in GUI pixels (y downward):
// its smallest and largest x and y through the projection it was drawn with.
Rectf DrawnRect(const std::vector<GUITextureVertex>& quad, const Matrix4x4f& projection)
{
    const float width = static_cast<float>(ScreenManagerInstance().GetWidth());
    const float height = static_cast<float>(ScreenManagerInstance().GetHeight());
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const GUITextureVertex& vertex : quad)
    {
        const Vector3f ndc = projection.MultiplyPoint3(vertex.position);
        const Vector2f point((ndc.x + 1.0f) * 0.5f * width, (1.0f - ndc.y) * 0.5f * height);
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    }
    return Rectf(minX, minY, maxX - minX, maxY - minY);
}

bool SameRect(const Rectf& a, const Rectf& b)
{
    auto near = [](float p, float q) { return std::fabs(p - q) < 0.01f; };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

std::string Text(const Rectf& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

}  // namespace

TEST(GuiHudDemo, TheHudDrawsItsControlsAndThePitButtonFiresOnce)
{
    SetMonotonicClockSource(&FakeNow);
    StartLevelLoadHarness(&AddHudLevel);
    // The start-up finds every GUI class and method the engine calls.
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    EXPECT_NE(common.callGUIWindowDelegate, nullptr);
    EXPECT_NE(common.beginGUI, nullptr);

    ConsoleCapture console;
    LoadSceneAndPlay(1, 1);
    GfxDevice* playerDevice = CurrentGfxDevice();
    std::vector<Rectf> drawn;
    {
        HudDevice device;
        HeadlessInputSource source;
        // Down on the pit button, held, lifted: three frames. Touches count
        // their height from the bottom of the screen, the GUI from the top.
        const float x = HudDemo::kPitWindow.x + HudDemo::kPitButton.x + 10;
        const float y = static_cast<float>(ScreenManagerInstance().GetHeight()) -
                        (HudDemo::kPitWindow.y + HudDemo::kPitButton.y + 10);
        Play(source, {{x, y, true, true}, {x, y, true, true}, {x, y, false, true}});
        for (size_t i = 0; i < device.chunks.vertices.size(); ++i)
            drawn.push_back(DrawnRect(device.chunks.vertices[i], device.chunks.projections[i]));
    }
    SetCurrentGfxDevice(playerDevice);
    HeadlessInputSource after;
    Play(after, {{}, {}});

    const HudDemo::Seen& seen = HudDemo::Heard();
    EXPECT_EQ(seen.pitPresses, 1);
    EXPECT_EQ(seen.imagePresses, 0);
    EXPECT_EQ(seen.styleNames, (std::vector<std::string>{"Speed", "Lap", "Position"}));
    // The window's function sees the touch in the window's own coordinates.
    EXPECT_EQ(seen.mouseDowns.size(), 1u);
    for (const OrvaneEngine::Vector2& down : seen.mouseDowns)
    {
        EXPECT_NEAR(down.x, 30, 0.5);
        EXPECT_NEAR(down.y, 50, 0.5);
    }
    EXPECT_GE(seen.repaints, 3);
    // Every pass begins on the default skin, not on the HUD's skin of the
    // pass before; a null skin selects the default (the harness's data has
    // none: null stands for it).
    EXPECT_GT(seen.passes, 0);
    EXPECT_EQ(seen.passesOnDefaultSkin, seen.passes);
    EXPECT_EQ(seen.nullSkinsGivingDefault, seen.passes);

    // The image button shows its texture in the button; the needle lies
    // turned a quarter about its pivot: (150, 90)..(250, 110) becomes
    // (90, 150)..(110, 250).
    auto drew = [&](const Rectf& expected) {
        for (const Rectf& rect : drawn)
            if (SameRect(rect, expected))
                return true;
        return false;
    };
    std::string all;
    for (const Rectf& rect : drawn)
        all += Text(rect) + " ";
    EXPECT_TRUE(drew(Rectf(20, 200, 64, 32))) << all;
    EXPECT_TRUE(drew(Rectf(90, 150, 20, 100))) << all;
    EXPECT_EQ(console.Count("Unable to find"), 0u) << ConsoleCapture::Text();

    // The player shuts down before the process ends: the GUI's drawing
    // resources live until then.
    LoadSceneAndPlay(2, 1);
    PlayerApi::Cleanup();
    SetMonotonicClockSource(nullptr);
}
