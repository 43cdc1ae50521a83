// orvane-test: engine-api
// The script GUI skin: slots and their names, the style map, custom styles,
// the current skin and the error style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "core/memory/LogCapture.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GUISkinTests {

using OrvaneEngine::Event;
using OrvaneEngine::GUISkin;
using OrvaneEngine::ScriptableObject;
using ScriptStyle = OrvaneEngine::GUIStyle;

std::string Text(ScriptString* text) { return ScriptString::ToUtf8(text); }
ScriptString* Str(const char* text) { return ScriptString::NewUtf8(text); }

// NewScriptObject only allocates. The default constructor has to be run by hand to give the style
// its record, and the name is set after that. StylesWithoutARecordAreReplacedOrLeftOutWithAnError
// skips the constructor on purpose to get a style without a record.
ScriptStyle* NamedStyle(const char* name)
{
    ScriptStyle* style = NewScriptObject<ScriptStyle>();
    ScriptRuntime::Get().RunDefaultConstructor(style);
    style->set_name(Str(name));
    return style;
}

// Null entries are copied through as they are, so a test can put gaps between custom styles.
Array<ScriptStyle*>* StyleArray(std::vector<ScriptStyle*> styles)
{
    auto* array = Array<ScriptStyle*>::New(static_cast<intptr_t>(styles.size()));
    for (size_t i = 0; i < styles.size(); ++i)
        (*array)[i] = styles[i];
    return array;
}

// Counts what the open LogCapture has gathered so far. Tests open a new capture just before the
// step they measure, so that messages from their own setup stay out of the count.
size_t CountOf(LogType type)
{
    size_t count = 0;
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        count += entry.type == type ? 1 : 0;
    return count;
}

// With nothing captured this gives an empty string, so a search in it fails the expectation
// instead of calling back() on an empty list.
std::string LastMessage() { return LogCapture::Entries().empty() ? "" : LogCapture::Entries().back().message; }

// Reads the colour from the native state behind the script wrapper, not from a script-side copy.
// The style must have its record, because m_Ptr is dereferenced unchecked.
ColorRGBA NormalTextColor(ScriptStyle* style)
{
    return static_cast<::GUIStyleState*>(style->get_normalState()->m_Ptr)->textColor;
}

class GuiSkin : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
    // These three are statics and outlive a test. The lookup without a current skin and the
    // warning that says "none" both rely on finding them null at the start.
    void TearDown() override
    {
        GUISkin::s_CurrentSkin = nullptr;
        GUISkin::s_SkinChanged = nullptr;
        Event::s_Current = nullptr;
    }

    static GUISkin* NewSkin() { return ScriptableObject::CreateInstance<GUISkin>(); }
    static GUISkin* BuiltSkin()
    {
        GUISkin* skin = NewSkin();
        skin->BuildStyleCache();
        return skin;
    }
};

// Nothing here calls BuildStyleCache or Refresh, so the slots checked below can only have been
// filled while CreateInstance ran.
TEST_F(GuiSkin, ANewSkinHasDefaultSettingsOneNullCustomStyleAndItsSlotsFromTheEnable)
{
    GUISkin* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    // The engine enables what it creates, and the enable builds the cache.
    ASSERT_NE(skin->get_scrollView(), nullptr);
    EXPECT_EQ(skin->LookUpStyle(Str("scrollview")), skin->get_scrollView());
    ASSERT_NE(skin->get_customStyles(), nullptr);
    // A new skin's custom style array has one element and that element is null, so code walking
    // the array must expect null entries even on an untouched skin.
    ASSERT_EQ(skin->get_customStyles()->Count(), 1);
    EXPECT_EQ((*skin->get_customStyles())[0], nullptr);

    OrvaneEngine::GUISkinSettings* settings = skin->get_settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->m_DoubleClickSelectsWord);
    EXPECT_TRUE(settings->m_TripleClickSelectsLine);
    EXPECT_EQ(settings->m_CursorColor.b, 1.0f);
    EXPECT_EQ(settings->m_CursorFlashSpeed, -1.0f);
    EXPECT_EQ(settings->m_SelectionColor.r, 0.5f);
    EXPECT_EQ(settings->m_SelectionColor.b, 1.0f);
}

