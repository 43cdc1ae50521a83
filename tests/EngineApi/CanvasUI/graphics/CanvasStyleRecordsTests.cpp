// orvane-test: engine-api
// Font settings, state colours, trigger names and pooled lists: defaults,
// repair after loading and former field names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptField.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/PooledLists.h"
#include "Scripts/EngineApi/CanvasUI/graphics/AnimationTriggerNames.h"
#include "Scripts/EngineApi/CanvasUI/graphics/FontSettings.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StateColors.h"
#include "Scripts/EngineApi/Color.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasStyleRecordsTests {

using namespace OrvaneEngine::CanvasUI;

using Ints = System::Collections::Generic::List<int32_t>;

class CanvasStyleRecords : public testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }
};

TEST_F(CanvasStyleRecords, DefaultsAreTheDocumentedOnes)
{
    const FontSettings font = FontSettings::Default();
    EXPECT_EQ(font.get_font(), nullptr);
    EXPECT_EQ(font.get_fontSize(), 14);
    EXPECT_EQ(font.get_minAutoSize(), 10);
    EXPECT_EQ(font.get_maxAutoSize(), 40);
    EXPECT_TRUE(font.get_richText());
    EXPECT_FALSE(font.get_autoSize());
    EXPECT_EQ(font.get_lineSpacingScale(), 1.0f);

    const StateColors colors = StateColors::Default();
    EXPECT_EQ(colors.get_normalColor().r, 1.0f);
    EXPECT_FLOAT_EQ(colors.get_highlightedColor().g, 245.0f / 255.0f);
    EXPECT_FLOAT_EQ(colors.get_pressedColor().b, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(colors.get_disabledColor().a, 0.5019608f);
    // The alpha is 128/255, about 0.50196, and must not be rounded to one half.
    EXPECT_NE(colors.get_disabledColor().a, 0.5f);
    EXPECT_EQ(colors.get_tintMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(colors.get_fadeDuration(), 0.1f);

    auto* triggers = NewScriptObject<AnimationTriggerNames>();
    // The trigger names belong to a script object, so their defaults are read only after its
    // default constructor has run. The two records above get theirs from Default().
    ScriptRuntime::Get().RunDefaultConstructor(triggers);
    EXPECT_EQ(ScriptString::ToUtf8(triggers->get_normalTrigger()), "Normal");
    EXPECT_EQ(ScriptString::ToUtf8(triggers->get_highlightedTrigger()), "Highlighted");
    EXPECT_EQ(ScriptString::ToUtf8(triggers->get_pressedTrigger()), "Pressed");
    EXPECT_EQ(ScriptString::ToUtf8(triggers->get_disabledTrigger()), "Disabled");
}

TEST_F(CanvasStyleRecords, LoadedFontSizesAreClampedToTheirRange)
{
    struct Case {
        int32_t loaded;
        int32_t kept;
    };
    // The kept range is 0 to 300: 500 comes down to 300, -3 goes up to 0, and 40 passes unchanged.
    for (const Case& c : {Case{500, 300}, Case{-3, 0}, Case{40, 40}})
    {
        FontSettings settings;
        // All three sizes get the same value, so the result does not depend on any relation
        // between the smallest and largest automatic size.
        settings.set_fontSize(c.loaded);
        settings.set_minAutoSize(c.loaded);
        settings.set_maxAutoSize(c.loaded);
        // Called by hand in place of a real load, since this is where the repair takes place.
        settings.OnAfterDeserialize();
        EXPECT_EQ(settings.get_fontSize(), c.kept) << c.loaded;
        EXPECT_EQ(settings.get_minAutoSize(), c.kept) << c.loaded;
        EXPECT_EQ(settings.get_maxAutoSize(), c.kept) << c.loaded;
    }
}

// The names data of earlier layouts used, each accepted by its field.
std::vector<std::string> FormerNamesOf(ScriptClass* klass, const char* fieldName)
{
    ScriptClass* formerlySerializedAs = ScriptClassOf<OrvaneEngine::Serialization::FormerlySerializedAsAttribute*>();
    std::vector<std::string> names;
    ScriptField* field = klass->FieldByName(fieldName);
    if (field == nullptr)
        return {"no field"};
    ScriptArray* attributes = ScriptRuntime::Get().NewAttributeArray(field->Attributes());
    for (uintptr_t i = 0; i < attributes->Length(); ++i)
    {
        // The array's data is a row of object pointers. A field can carry other attributes too, so
        // each one's class is compared before the cast.
        auto* attribute = reinterpret_cast<ScriptObject**>(attributes->Data())[i];
        if (attribute->GetClass() == formerlySerializedAs)
            names.push_back(ScriptString::ToUtf8(
                static_cast<OrvaneEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->get_oldName()));
    }
    return names;
}

TEST_F(CanvasStyleRecords, FieldsAcceptTheirFormerNames)
{
    using Names = std::vector<std::string>;
    ScriptClass* colors = ScriptClassOf<StateColors>();
    ScriptClass* triggers = ScriptClassOf<AnimationTriggerNames*>();
    ScriptClass* font = ScriptClassOf<FontSettings>();
    struct Case {
        ScriptClass* klass;
        const char* field;
        Names formerNames;
    };
    // An empty list means the field exists and has no former name. Where there are two, their
    // order counts as well, because whole vectors are compared.
    const Case cases[] = {
        {colors, "m_HighlightedColor", {"highlightedColor", "m_SelectedColor"}},
        {colors, "m_DisabledColor", {"disabledColor"}},
        {colors, "m_TintMultiplier", {}},
        {triggers, "m_HighlightedTrigger", {"highlightedTrigger", "m_SelectedTrigger"}},
        {font, "m_FontSize", {"fontSize"}},
        {font, "m_MinAutoSize", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormerNamesOf(c.klass, c.field), c.formerNames) << c.field;
}

TEST_F(CanvasStyleRecords, PooledListsComeBackEmptyAndAreReused)
{
    Ints* first = PooledLists<int32_t>::Take();
    // Gives the list content, so that finding it empty after the second Take proves it was cleared
    // on the way through the pool.
    first->Add(4);
    PooledLists<int32_t>::Return(first);
    // Read after the return: with a list waiting in the pool, the next Take must hand that one out
    // and leave the count of created lists alone.
    const int32_t created = PooledLists<int32_t>::CreatedCount();
    Ints* again = PooledLists<int32_t>::Take();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->get_Count(), 0);
    EXPECT_EQ(PooledLists<int32_t>::CreatedCount(), created);
    // The pool is shared by all users of this element type, so the list goes back even at the end
    // of the test.
    PooledLists<int32_t>::Return(again);
}

}  // namespace CanvasStyleRecordsTests

