// orvane-test: game-scripts
// The localize component: a label's text as its key, refreshes at start,
// on later enables and on language changes; sprites and the normal sprite
// of the button tinting them; keys and widgets that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkLocalize.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UIInput.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkLocalizeTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::Localization;
using Pelk::PelkButton;
using Pelk::PelkLocalize;
using Pelk::PelkSprite;
using Pelk::UILabel;

// Drives PelkLocalize through scene frames and reads the outcome back from the label, input field,
// sprite or button it works on. LocalizeScene builds a root, a panel and a two-language table; the
// tests put widgets under top, add the component and call Frame, because it starts from the
// delayed calls run there. The keys used are missing from the table, so the expected text is the
// key itself. The chosen language outlives a scene, which is why TearDown clears it.
std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }

class LocalizeScene : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        top = Root("Interface");
        Add<Pelk::PelkRoot>(top);
        Add<Pelk::UIPanel>(top);
        // Two languages and a key no test asks for: the other keys read as
        // themselves, and a change of language is announced.
        const std::string table = "KEY,English,Deutsch\nunused,a,b\n";
        // LoadCSV takes a script array of bytes, so the text is copied over by its size, without a
        // terminating zero.
        auto* bytes = Array<uint8_t>::New(static_cast<int32_t>(table.size()));
        std::copy(table.begin(), table.end(), bytes->Elements());
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // table that failed to load; TearDown still runs.
        ASSERT_TRUE(Localization::LoadCSV(bytes, false));
    }
    void TearDown() override
    {
        DeviceScene::TearDown();
        SetManagerSlot(kScriptMapperSlot, nullptr);
        // Static state: the first test below leaves Deutsch selected, and the next test would
        // otherwise begin with it.
        Localization::languageName = nullptr;
    }
    // The player loop's frame: a component without Update starts from the
    // delayed calls.
    void Frame()
    {
        // The delayed calls come first, so a component started by them has already started when
        // the scene's own frame runs.
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        DeviceScene::Frame();
    }
    // The text is in place before a test can add PelkLocalize, which matters where the component
    // takes its key from it. Without a parent the label goes under top.
    UILabel* NewLabel(const char* text, OE::GameObject* parent = nullptr)
    {
        auto* label = Add<UILabel>(NewObject("Label", parent != nullptr ? parent : top));
        label->set_bitmapFont(PelkTestFont::MaterialFont(Root("Font")));
        label->set_text(Text(text));
        return label;
    }
    PelkSprite* NewSprite(const char* name, OE::GameObject* parent)
    {
        auto* sprite = Add<PelkSprite>(NewObject("Sprite", parent));
        sprite->SetAtlas(PelkTestFont::FontAtlas(Root("Atlas")));
        sprite->SetSpriteByName(Text(name));
        return sprite;
    }

    OE::GameObject* top = nullptr;
};

TEST_F(LocalizeScene, ALabelsSceneTextIsItsKeyForGood)
{
    UILabel* label = NewLabel("menu.start");
    // textKey stays empty here, so the start has to take the key from the label's text.
    auto* localize = Add<PelkLocalize>(label->get_gameObject());
    Frame();
    EXPECT_TRUE(localize->hasStarted);
    EXPECT_EQ(Utf8(localize->textKey), "menu.start");
    EXPECT_EQ(Utf8(label->get_text()), Utf8(Localization::Get(Text("menu.start"))));

    // Without this overwrite the label would already read "menu.start" and the check after the
    // language change would pass even if nothing had refreshed.
    label->set_text(Text("typed over"));
    Localization::set_language(Text("Deutsch"));
    EXPECT_EQ(Utf8(label->get_text()), "menu.start") << "the language change refreshes by the kept key";
    label->set_text(Text("typed over"));
    Localization::set_language(Text("Deutsch"));
    EXPECT_EQ(Utf8(label->get_text()), "typed over") << "the same language announces nothing";
}

TEST_F(LocalizeScene, AnInputFieldsTextLabelGetsThePlaceholderNotTheText)
{
    OE::GameObject* field = NewObject("Field", top);
    auto* input = Add<Pelk::UIInput>(field);
    UILabel* label = NewLabel("", field);
    // This link decides the case: the component sits on the label, yet the localized text must go
    // to the field that names the label as its text label.
    input->textLabel = label;
    input->set_value(Text("typed"));
    auto* localize = Add<PelkLocalize>(label->get_gameObject());
    // The label was made with an empty text, so the key has to be given before the frame in which
    // the component starts.
    localize->textKey = Text("form.name");
    Frame();
    EXPECT_EQ(Utf8(input->get_placeholderText()), "form.name");
    EXPECT_EQ(Utf8(input->get_value()), "typed");

    // A label under the field that is not its text label gets the text.
    UILabel* caption = NewLabel("form.caption", field);
    Add<PelkLocalize>(caption->get_gameObject());
    caption->set_text(Text("form.caption"));
    Frame();
    EXPECT_EQ(Utf8(caption->get_text()), "form.caption");
    EXPECT_EQ(Utf8(input->get_placeholderText()), "form.name");
}