TEST_F(GuiSkin, ABuildFillsEverySlotAndNamesItWhateverTheCaseOfTheLookup)
{
    GUISkin* skin = BuiltSkin();
    // Listed in slot order, so that getters[slot] belongs to SlotName(slot). This differs from the
    // order of enumeration, where window comes before textfield and textarea.
    ScriptStyle* (GUISkin::*getters[])() = {
        &GUISkin::get_box, &GUISkin::get_button, &GUISkin::get_toggle, &GUISkin::get_label,
        &GUISkin::get_textField, &GUISkin::get_textArea, &GUISkin::get_window, &GUISkin::get_horizontalSlider,
        &GUISkin::get_horizontalSliderThumb, &GUISkin::get_verticalSlider, &GUISkin::get_verticalSliderThumb,
        &GUISkin::get_horizontalScrollbar, &GUISkin::get_horizontalScrollbarThumb,
        &GUISkin::get_horizontalScrollbarLeftButton, &GUISkin::get_horizontalScrollbarRightButton,
        &GUISkin::get_verticalScrollbar, &GUISkin::get_verticalScrollbarThumb,
        &GUISkin::get_verticalScrollbarUpButton, &GUISkin::get_verticalScrollbarDownButton,
        &GUISkin::get_scrollView,
    };
    // Catches a slot added without its getter. Two getters swapped would pass here, but then the
    // name comparison in the loop fails.
    static_assert(std::size(getters) == GUISkin::kSlotCount);
    for (int32_t slot = 0; slot < GUISkin::kSlotCount; ++slot) {
        const std::string name = GUISkin::SlotName(slot);
        SCOPED_TRACE(name);
        ScriptStyle* style = (skin->*getters[slot])();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(Text(style->get_name()), name);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char may hold.
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(skin->LookUpStyle(Str(upper.c_str())), style);
        EXPECT_EQ(skin->StyleByNameOrError(Str(name.c_str())), style);
    }
    EXPECT_EQ(skin->LookUpStyle(Str("BUTTON")), skin->get_button());
    EXPECT_EQ(skin->LookUpStyle(Str("bUtToN")), skin->get_button());
    // A name must match in full: "butto" is a prefix of "button" and finds nothing. A null name is
    // answered with null and raises no exception.
    EXPECT_EQ(skin->LookUpStyle(Str("butto")), nullptr);
    EXPECT_EQ(skin->LookUpStyle(nullptr), nullptr);
}

TEST_F(GuiSkin, ACustomStyleShadowsTheSlotOfItsNameAndTheLaterOfTwoEqualNamesWins)
{
    GUISkin* skin = NewSkin();
    ScriptStyle* shadow = NamedStyle("Label");
    ScriptStyle* first = NamedStyle("speed");
    ScriptStyle* second = NamedStyle("SPEED");
    // The setter rebuilds the map itself, so no Refresh follows. The null entries are skipped.
    // "speed" and "SPEED" fold to the same key and the second is entered later, so a lookup of
    // "Speed" gives the second.
    skin->set_customStyles(StyleArray({nullptr, shadow, first, nullptr, second}));

    EXPECT_EQ(skin->LookUpStyle(Str("label")), shadow);
    ASSERT_NE(skin->get_label(), nullptr);
    // Shadowing concerns the lookup by name only. The slot keeps a style of its own, named "label"
    // in lower case, and the getter still returns that one.
    EXPECT_NE(skin->get_label(), shadow);
    EXPECT_EQ(Text(skin->get_label()->get_name()), "label");
    EXPECT_EQ(Text(shadow->get_name()), "Label");  // custom styles keep their names
    EXPECT_EQ(skin->LookUpStyle(Str("Speed")), second);
}

TEST_F(GuiSkin, ASlotSetterRenamesTheNewStyleAtOnceAndANullSlotGetsAFreshStyle)
{
    GUISkin* skin = BuiltSkin();
    ScriptStyle* old = skin->get_box();
    ScriptStyle* replacement = NamedStyle("panel");
    // The setter overwrites the name on the style object it is given, so the caller's "panel"
    // becomes "box". The map follows at once: "box" finds the replacement and "panel" no longer
    // finds anything.
    skin->set_box(replacement);
    EXPECT_EQ(skin->get_box(), replacement);
    EXPECT_EQ(Text(replacement->get_name()), "box");
    EXPECT_EQ(skin->LookUpStyle(Str("box")), replacement);
    EXPECT_EQ(skin->LookUpStyle(Str("panel")), nullptr);

    // Clearing a slot does not leave it null and does not bring back an earlier style. A new one
    // is made, which is why it is compared with both old and replacement.
    skin->set_box(nullptr);
    ASSERT_NE(skin->get_box(), nullptr);
    EXPECT_NE(skin->get_box(), replacement);
    EXPECT_NE(skin->get_box(), old);
    EXPECT_EQ(skin->LookUpStyle(Str("box")), skin->get_box());
}

