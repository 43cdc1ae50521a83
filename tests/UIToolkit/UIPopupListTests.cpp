// orvane-test: game-scripts
// The popup list: opening and closing, the selection it takes when nothing
// is selected and the close a frame after the selection moves, values not
// among the items, repeated and null values, nested notifications, the
// opening direction, the keys, item presses and clicks, localised items,
// and the language selection that fills a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/PelkLanguageSelection.h"
#include "Scripts/UIToolkit/Controls/PelkPlaySound.h"
#include "Scripts/UIToolkit/Controls/PelkTweenColor.h"
#include "Scripts/UIToolkit/Controls/UIPopupList.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "TemporaryFolder.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/UICameraTestScene.h"
#include "sound/AudioTestSupport.h"

namespace UIPopupListTests {

namespace OE = OrvaneEngine;
using Pelk::EventDelegate;
using Pelk::UICamera;
using Pelk::UIPopupList;
using RaceTests::Add;
using RaceTests::NewObject;
using RaceTests::Text;

// Null gets its own text, so a list without a value is recorded as "Level=<null>" and a comparison
// with null still prints in a failed check.
std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }

// What the lists' callbacks saw: the current list's name and value.
std::vector<std::string>& Heard()
{
    // One record serves the whole test program. SetUp empties it, and a test empties it again
    // where only later notifications should count.
    static std::vector<std::string> heard;
    return heard;
}

// Takes no arguments, so it learns which list is notifying from UIPopupList::current. Setting
// "Hard" on the list named Level adds "Level=Hard"; a call outside a notification adds "none".
void Record()
{
    UIPopupList* list = UIPopupList::current;
    Heard().push_back(list == nullptr ? "none" : Utf8(list->get_gameObject()->get_name()) + "=" +
                                                      Utf8(list->get_value()));
}

