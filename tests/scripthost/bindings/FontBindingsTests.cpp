// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/text/Font.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

// The block that GetCharacterInfo fills through a raw pointer. The order and width of the fields
// must match what the binding writes.
struct ScriptCharacterInfo {
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    // A four-byte integer here, although the test sets the native field from a bool.
    int32_t flipped;
};

// Works for members of the script Font class. The cast is unchecked, so Signature has to be the
// binding's true one.
template <class Signature>
Signature* FontRow(const char* member)
{
    const std::string name = std::string("OrvaneEngine.Font::") + member;
    ScriptCallableFunction function = ResolveScriptCallable(name.c_str());
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

class FontBindings : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }

    // Reset brings the new font to its defaults. A test that adds character records calls OnAwake
    // itself once they are in place.
    Font* MakeFont()
    {
        auto* font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        return font;
    }
};

TEST_F(FontBindings, DynamicFontsHaveEveryRenderableCharacterAndNamelessOnesNoNames)
{
    Font* font = MakeFont();
    // This convert case is what makes the font a dynamic one, as get_dynamic confirms below.
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(13);
    ScriptObject* self = Script(font);
    auto* hasCharacter = FontRow<int32_t(ScriptObject*, uint16_t)>("HasCharacter");
    // No faces at all: the answer does not consult one.
    EXPECT_EQ(hasCharacter(self, ' '), 1);
    EXPECT_EQ(hasCharacter(self, 0x8A9E), 1);
    // One below the space, so it marks the lower edge of the renderable characters.
    EXPECT_EQ(hasCharacter(self, 31), 0);
    EXPECT_EQ(FontRow<int32_t(ScriptObject*)>("get_dynamic")(self), 1);
    EXPECT_EQ(FontRow<int32_t(ScriptObject*)>("get_fontSize")(self), 13);
    EXPECT_EQ(FontRow<ScriptObject*(ScriptObject*)>("get_material")(self), nullptr);

    auto* fontNames = FontRow<ScriptArray*(ScriptObject*)>("get_fontNames");
    // A font without names yields an empty array, not null, so scripts can read its length
    // directly.
    ScriptArray* none = fontNames(self);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptApi::ArrayLength(none), 0);
    font->GetFontNames() = {CoreString("A"), CoreString("B c")};
    ScriptArray* names = fontNames(self);
    ASSERT_EQ(ScriptApi::ArrayLength(names), 2);
    EXPECT_EQ(ScriptStringToUtf8(static_cast<ScriptString*>(ScriptApi::GetArrayElementObject(names, 1))), "B c");
}

TEST_F(FontBindings, CharacterInfoIsFilledForKnownCharactersOnly)
{
    Font* font = MakeFont();
    CharacterInfo record;
    record.index = 'A';
    // The negative heights must reach the script as they are, as the vert check below shows.
    record.uv = Rectf(0.5f, 0.25f, 0.125f, -0.25f);
    record.vert = Rectf(1, 2, 3, -4);
    record.width = 6.0f;
    record.flipped = true;
    font->GetCharacterRects().push_back(record);
    font->SetKerning(0.5f);
    // Called after the records and the kerning are set, so that the font wakes with them.
    font->OnAwake(2);
    ScriptObject* self = Script(font);
    auto* getInfo = FontRow<int32_t(ScriptObject*, uint16_t, ScriptCharacterInfo*, int32_t, int32_t)>(
        "GetCharacterInfo");

    ScriptCharacterInfo info{};
    // Markers: a lookup that fails must return 0 and leave the caller's block as it was.
    info.index = 77;
    info.width = 9.0f;
    EXPECT_EQ(getInfo(self, 'B', &info, 0, 0), 0);
    EXPECT_EQ(info.index, 77);
    EXPECT_EQ(info.width, 9.0f);

    ASSERT_EQ(getInfo(self, 'A', &info, 0, 0), 1);
    EXPECT_EQ(info.index, 'A');
    EXPECT_EQ(info.uv.x, 0.5f);
    EXPECT_EQ(info.vert.height, -4.0f);
    // The stored width is scaled by the kerning: 6.0 * 0.5 = 3.0.
    EXPECT_EQ(info.width, 3.0f);
    EXPECT_EQ(info.flipped, 1);
    EXPECT_EQ(info.size, 0);

    // A bitmap font ignores the request.
    FontRow<void(ScriptObject*, ScriptString*, int32_t, int32_t)>("RequestCharactersInTexture")(
        self, ScriptApi::NewStringUtf8("xyz"), 20, 1);
    // Still the single record for 'A'; none of the requested characters was added.
    EXPECT_EQ(font->GetCharacterRects().size(), 1u);
    DestroyObjectAndFree(font);
}

}  // namespace