TEST_F(GuiSkin, NullCustomStylesLogOneNoticePerRefreshAndTheSlotsStillBuild)
{
    GUISkin* skin = NewSkin();
    // Opened after the skin exists, so messages from its creation are not counted. The setter's
    // own refresh gives the first notice and the explicit Refresh below gives the second.
    LogCapture log;
    skin->set_customStyles(nullptr);
    EXPECT_EQ(CountOf(LogType::Log), 1u);
    EXPECT_EQ(skin->LookUpStyle(Str("window")), skin->get_window());
    ASSERT_NE(skin->get_window(), nullptr);
    skin->Refresh();
    EXPECT_EQ(CountOf(LogType::Log), 2u);
    EXPECT_EQ(CountOf(LogType::Error) + CountOf(LogType::Warning), 0u);
}

TEST_F(GuiSkin, WithoutALiveCurrentSkinTheLookupLogsOneErrorAndGivesTheRedErrorStyle)
{
    // The first round has no current skin at all. In the second, s_CurrentSkin was set to a skin
    // that is then destroyed, so the lookup has to treat a destroyed object like a missing one and
    // not merely test for a null pointer.
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed skin" : "no skin");
        if (destroyed) {
            GUISkin* skin = BuiltSkin();
            skin->BecomeCurrent();
            OrvaneEngine::Object::DestroyImmediate(skin);
        }
        LogCapture log;
        ScriptStyle* style = GUISkin::StyleFromCurrentSkin(Str("box"));
        EXPECT_EQ(style, GUISkin::get_errorStyle());
        EXPECT_EQ(CountOf(LogType::Error), 1u);
        EXPECT_NE(LastMessage().find("box"), std::string::npos);
    }
    // The skin is not kept, since the error style is static and is read without one. The checks
    // run after a build, so building a skin must leave the style red and stretching.
    BuiltSkin();
    EXPECT_EQ(NormalTextColor(GUISkin::get_errorStyle()), ColorRGBA(1, 0, 0, 1));
    EXPECT_TRUE(GUISkin::get_errorStyle()->get_stretchHeight());
}

TEST_F(GuiSkin, AMissingNameWarnsWithTheSkinAndTheEventTypeOrNoneWithoutAnEvent)
{
    // With a live skin an unknown name is a warning, unlike the error logged when there is no
    // skin. Both cases return the same error style, so callers get a style either way.
    GUISkin* skin = BuiltSkin();
    skin->set_name(Str("HUD skin"));
    skin->BecomeCurrent();
    {
        LogCapture log;
        EXPECT_EQ(GUISkin::StyleFromCurrentSkin(Str("lap counter")), GUISkin::get_errorStyle());
        EXPECT_EQ(CountOf(LogType::Warning), 1u);
        EXPECT_EQ(LogCapture::Entries().size(), 1u);
        const std::string message = LastMessage();
        EXPECT_NE(message.find("lap counter"), std::string::npos);
        EXPECT_NE(message.find("HUD skin"), std::string::npos);
        EXPECT_NE(message.find("none"), std::string::npos);
    }
    // From here on an event is current, so the message has to hold the number of its type where it
    // said "none" before.
    Event* event = NewScriptObject<Event>();
    event->Init();
    event->set_type(GUIInputEvent::kRepaint);
    Event::s_Current = event;
    LogCapture log;
    EXPECT_EQ(GUISkin::StyleFromCurrentSkin(Str("lap counter")), GUISkin::get_errorStyle());
    EXPECT_EQ(CountOf(LogType::Warning), 1u);
    EXPECT_NE(LastMessage().find(std::to_string(GUIInputEvent::kRepaint)), std::string::npos);
    EXPECT_EQ(GUISkin::StyleFromCurrentSkin(Str("Toggle")), skin->get_toggle());
}