// Fixture for lists without a picture: the lists, the drop-downs they open and the labels in them
// are examined as objects, never as pixels.
class PopupScene : public UICameraTestScene::Scene {
protected:
    void SetUp() override
    {
        // The device has to be current before the base scene is set up and stay so until that
        // scene is torn down, which is why TearDown clears it last.
        SetCurrentGfxDevice(&device);
        Scene::SetUp();
        // The documents folder moves to the test's own temporary one before the preferences are
        // emptied, so a language or value kept by an earlier test cannot decide what a list starts
        // with.
        SetDocumentsFolder(CoreString(prefs.Path().c_str()));
        OE::PlayerPrefs::DeleteAll();
        Heard().clear();
        top = Root("Interface");
        Add<Pelk::PelkRoot>(top);
        Add<Pelk::UIPanel>(top);
        atlas = PelkTestFont::FontAtlas(Root("Atlas"));
        font = PelkTestFont::MaterialFont(Root("Font"));
    }
    void TearDown() override
    {
        // The pointer is static and outlives the scene, so it is cleared before the scene's
        // objects go.
        UIPopupList::current = nullptr;
        Scene::TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    // A list of the items at the screen point, listened to by Record.
    UIPopupList* NewList(const char* name, std::vector<const char*> entries, float x = 200, float y = 200)
    {
        // The control is 100 by 20 and hangs under the interface root. Its parent matters:
        // DropDown looks for the opened list among the children of that parent.
        OE::GameObject* go = Button(name, x, y, 100, 20, 0, top);
        auto* list = Add<UIPopupList>(go);
        list->atlas = atlas;
        list->bitmapFont = font;
        list->backgroundSprite = Text(PelkTestFont::kHeartSprite);
        list->highlightSprite = Text(PelkTestFont::kSmileSprite);
        list->isAnimated = false;
        for (const char* entry : entries)
            list->AddItem(Text(entry));
        // Record is added first, so it runs before any handler that a test adds to the same list
        // later.
        EventDelegate::Add(list->onChange, EventDelegate::Handler::New(&Record));
        return list;
    }
    // The player loop's frame: coroutines resume in the delayed calls.
    void Step()
    {
        // The delayed calls come before the scripts' frame, so a waiting coroutine gets one resume
        // per Step. Without this line the list's watch on the selection would not run.
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        Frame();
    }
    // The drop-down is a sibling of its control and is found by a fixed name, so two open lists
    // under one parent cannot be told apart. Returns null when there is none or it has been
    // destroyed.
    OE::GameObject* DropDown(UIPopupList* list)
    {
        OE::Transform* found = list->get_transform()->get_parent()->Find(Text(UIPopupList::kDropDownName));
        return OE::Object::op_Implicit(found) ? found->get_gameObject() : nullptr;
    }
    OE::GameObject* Item(UIPopupList* list, int index)
    {
        // Items are named by their index, "0" for the first. The list must be open and the item
        // must exist, as neither lookup is checked for null.
        OE::Transform* found = DropDown(list)->get_transform()->Find(Text(std::to_string(index).c_str()));
        return found->get_gameObject();
    }
    std::vector<std::string> ItemTexts(UIPopupList* list)
    {
        std::vector<std::string> texts;
        // Reads what the labels show, in item order. For a localised list this is the translated
        // text, while items holds the keys.
        for (int i = 0; i < list->items->get_Count(); ++i)
            texts.push_back(Utf8(Item(list, i)->GetComponent<Pelk::UILabel>()->get_text()));
        return texts;
    }

    GfxDeviceNull device{GfxRenderer::None};
    TemporaryFolder prefs;
    OE::GameObject* top = nullptr;
    Pelk::PelkAtlas* atlas = nullptr;
    Pelk::UIFont* font = nullptr;
};

TEST_F(PopupScene, ShowOpensShowAgainClosesAndAnEmptyListNeverOpens)
{
    UIPopupList* list = NewList("Level", {"Easy", "Hard", "Insane"});
    list->Show();
    ASSERT_TRUE(list->get_isOpen());
    EXPECT_EQ(ItemTexts(list), (std::vector<std::string>{"Easy", "Hard", "Insane"}));
    // Show on an open list acts as a toggle.
    list->Show();
    EXPECT_FALSE(list->get_isOpen());

    UIPopupList* empty = NewList("Empty", {});
    empty->OnClick();
    EXPECT_FALSE(empty->get_isOpen());
    // With no items there is nothing to move to, so the key must leave the value null and notify
    // nobody.
    empty->OnKey(OE::KeyCode::DownArrow);
    EXPECT_EQ(empty->get_value(), nullptr);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(PopupScene, WithNothingSelectedTheListSelectsItselfAndClosesAFrameAfterTheSelectionMoves)
{
    UIPopupList* list = NewList("Level", {"Easy", "Hard"});
    OE::GameObject* other = Button("Other", 50, 50);
    // The list takes the selection only when nothing else has it, so the test is meaningful only
    // from this state.
    ASSERT_EQ(UICamera::GetSelectedObject(), nullptr);
    list->Show();
    EXPECT_EQ(UICamera::GetSelectedObject(), list->get_gameObject());
    // Two frames with the list still selected show that the routine does not close it by merely
    // running.
    Step();
    Step();
    EXPECT_TRUE(list->get_isOpen());
    // Moved without a deselect message: only the routine sees it.
    UICamera::selectedObject = other;
    Step();
    EXPECT_FALSE(list->get_isOpen());
}

TEST_F(PopupScene, ValuesNotifyAgainNullNeverAndAnUnlistedValueIsClearedQuietly)
{
    UIPopupList* list = NewList("Level", {"Easy", "Hard"});
    list->set_value(Text("Hard"));
    list->set_value(Text("Hard"));
    list->set_value(nullptr);
    // The repeated "Hard" is heard twice, since an equal value still notifies; the null that
    // follows adds nothing.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Level=Hard", "Level=Hard"}));
    list->set_value(Text("Gone"));
    // Whatever setting "Gone" reported is dropped here, so the empty record below speaks for Show
    // alone.
    Heard().clear();
    list->Show();
    EXPECT_EQ(list->get_value(), nullptr);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(list->get_data(), nullptr);
}

void SetOther();
// Handlers take no arguments, so the second list reaches SetOther through this variable. The test
// sets it before the first notification.
UIPopupList* s_Other = nullptr;

TEST_F(PopupScene, ANestedChangeSwitchesCurrentAndRestoresIt)
{
    UIPopupList* first = NewList("First", {"a"});
    s_Other = NewList("Second", {"b"});
    EventDelegate::Add(first->onChange, EventDelegate::Handler::New(&SetOther));
    first->set_value(Text("a"));
    // Record hears "First=a", then SetOther changes the second list, whose own Record hears
    // "Second=b". The last "First=a" is SetOther's direct call to Record, which proves that
    // current points at the first list again.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"First=a", "Second=b", "First=a"}));
    EXPECT_EQ(UIPopupList::current, nullptr);
}

void SetOther()
{
    s_Other->set_value(Text("b"));
    // Re-entry into the running list is skipped.
    UIPopupList::current->set_value(UIPopupList::current->get_value());
    Record();
}

TEST_F(PopupScene, AutoOpensBelowInTheUpperHalfAndAboveInTheLowerHalf)
{
    struct Case {
        // Screen height of the control, counted upwards: 250 lies in the upper half and 60 in the
        // lower.
        float y;
        bool above;
    } cases[] = {{250, false}, {60, true}};
    for (const Case& c : cases) {
        UIPopupList* list = NewList("Level", {"Easy", "Hard"}, 200, c.y);
        list->Show();
        ASSERT_TRUE(list->get_isOpen());
        const float dropY = DropDown(list)->get_transform()->get_position().y;
        const float controlY = list->get_transform()->get_position().y;
        // Half of the control's height of 20 is added, so opening above means clear of the
        // control's upper edge and not just above its centre.
        if (c.above)
            EXPECT_GT(dropY, controlY + 10) << c.y;
        else
            EXPECT_LE(dropY, controlY) << c.y;
        list->Close();
        // Removed at once, because the next case uses the same parent and name and could otherwise
        // find this drop-down instead of its own.
        OE::Object::DestroyImmediate(DropDown(list));
    }
}

TEST_F(PopupScene, KeysMoveTheSelectionAndEscapeCloses)
{
    UIPopupList* list = NewList("Level", {"Easy", "Hard", "Insane"});
    list->Show();
    list->OnKey(OE::KeyCode::DownArrow);
    // With no value the highlight starts on "Easy" at index 0 without selecting it, so the first
    // step down lands on index 1.
    EXPECT_EQ(Utf8(list->get_value()), "Hard") << "no value highlights the first item";
    list->OnKey(OE::KeyCode::DownArrow);
    list->OnKey(OE::KeyCode::DownArrow);
    EXPECT_EQ(Utf8(list->get_value()), "Insane");
    list->OnKey(OE::KeyCode::UpArrow);
    list->OnKey(OE::KeyCode::UpArrow);
    list->OnKey(OE::KeyCode::UpArrow);
    EXPECT_EQ(Utf8(list->get_value()), "Easy");
    // Six key presses give four notifications: Hard, Insane, Hard, Easy. The third Down and the
    // third Up meet the ends of the list and change nothing.
    EXPECT_EQ(Heard().size(), 4u);
    list->OnKey(OE::KeyCode::Escape);
    EXPECT_FALSE(list->get_isOpen());
}

TEST_F(PopupScene, PressingAnItemSelectsItAndClickingItCloses)
{
    UIPopupList* list = NewList("Level", {"Easy", "Hard"});
    list->Show();
    auto* listener = Item(list, 1)->GetComponent<Pelk::PelkEventListener>();
    ASSERT_NE(listener, nullptr);
    // The press alone sets the value and notifies while the list stays open; closing is left to
    // the click.
    listener->OnPress(true);
    EXPECT_EQ(Utf8(list->get_value()), "Hard");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Level=Hard"}));
    EXPECT_TRUE(list->get_isOpen());
    listener->OnClick();
    EXPECT_FALSE(list->get_isOpen());
}

// An item press plays the list's own click sounds, each at its volume and
// the normal pitch; the sounds of other triggers stay silent.
TEST_F(PopupScene, PressingAnItemPlaysTheListsClickSounds)
{
    MakeSilentAudioManager();
    Add<OE::AudioListener>(Root("Listener"));
    UIPopupList* list = NewList("Level", {"Easy", "Hard"});
    auto* click = Add<Pelk::PelkPlaySound>(list->get_gameObject());
    click->audioClip = Script<OE::AudioClip>(MakeToneClip(false));
    click->volume = 0.5f;
    // A pitch other than 1 on the component, so the check below can tell that the item press does
    // not use it.
    click->pitch = 2.0f;
    auto* hover = Add<Pelk::PelkPlaySound>(list->get_gameObject());
    hover->audioClip = Script<OE::AudioClip>(MakeToneClip(false));
    // If this sound were played after the click sound, lastSound would hold its clip and the
    // comparison below would fail.
    hover->trigger = Pelk::PelkPlaySound::Trigger::OnMouseOver;
    list->Show();
    Item(list, 1)->GetComponent<Pelk::PelkEventListener>()->OnPress(true);
    ASSERT_NE(Pelk::PelkTools::listener, nullptr);
    auto* sources = Pelk::PelkTools::listener->GetComponents<OE::AudioSource>();
    ASSERT_EQ(sources->Count(), 1);
    EXPECT_EQ(Pelk::PelkTools::lastSound, click->audioClip);
    EXPECT_FLOAT_EQ((*sources)[0]->get_pitch(), 1.0f);
    // The audio manager was installed for this test only, so its slot is emptied for the tests
    // that follow.
    SetManagerSlot(kAudioManagerSlot, nullptr);
}

TEST_F(PopupScene, WhatOpensTheListFollowsOpenOn)
{
    struct Case {
        UIPopupList::OpenOn openOn;
        // The pointer id OnClick sees: RightClick opens for -2 and ignores -1.
        int32_t pointer;
        bool byClick, byDoubleClick;
    } cases[] = {
        {UIPopupList::OpenOn::ClickOrTap, -1, true, false},
        {UIPopupList::OpenOn::RightClick, -1, false, false},
        {UIPopupList::OpenOn::RightClick, -2, true, false},
        {UIPopupList::OpenOn::DoubleClick, -1, false, true},
        {UIPopupList::OpenOn::Manual, -1, false, false},
    };
    for (const Case& c : cases) {
        UIPopupList* list = NewList("Level", {"Easy"});
        list->openOn = c.openOn;
        // The id is static state that OnClick reads, so it is set before the call and put back to
        // -1 after the loop.
        UICamera::currentPointerId = c.pointer;
        list->OnClick();
        EXPECT_EQ(list->get_isOpen(), c.byClick) << static_cast<int>(c.openOn) << " " << c.pointer;
        // Closed first, so that an open list after the double click can only come from
        // OnDoubleClick, and a toggling Show cannot hide it.
        list->Close();
        list->OnDoubleClick();
        EXPECT_EQ(list->get_isOpen(), c.byDoubleClick) << static_cast<int>(c.openOn);
        list->Close();
        OE::Object::DestroyImmediate(list->get_gameObject());
    }
    UICamera::currentPointerId = -1;
}

TEST_F(PopupScene, AnAnimatedListFadesItsItemsOutAndTheirCollidersStopAtOnce)
{
    UIPopupList* list = NewList("Level", {"Easy", "Hard"});
    list->isAnimated = true;
    list->Show();
    OE::GameObject* item = Item(list, 0);
    EXPECT_NE(item->GetComponent<Pelk::PelkTweenColor>(), nullptr) << "it fades in";
    auto* collider = item->GetComponent<OE::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->get_enabled());
    // Taken before Close, so the check at the end looks at this very object and needs no lookup by
    // name.
    OE::GameObject* dropDown = DropDown(list);
    list->Close();
    EXPECT_FALSE(list->get_isOpen());
    // An item that is still fading must not take another press, so its collider goes off in the
    // same call as Close.
    EXPECT_FALSE(collider->get_enabled());
    EXPECT_FLOAT_EQ(item->GetComponent<Pelk::PelkTweenColor>()->to.a, 0.0f);
    EXPECT_TRUE(OE::Object::op_Implicit(dropDown)) << "removed after its fade";
}

TEST_F(PopupScene, WithoutItsHighlightSpriteTheDropDownHasNoItems)
{
    UIPopupList* list = NewList("Level", {"Easy", "Hard"});
    list->highlightSprite = Text("no such sprite");
    list->Show();
    ASSERT_TRUE(list->get_isOpen());
    // The drop-down itself exists, but no item "0" was made in it. With nothing highlighted, the
    // Down key below has nothing to select.
    EXPECT_FALSE(OE::Object::op_Implicit(DropDown(list)->get_transform()->Find(Text("0"))));
    list->OnKey(OE::KeyCode::DownArrow);
    EXPECT_EQ(list->get_value(), nullptr);
}

Array<uint8_t>* Bytes(const std::string& text)
{
    // The array has exactly the text's length, with no terminating zero.
    auto* bytes = Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Elements());
    return bytes;
}

