// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// A language popup list (the language selection over the game's two-language
// table) and a localised title, drawn through the OpenGL ES 3.0 device on
// Mesa into a 320 x 240 framebuffer and driven by recorded touches that go
// the device's way (the headless input source, the touch table, the frame's
// snapshot) to the event camera. A tap opens the list: its two items are
// drawn under the control. A tap on the second item switches the language:
// the title is drawn with the other column's text. The pictures are kept as
// PopupListClosed.png, PopupListOpen.png and PopupListChosen.png in the
// test's working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/PelkLanguageSelection.h"
#include "Scripts/UIToolkit/Controls/UIPopupList.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkLocalize.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/LanguageTable.h"
#include "UIToolkit/PelkMesaScene.h"
#include "UIToolkit/PelkTestFont.h"
#include "textures/PictureTextures.h"

using namespace RaceTests;

namespace UIPopupListMesaTests {

using Pelk::UILabel;
using Pelk::UIPopupList;

// The control's centre, in screen pixels (origin lower left).
constexpr float kControlX = 160.0f, kControlY = 190.0f;
constexpr int kControlWidth = 120, kControlHeight = 24;
// The title's centre.
constexpr int kTitleX = 160, kTitleY = 50;

Array<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Elements());
    return bytes;
}

class PopupOnMesa : public PelkMesaScene::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetDocumentsFolder(CoreString(prefs.Path().c_str()));
        OE::PlayerPrefs::DeleteAll();
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        PlayerApi::SurfaceSizeChanged(kWidth, kHeight, ScreenManager::kLandscapeLeft);
        GetHeadlessScreen().SetSurfaceSize(kWidth, kHeight);
        InitInputTables();
        // The interface root scales one virtual pixel to one screen pixel
        // under a camera of size 1; the scene's camera is the event camera.
        camera->SetOrthographicSize(1.0f);
        eye = Script<OE::GameObject>(&camera->GetGameObject());
        eye->AddComponent<Pelk::UICamera>();
    }
    void TearDown() override
    {
        ClearTouchTables();
        if (device != nullptr) {
            SetManagerSlot(kPhysicsManagerSlot, nullptr);
            SetManagerSlot(kInputManagerSlot, nullptr);
        }
        Screen::TearDown();
    }
    // The interface: the root, the language list at the top and the title.
    void BuildInterface()
    {
        top = NewObject("Interface");
        auto* root = Add<Pelk::PelkRoot>(top);
        root->minHeight = kHeight;
        Add<Pelk::UIPanel>(top);

        auto* atlas = Add<Pelk::PelkAtlas>(NewObject("Atlas"));
        atlas->set_atlasMaterial(SolidMaterial(ColorRGBA(1, 1, 1, 1)));
        for (const char* name : {"control", "background", "highlight"}) {
            Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
            record->name = ScriptString::NewUtf8(name);
            record->SetArea(0, 0, 4, 4);
            atlas->get_records()->Add(record);
        }
        Pelk::UIFont* font = PelkTestFont::MaterialFont(NewObject("Font"));

        control = NewObject("Language", top);
        control->get_transform()->set_localPosition(OE::Vector3(kControlX - kWidth / 2, kControlY - kHeight / 2, 0));
        auto* sprite = Add<Pelk::PelkSprite>(control);
        sprite->SetAtlas(atlas);
        sprite->SetSpriteByName(ScriptString::NewUtf8("control"));
        sprite->SetSize(kControlWidth, kControlHeight);
        sprite->set_color(OE::Color(0.1f, 0.2f, 0.8f, 1.0f));
        auto* box = control->AddComponent<OE::BoxCollider>();
        box->set_size({static_cast<float>(kControlWidth), static_cast<float>(kControlHeight), 1.0f});
        list = Add<UIPopupList>(control);
        list->atlas = atlas;
        list->bitmapFont = font;
        list->backgroundSprite = ScriptString::NewUtf8("background");
        list->highlightSprite = ScriptString::NewUtf8("highlight");
        list->backgroundColor = OE::Color(0.3f, 0.3f, 0.3f, 1.0f);
        list->highlightColor = OE::Color(0.9f, 0.5f, 0.1f, 1.0f);
        list->isAnimated = false;
        // The control shows the chosen value.
        shown = Add<UILabel>(NewObject("Value", control));
        shown->get_transform()->set_localPosition(OE::Vector3(0, 0, 0));
        shown->depth = 1;
        shown->set_bitmapFont(font);
        shown->set_overflowMethod(UILabel::Overflow::GrowBoth);
        list->textLabel = shown;
        Add<Pelk::PelkLanguageSelection>(control);

        title = Add<UILabel>(NewObject("Title", top));
        title->get_transform()->set_localPosition(OE::Vector3(kTitleX - kWidth / 2, kTitleY - kHeight / 2, 0));
        title->set_bitmapFont(font);
        title->set_overflowMethod(UILabel::Overflow::GrowBoth);
        title->set_text(ScriptString::NewUtf8("LANGUAGE"));
        Add<Pelk::PelkLocalize>(title->get_gameObject());
    }
    // One frame of the recorded input: the finger (when given) at the point,
    // down or lifted; then the frame's scripts.
    void TouchFrame(bool present, float x = 0, float y = 0, bool down = false)
    {
        if (present)
            source.SetTouches({{Vector2f(x, y), down, 0}});
        else
            source.SetTouches({});
        now += 1.0 / 60.0;
        source.SendTouchEvents(&s_MainView, now);
        PlayerApi::PollInput();
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        Frame();
        DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    }
    void Tap(float x, float y)
    {
        TouchFrame(true, x, y, true);
        TouchFrame(true, x, y, false);
        TouchFrame(false);
    }
    // Screen point of the world position.
    OE::Vector2 OnScreen(OE::Vector3 world)
    {
        const OE::Vector3 p = eye->GetComponent<OE::Camera>()->WorldToScreenPoint(world);
        return OE::Vector2(p.x, p.y);
    }
    // Pixels in the rectangle that pass the test.
    template <class Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    static bool White(const std::vector<int>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    static bool Grey(const std::vector<int>& p)
    {
        return std::abs(p[0] - 77) < 12 && std::abs(p[1] - 77) < 12 && std::abs(p[2] - 77) < 12;
    }
    int TitleGlyphs() const { return Count(kTitleX - 80, kTitleY - 12, kTitleX + 80, kTitleY + 12, White); }

    static inline const int s_MainView = 0;
    TemporaryFolder prefs;
    InputManager* input = nullptr;
    PhysicsManager* physics = nullptr;
    OE::GameObject* eye = nullptr;
    OE::GameObject* top = nullptr;
    OE::GameObject* control = nullptr;
    UIPopupList* list = nullptr;
    UILabel* title = nullptr;
    UILabel* shown = nullptr;
    HeadlessInputSource source;
    double now = 1000.0;
};

}  // namespace UIPopupListMesaTests