TEST_F(GuiSkin, BecomingCurrentStoresTheSkinAndRunsTheCallbackOnce)
{
    // Being static, the counter can be used by the lambda without a capture. It is set to zero
    // again because it keeps its value when the test is repeated in one process.
    static int calls = 0;
    calls = 0;
    // Installed before the skin is created, so the count of one also shows that creating and
    // enabling a skin does not run the callback.
    GUISkin::s_SkinChanged = GUISkin::SkinChangedDelegate::New([] { ++calls; });
    GUISkin* skin = NewSkin();
    skin->BecomeCurrent();
    EXPECT_EQ(GUISkin::s_CurrentSkin, skin);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GUISkin::StyleFromCurrentSkin(Str("box")), skin->get_box());
}

TEST_F(GuiSkin, TheCurrentSkinsFontBecomesTheStylesDefault)
{
    auto* first = CreateSceneObject<::Font>(ClassIDs::Font);
    auto* second = CreateSceneObject<::Font>(ClassIDs::Font);
    auto wrapper = [](::Font* font) { return static_cast<OrvaneEngine::Font*>(ObjectToScriptWrapper(font)); };
    // A style with no font of its own, so GetStyleFont has to fall back to the default font. That
    // makes the default visible to the checks below.
    const ::GUIStyle fontless;
    GUISkin* current = NewSkin();
    GUISkin* other = NewSkin();
    current->set_font(wrapper(first));
    current->BecomeCurrent();
    EXPECT_EQ(GetStyleFont(fontless), first);
    // The skin is already current, so the font setter itself must pass the new font on;
    // BecomeCurrent is not called again.
    current->set_font(wrapper(second));
    EXPECT_EQ(GetStyleFont(fontless), second);
    other->set_font(wrapper(first));  // not current: the default stays
    EXPECT_EQ(GetStyleFont(fontless), second);
    EXPECT_EQ(other->get_font(), wrapper(first));
    // The default font is global and TearDown does not reset it, so it is cleared here to keep it
    // from reaching later tests.
    SetDefaultFont(nullptr);
}

TEST_F(GuiSkin, EnumerationBuildsTheCacheAndWalksTheStylesInEntryOrder)
{
    GUISkin* skin = NewSkin();
    // Replaces the array holding the single null, so the walk meets the slots and exactly one
    // custom style, kSlotCount + 1 in all, with the custom style last.
    skin->set_customStyles(StyleArray({NamedStyle("gear")}));
    GUISkin::StyleEnumerator* styles = skin->GetEnumerator();
    std::vector<std::string> names;
    while (styles->MoveNext())
        names.push_back(Text(static_cast<ScriptStyle*>(styles->get_Current())->get_name()));
    ASSERT_EQ(names.size(), size_t(GUISkin::kSlotCount + 1));
    const std::vector<std::string> head(names.begin(), names.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"box", "button", "toggle", "label", "window", "textfield", "textarea",
                                              "horizontalslider"}));
    EXPECT_EQ(names.back(), "gear");
    // Asking again past the end stays false. After Reset the enumerator stands before the first
    // entry, so one MoveNext is needed to reach the box style.
    EXPECT_FALSE(styles->MoveNext());
    styles->Reset();
    ASSERT_TRUE(styles->MoveNext());
    EXPECT_EQ(styles->get_Current(), skin->get_box());
}

TEST_F(GuiSkin, TheMapKeepsItsStylesAliveThroughACollection)
{
    GUISkin* skin = NewSkin();
    (*skin->get_customStyles())[0] = NamedStyle("gear");
    // Writing into the array does not touch the map, so the refresh is needed to enter "gear". For
    // the same reason the null written next leaves the map's entry in place.
    skin->Refresh();
    (*skin->get_customStyles())[0] = nullptr;  // only the map holds the style now
    ScriptRuntime::Get().Collect();
    ScriptStyle* gear = skin->LookUpStyle(Str("GEAR"));
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(Text(gear->get_name()), "gear");
}