TEST_F(PopupScene, LocalisedItemsAndTheLanguageSelection)
{
    // The header row names the languages, and each later row is a key followed by its text per
    // language, so "level.easy" reads "Easy" or "Leicht".
    ASSERT_TRUE(Pelk::Localization::LoadCSV(
        Bytes("KEY,English,Deutsch\nlevel.easy,Easy,Leicht\nlevel.hard,Hard,Schwer\n"), false));
    UIPopupList* level = NewList("Level", {"level.easy", "level.hard"});
    level->isLocalized = true;
    // A list that is not localised but also reports to Record. If a language change reached it, a
    // "Plain=" entry would show up.
    UIPopupList* plain = NewList("Plain", {"x"});
    level->Show();
    EXPECT_EQ(ItemTexts(level), (std::vector<std::string>{"Easy", "Hard"}));
    level->Close();
    // The list is opened again below, and ItemTexts must then find the new drop-down and not this
    // one.
    OE::Object::DestroyImmediate(DropDown(level));

    OE::GameObject* chooser = Button("Language", 200, 100, 100, 20, 0, top);
    // Made without NewList and so without Record: its own change to "Deutsch" leaves no entry
    // among those heard.
    auto* languages = Add<UIPopupList>(chooser);
    Add<Pelk::PelkLanguageSelection>(chooser);
    // The language list has no items until the selection script has run for a frame.
    Step();
    EXPECT_EQ(languages->items->get_Count(), 2);
    EXPECT_EQ(Utf8(languages->get_value()), "English");
    Heard().clear();
    languages->set_value(Text("Deutsch"));
    EXPECT_EQ(Utf8(Pelk::Localization::get_language()), "Deutsch");
    // The value reported is the key "level.easy" and not the translated text, so it stays the same
    // in both languages.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Level=level.easy"})) << "only the localised list hears the change";
    (void)plain;
    level->Show();
    EXPECT_EQ(ItemTexts(level), (std::vector<std::string>{"Leicht", "Schwer"}));
}

}  // namespace UIPopupListTests