TEST_F(LocalizeScene, OnlyEnablesAndLanguageChangesAfterStartRefresh)
{
    UILabel* label = NewLabel("menu.quit");
    auto* localize = Add<PelkLocalize>(label->get_gameObject());
    // A key unlike the label's own text makes a refresh visible: "menu.quit" means none has
    // happened, "menu.back" means one has.
    localize->textKey = Text("menu.back");
    // Neither an enable nor a direct language call may refresh before the start; both come ahead
    // of the first Frame.
    localize->set_enabled(false);
    localize->set_enabled(true);
    localize->OnLanguageChanged();
    EXPECT_EQ(Utf8(label->get_text()), "menu.quit") << "not started yet";
    Frame();
    EXPECT_EQ(Utf8(label->get_text()), "menu.back");
    label->set_text(Text("changed"));
    // No Frame follows this pair, so the refresh has to happen within the activation itself.
    label->get_gameObject()->SetActive(false);
    label->get_gameObject()->SetActive(true);
    EXPECT_EQ(Utf8(label->get_text()), "menu.back");
}

TEST_F(LocalizeScene, ASpriteTintedByAButtonChangesWithTheButtonsNormalSprite)
{
    OE::GameObject* buttonObject = NewObject("Button", top);
    auto* button = Add<PelkButton>(buttonObject);
    PelkSprite* sprite = NewSprite(PelkTestFont::kSmileSprite, buttonObject);
    button->tintTarget = sprite->get_gameObject();
    // The button reports the smile before the component starts, so the heart it reports afterwards
    // comes from the localization.
    EXPECT_EQ(Utf8(button->get_normalSprite()), PelkTestFont::kSmileSprite);
    auto* localize = Add<PelkLocalize>(sprite->get_gameObject());
    localize->textKey = Text(PelkTestFont::kHeartSprite);
    Frame();
    EXPECT_EQ(Utf8(sprite->GetSpriteName()), PelkTestFont::kHeartSprite);
    EXPECT_EQ(Utf8(button->get_normalSprite()), PelkTestFont::kHeartSprite);
    EXPECT_EQ(sprite->get_width(), 12) << "snapped to the record's size";
    EXPECT_EQ(sprite->get_height(), 12);

    // A button tinting another object keeps its normal sprite.
    auto* other = Add<PelkButton>(NewObject("Other", top));
    PelkSprite* plain = NewSprite(PelkTestFont::kSmileSprite, other->get_gameObject());
    // The sprite sits under this button but is not what the button tints; being a child must not
    // be enough to change the normal sprite.
    other->tintTarget = Root("Elsewhere");
    Add<PelkLocalize>(plain->get_gameObject())->textKey = Text(PelkTestFont::kHeartSprite);
    Frame();
    EXPECT_EQ(Utf8(plain->GetSpriteName()), PelkTestFont::kHeartSprite);
    EXPECT_EQ(other->get_normalSprite(), nullptr) << "its target has nothing to tint";
}

TEST_F(LocalizeScene, EmptyKeysTextsAndOtherWidgetsChangeNothing)
{
    UILabel* label = NewLabel("");
    auto* localize = Add<PelkLocalize>(label->get_gameObject());
    Frame();
    EXPECT_EQ(Utf8(label->get_text()), "");
    // These calls hand over a value directly, past the key lookup, so null and empty are tested
    // apart from the empty key above.
    localize->SetLocalizedValue(nullptr);
    localize->SetLocalizedValue(Text(""));
    EXPECT_EQ(Utf8(label->get_text()), "");

    // An object with neither label nor sprite: the start and the direct call must both get through
    // with nothing to write to, and the key stays as given.
    OE::GameObject* bare = NewObject("Bare", top);
    auto* none = Add<PelkLocalize>(bare);
    none->textKey = Text("menu.start");
    Frame();
    none->SetLocalizedValue(Text("anything"));
    EXPECT_EQ(Utf8(none->textKey), "menu.start");
}

}  // namespace PelkLocalizeTests