TEST_F(GuiSkin, OnEnableRefreshesAndEveryCachedStyleRereadsItsReferences)
{
    GUISkin* skin = NewSkin();
    // Creating the skin already enabled it, so this is a second run on a built skin. The slots and
    // the map must still agree afterwards.
    skin->OnEnable();
    EXPECT_EQ(skin->LookUpStyle(Str("verticalscrollbarupbutton")), skin->get_verticalScrollbarUpButton());
    EXPECT_EQ(skin->get_box()->m_FontInternal, nullptr);
    EXPECT_NE(skin->get_box()->m_Normal, nullptr);  // the refresh read every state
}

TEST_F(GuiSkin, StylesWithoutARecordAreReplacedOrLeftOutWithAnError)
{
    GUISkin* skin = NewSkin();
    ScriptStyle* broken = NewScriptObject<ScriptStyle>();  // no record
    ScriptStyle* lap = NamedStyle("lap");
    {
        LogCapture log;
        skin->set_customStyles(StyleArray({broken, lap}));
        // Only the broken style is left out. "lap", which comes after it in the array, is still
        // entered and found.
        EXPECT_EQ(CountOf(LogType::Error), 1u);
        EXPECT_EQ(skin->LookUpStyle(Str("lap")), lap);
    }
    LogCapture log;
    // The custom array still holds the broken style, so the rebuild started by this setter meets
    // it twice, once in the slot and once in the array, and logs two errors. The slot then gets a
    // fresh style named "button".
    skin->set_button(broken);
    EXPECT_EQ(CountOf(LogType::Error), 2u);  // the slot, and the custom style again
    ASSERT_NE(skin->get_button(), broken);
    EXPECT_EQ(Text(skin->get_button()->get_name()), "button");
    EXPECT_EQ(skin->LookUpStyle(Str("button")), skin->get_button());
    EXPECT_EQ(NormalTextColor(GUISkin::get_errorStyle()), ColorRGBA(1, 0, 0, 1));
}

TEST_F(GuiSkin, TheStyleMapFoldsCaseAndTellsApartNamesOfTheSameHash)
{
    using OrvaneEngine::GUIStyleMap;
    // Made for one entry and given 40, so the map has to grow and keep what it already holds.
    GUIStyleMap* map = GUIStyleMap::New(1);
    std::vector<ScriptStyle*> styles;
    // More names than the map was made for, many alike at both ends.
    for (int i = 0; i < 40; ++i) {
        // Eight letters in runs of one to five give 40 different names. For i = 7 the run is 7 % 5
        // + 1 = 3 long and the letter is 'a' + 1, which makes "edge bbb edge".
        const std::string name = "edge " + std::string(size_t(i % 5 + 1), char('a' + i / 5)) + " edge";
        styles.push_back(NamedStyle(name.c_str()));
        map->Set(Str(name.c_str()), styles.back());
    }
    ASSERT_EQ(map->get_Count(), 40);
    for (int i = 0; i < 40; ++i) {
        std::string upper = "EDGE " + std::string(size_t(i % 5 + 1), char('A' + i / 5)) + " EDGE";
        EXPECT_EQ(map->Find(Str(upper.c_str())), styles[size_t(i)]) << upper;
    }
    struct Case {
        const char* stored;
        const char* asked;
        bool found;
    };
    // In ASCII, '@' and '`' differ only in bit 0x20, just as a capital and its small letter do, so
    // folding by that bit alone would wrongly join them. The last pair shares its first and last
    // four characters and differs in the middle, so it takes a comparison of the whole name to
    // tell them apart.
    const Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F", "GR\xC3\x9C\xC3\x9F", true},  // Latin-1 letters fold
        {"a@b", "a`b", false},                                    // bit 0x20 of no letter
        {"x\xC3\xB7y", "x\xC3\x97y", false},                      // the division and multiplication signs
        {"", "", true},
        {"abcdXabcd", "abcdYabcd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        GUIStyleMap* small = GUIStyleMap::New(4);
        ScriptStyle* style = NamedStyle("any");
        small->Set(Str(c.stored), style);
        EXPECT_EQ(small->Find(Str(c.asked)), c.found ? style : nullptr);
    }
    // Setting an equal name again replaces the style in place.
    ScriptStyle* replacement = NamedStyle("again");
    // This folds to "edge a edge", the name made for i = 0, so the count stays 40 and the new
    // style sits at position 0.
    map->Set(Str("Edge A Edge"), replacement);
    EXPECT_EQ(map->get_Count(), 40);
    EXPECT_EQ(map->StyleAt(0), replacement);
}

}  // namespace GUISkinTests