using namespace UIPopupListMesaTests;

TEST_F(PopupOnMesa, ATappedLanguageListShowsItsItemsAndItsChoiceRerendersTheTitle)
{
    ASSERT_TRUE(Pelk::Localization::LoadCSV(Bytes(LanguageTable::Text()), false));
    BuildInterface();
    TouchFrame(false);
    TouchFrame(false);
    ASSERT_EQ(list->items->get_Count(), 2) << console.Text();
    EXPECT_EQ(ScriptString::ToUtf8(list->get_value()), "English");
    EXPECT_EQ(ScriptString::ToUtf8(title->get_text()), "LANGUAGE");
    EXPECT_EQ(ScriptString::ToUtf8(shown->get_text()), "English");
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "PopupListClosed.png");
    const int titleBefore = TitleGlyphs();
    EXPECT_GT(titleBefore, 50) << console.Text();
    // Nothing under the control yet.
    const int below0 = kControlY - kControlHeight / 2 - 60, below1 = kControlY - kControlHeight / 2;
    EXPECT_EQ(Count(kControlX - 60, below0, kControlX + 60, below1, Grey), 0);

    Tap(kControlX, kControlY);
    ASSERT_TRUE(list->get_isOpen()) << console.Text();
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "PopupListOpen.png");
    // The background and two rows of item glyphs under the control.
    EXPECT_GT(Count(kControlX - 60, below0, kControlX + 60, below1, Grey), 500);
    EXPECT_GT(Count(kControlX - 60, below0, kControlX + 60, below1, White), 100);
    OE::Transform* dropDown = top->get_transform()->Find(ScriptString::NewUtf8(UIPopupList::kDropDownName));
    ASSERT_TRUE(OE::Object::op_Implicit(dropDown));
    auto* second = dropDown->Find(ScriptString::NewUtf8("1"))->get_gameObject()->GetComponent<UILabel>();
    EXPECT_EQ(ScriptString::ToUtf8(second->get_text()), "Deutsch");
    EXPECT_LT(OnScreen(second->get_transform()->get_position()).y, kControlY);

    // The second item's middle: its top-left corner plus half its size.
    const OE::Vector2 corner = OnScreen(second->get_transform()->get_position());
    Tap(corner.x + second->get_width() / 2.0f, corner.y - second->get_height() / 2.0f);
    EXPECT_FALSE(list->get_isOpen());
    EXPECT_EQ(ScriptString::ToUtf8(Pelk::Localization::get_language()), "Deutsch") << console.Text();
    EXPECT_EQ(ScriptString::ToUtf8(title->get_text()), "SPRACHE");
    EXPECT_EQ(ScriptString::ToUtf8(shown->get_text()), "Deutsch");
    TouchFrame(false);
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "PopupListChosen.png");
    const int titleAfter = TitleGlyphs();
    EXPECT_GT(titleAfter, 50);
    EXPECT_NE(titleAfter, titleBefore) << "the title is drawn with the other text";
    EXPECT_EQ(Count(kControlX - 60, below0, kControlX + 60, below1, Grey), 0) << "the list closed";
}
