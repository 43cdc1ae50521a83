// orvane-test: game-scripts
// The UI font: replacement chains (self, two-font and longer loops refused,
// walks bounded), the three kinds and their sizes, atlas sprite resolution
// and trimming, material, texture and shader answers, symbols and related
// fonts.

#include <string>

#include <gtest/gtest.h>

#include "LogRecorder.h"
#include "PelkTestFont.h"
#include "PelkTestScene.h"
#include "Runtime/text/Font.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace UIFontTests {

using Pelk::UIFont;
namespace OE = OrvaneEngine;

ScriptString* S(const char* text) { return ScriptString::NewUtf8(text); }

// Counts recorded entries by their text alone and does not look at what kind of entry each one is.
// An entry counts once, however often the text occurs in it. The tests that call this open with a
// LogRecorder of their own.
size_t ErrorsContaining(const std::string& text)
{
    size_t errors = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        errors += entry.message.find(text) != std::string::npos;
    return errors;
}

// Font() gives a bare component on an object of its own, for tests that fill in its fields
// themselves; AtlasFont() gives one that PelkTestFont has already set up over an object named
// "Atlas".
class UIFontScene : public PelkTestScene::DeviceScene {
protected:
    UIFont* Font(const char* name) { return Root(name)->AddComponent<UIFont>(); }
    // An engine font whose first name is given.
    static OE::Font* EngineFont(const char* firstName)
    {
        // The engine font is made as a native object and then looked up as its script counterpart,
        // since the name list is filled on the native side. Reset() runs before the name goes in,
        // so the name is added to the defaults and not lost to them.
        auto* native = CreateSceneObject<::Font>(ClassIDs::Font);
        native->Reset();
        native->GetFontNames().emplace_back(firstName);
        return Script<OE::Font>(native);
    }
    // The object's name matters beyond the scene: a font whose sprite name is not in the atlas is
    // looked up again by the name of its object.
    UIFont* AtlasFont(const char* name = "Font")
    {
        return PelkTestFont::AtlasFont(Root(name), Root("Atlas"));
    }
};

TEST_F(UIFontScene, ANewFontStartsFromItsDefaults)
{
    UIFont* font = Font("Font");
    ASSERT_NE(font->glyphTable, nullptr);
    EXPECT_EQ(font->get_imageRect(), OE::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(font->dynamicFontSize, 16);
    EXPECT_EQ(font->get_defaultSize(), 16) << "the empty table's nominal size";
    EXPECT_FALSE(font->get_isUsable());
    EXPECT_FALSE(font->get_isDynamic());
    EXPECT_FALSE(font->get_hasSymbols());
    EXPECT_EQ(font->get_material(), nullptr);
    EXPECT_EQ(font->get_texture(), nullptr);
    EXPECT_EQ(font->get_imageWidth(), 0);
    // An empty table and no table differ: the empty one above answers a width of 0, while without
    // a table both sides answer 1.
    font->set_glyphTable(nullptr);
    EXPECT_EQ(font->get_imageWidth(), 1);
    EXPECT_EQ(font->get_imageHeight(), 1);
    EXPECT_EQ(font->get_spriteName(), nullptr);
}

TEST_F(UIFontScene, AReplacementOfItselfIsNone)
{
    UIFont* a = Font("A");
    a->set_replacement(a);
    EXPECT_EQ(a->get_replacement(), nullptr);
}

TEST_F(UIFontScene, ATwoFontLoopIsBrokenByClearingTheOtherLinkFirst)
{
    UIFont* a = Font("A");
    UIFont* b = Font("B");
    b->set_replacement(a);
    // At this point b leads to a, so the new link would close a loop of two. The later assignment
    // wins: b loses its link and a keeps the new one. Longer loops are refused instead.
    a->set_replacement(b);
    EXPECT_EQ(a->get_replacement(), b);
    EXPECT_EQ(b->get_replacement(), nullptr);
}

TEST_F(UIFontScene, AReplacementDropsTheOwnMaterialTableAndDynamicFont)
{
    UIFont* a = Font("A");
    UIFont* b = AtlasFont("B");
    // Both fields are written directly. Through the setters in this order the material would be
    // gone again, because giving a font a new dynamic font drops its material.
    a->material = NewMaterial("own");
    a->dynamicFont = EngineFont("Own Sans");
    a->set_replacement(b);
    EXPECT_EQ(a->material, nullptr);
    EXPECT_EQ(a->glyphTable, nullptr);
    EXPECT_EQ(a->dynamicFont, nullptr);
    EXPECT_EQ(a->get_glyphTable(), b->glyphTable) << "answered along the chain";
    EXPECT_EQ(a->get_material(), b->get_material());
    EXPECT_EQ(a->get_defaultSize(), PelkTestFont::kNominalSize);
    EXPECT_TRUE(a->References(b));
    // References() follows the chain in one direction, from a to b, so the reverse is false.
    // AreRelated() has to hold whichever font is named first.
    EXPECT_FALSE(b->References(a));
    EXPECT_FALSE(a->References(nullptr));
    EXPECT_TRUE(UIFont::AreRelated(a, b));
    EXPECT_TRUE(UIFont::AreRelated(b, a));
    EXPECT_FALSE(UIFont::AreRelated(a, nullptr));
}

TEST_F(UIFontScene, AReplacementWhoseChainLeadsBackIsRefusedWithAnError)
{
    LogRecorder log;
    UIFont* a = Font("A");
    UIFont* b = Font("B");
    UIFont* c = Font("C");
    a->set_replacement(b);
    b->set_replacement(c);
    // The chain a, b, c already ends at c, and this link would lead it back to a. The setter
    // leaves c without a replacement and keeps the other two links, which is why the chain of a
    // still ends at c.
    c->set_replacement(a);
    EXPECT_EQ(c->get_replacement(), nullptr);
    EXPECT_EQ(ErrorsContaining("the replacement is refused"), 1u);
    EXPECT_EQ(a->ChainEnd(), c);
}

TEST_F(UIFontScene, ALoopInStoredDataIsWalkedBoundedAndReportedOnce)
{
    LogRecorder log;
    UIFont* a = Font("A");
    UIFont* b = Font("B");
    UIFont* c = Font("C");
    // Written to the fields because set_replacement() would refuse the last link. This stands for
    // a loop that arrives with loaded data, past the setter's check.
    a->replacement = b;
    b->replacement = c;
    c->replacement = a;
    EXPECT_EQ(a->ChainEnd(), a);
    a->get_defaultSize();
    a->MarkAsChanged();
    // The new font is not part of the loop, so the search can end only by the bound on the walk.
    // By contrast c is found two steps from a, before the bound matters.
    EXPECT_FALSE(a->References(Font("D")));
    EXPECT_TRUE(a->References(c));
    // The count is taken after the first round of calls because more than one font of the loop may
    // have reported by then. What matters is that the second round adds nothing to it.
    const size_t reported = ErrorsContaining("loops or is too long");
    EXPECT_GE(reported, 1u);
    a->ChainEnd();
    a->MarkAsChanged();
    EXPECT_EQ(ErrorsContaining("loops or is too long"), reported) << "each font reports once";
}

TEST_F(UIFontScene, ADynamicWrapperAnswersItsSizeAndStyle)
{
    UIFont* font = Font("Dynamic");
    font->set_dynamicFont(EngineFont("Race Sans"));
    font->set_defaultSize(24);
    // The engine font is enough for both answers; the wrapper has been given neither an atlas nor
    // a material of its own.
    EXPECT_TRUE(font->get_isDynamic());
    EXPECT_TRUE(font->get_isUsable());
    EXPECT_EQ(font->get_defaultSize(), 24);
    EXPECT_EQ(font->get_legacySizeAlias(), 24);
    font->set_dynamicFontStyle(OE::FontStyle::Bold);
    EXPECT_EQ(font->get_dynamicFontStyle(), OE::FontStyle::Bold);
}

TEST_F(UIFontScene, ADynamicFontLendsItsTextureToTheOwnMaterial)
{
    // Built by hand instead of with EngineFont(), because this test needs the native font to carry
    // a material that has a texture.
    auto* nativeFont = CreateSceneObject<::Font>(ClassIDs::Font);
    nativeFont->Reset();
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(R"(Shader "Glyphs" { Properties { _MainTex ("t", 2D) = "white" {} } SubShader { Pass { } } })");
    ::Material* nativeMaterial = ::Material::NewFromShader(shader, 0);
    nativeFont->SetMaterial(nativeMaterial);
    OE::Material* glyphs = Script<OE::Material>(nativeMaterial);
    glyphs->set_mainTex(OE::Texture2D::New(32, 32));
    OE::Font* engineFont = Script<OE::Font>(nativeFont);
    UIFont* wrapper = Font("Dynamic");
    wrapper->set_dynamicFont(engineFont);
    EXPECT_EQ(wrapper->get_material(), glyphs) << "the dynamic font's own";
    EXPECT_EQ(wrapper->get_dynamicFontTexture(), glyphs->get_mainTex());

    // This material starts with an 8 × 8 texture of its own, so the comparison with the 32 × 32
    // glyph texture below can hold only if the wrapper has put that texture in its place.
    OE::Material* own = NewTexturedMaterial(8, 8);
    wrapper->set_material(own);
    EXPECT_EQ(wrapper->get_material(), own);
    EXPECT_EQ(own->get_mainTex(), glyphs->get_mainTex()) << "the glyph texture is drawn through the own material";

    wrapper->set_dynamicFont(EngineFont("Other Sans"));
    // The field is read and not the getter, since the getter may answer with the dynamic font's
    // material when the wrapper has none.
    EXPECT_EQ(wrapper->material, nullptr) << "a new dynamic font drops the material first";
}

TEST_F(UIFontScene, TwoDynamicFontsOfOneFirstNameAreRelated)
{
    UIFont* a = Font("A");
    UIFont* b = Font("B");
    UIFont* c = Font("C");
    // Every EngineFont() call makes a separate engine font, so a and b have no object in common
    // and are related through the equal first name alone.
    a->set_dynamicFont(EngineFont("Race Sans"));
    b->set_dynamicFont(EngineFont("Race Sans"));
    c->set_dynamicFont(EngineFont("Other Sans"));
    EXPECT_TRUE(UIFont::AreRelated(a, b));
    EXPECT_FALSE(UIFont::AreRelated(a, c));
    EXPECT_TRUE(UIFont::AreRelated(a, a));
}

TEST_F(UIFontScene, AnAtlasFontResolvesItsSpriteAndImageRectangle)
{
    UIFont* font = AtlasFont();
    ASSERT_NE(font->get_sprite(), nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(font->get_sprite()->name), PelkTestFont::kFontSprite);
    const OE::Rect uv = font->get_imageRect();
    EXPECT_NEAR(uv.x, 0.0f, 1e-6f);
    // Sprites are measured in pixels from the top of the texture, the rectangle in fractions from
    // the bottom. A sprite 160 high at the top of a 192 high texture therefore starts at 1 -
    // 160/192, about 0.167, and is 160/192, about 0.833, high; the two add up to 1.
    EXPECT_NEAR(uv.y, 1.0f - 160.0f / 192.0f, 1e-6f);
    EXPECT_NEAR(uv.width, 120.0f / 128.0f, 1e-6f);
    EXPECT_NEAR(uv.height, 160.0f / 192.0f, 1e-6f);
    EXPECT_EQ(font->get_material(), font->get_atlas()->get_atlasMaterial());
    EXPECT_EQ(font->get_texture(), font->get_atlas()->get_texture());
    EXPECT_TRUE(font->get_isUsable());
    EXPECT_EQ(font->get_defaultSize(), PelkTestFont::kNominalSize);
    font->set_imageRect(OE::Rect(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_NEAR(font->get_imageRect().width, 120.0f / 128.0f, 1e-6f) << "the sprite decides";
}

TEST_F(UIFontScene, AWrongSpriteNameFallsBackToTheObjectName)
{
    // The object carries the sprite's name, so once "wrong" has missed, the second lookup by
    // object name succeeds.
    UIFont* found = AtlasFont(PelkTestFont::kFontSprite);
    found->set_spriteName(S("wrong"));
    ASSERT_NE(found->get_sprite(), nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(found->get_sprite()->name), PelkTestFont::kFontSprite);

    // Here neither the sprite name nor the object's name is in the atlas. With no sprite to
    // measure, the image rectangle goes back to the whole texture.
    UIFont* lost = AtlasFont("Unlisted");
    lost->set_spriteName(S("wrong"));
    EXPECT_EQ(lost->get_sprite(), nullptr);
    EXPECT_EQ(lost->get_spriteName(), nullptr) << "cleared so later lookups stop retrying";
    EXPECT_EQ(lost->get_imageRect(), OE::Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(UIFontScene, ImageRectWithoutAtlasIsTheWholeTexture)
{
    UIFont* font = PelkTestFont::MaterialFont(Root("Own"));
    font->set_imageRect(OE::Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(font->imageRect, OE::Rect(0.25f, 0.25f, 0.5f, 0.5f)) << "stored";
    EXPECT_EQ(font->get_imageRect(), OE::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_NE(font->get_texture(), nullptr);
    EXPECT_EQ(font->get_imageWidth(), PelkTestFont::kTextureWidth);
}

TEST_F(UIFontScene, ATrimmedAtlasSpriteClipsTheGlyphsToItsOwnRectangle)
{
    UIFont* font = AtlasFont();
    Pelk::PelkSpriteData* record = font->get_atlas()->FindRecord(S(PelkTestFont::kFontSprite));
    // The area covers 10 to 110 on both axes. With 5 pixels trimmed from every side the untrimmed
    // sprite runs from 5 to 115, hence the image rectangle that starts at 5/128 and is 110/128
    // wide.
    record->SetArea(10, 10, 100, 100);
    record->SetTrim(5, 5, 5, 5);
    Pelk::BitmapGlyph* glyph = font->get_glyphTable()->LookupGlyph('!');
    glyph->x = glyph->y = 0;
    glyph->width = glyph->height = 12;
    glyph->offsetX = glyph->offsetY = 0;
    // The sprite record and the glyph were changed directly, without the font knowing. This call
    // makes it drop what it had worked out from them.
    font->MarkAsChanged();
    ASSERT_NE(font->get_sprite(), nullptr);
    EXPECT_NEAR(font->get_imageRect().x, 5.0f / 128.0f, 1e-6f);
    EXPECT_NEAR(font->get_imageRect().width, 110.0f / 128.0f, 1e-6f);
    // Glyphs are placed within the untrimmed sprite, whose kept part runs from 5 to 105. A glyph
    // from 0 to 12 is cut to 5 to 12: x becomes 5, the width 7, and the offset grows by the 5
    // pixels lost. The table's own glyph is rewritten, as the pointer taken earlier shows.
    EXPECT_EQ(glyph->x, 5);
    EXPECT_EQ(glyph->y, 5);
    EXPECT_EQ(glyph->width, 7);
    EXPECT_EQ(glyph->offsetX, 5);
    // The far end is cut as well: no glyph may reach past 5 + 100 = 105.
    Pelk::BitmapGlyph* far = font->get_glyphTable()->LookupGlyph('~');
    EXPECT_EQ(far->x + far->width <= 105, true);
}

TEST_F(UIFontScene, ShaderMarkersDecidePremultipliedAndPacked)
{
    const struct {
        const char* shader;
        bool premultiplied, packed;
    } cases[] = {
        {"Pelk/Textured Colored", false, false},
        {"Pelk/Premultiplied Colored", true, false},
        {"Pelk/Packed Font", false, true},
    };
    for (const auto& c : cases)
    {
        UIFont* font = PelkTestFont::MaterialFont(Root("Own"), c.shader);
        EXPECT_EQ(font->get_premultipliedAlphaShader(), c.premultiplied) << c.shader;
        EXPECT_EQ(font->get_legacyPremultipliedAlias(), c.premultiplied) << c.shader;
        EXPECT_EQ(font->get_usesPackedShader(), c.packed) << c.shader;
    }
    UIFont* font = PelkTestFont::MaterialFont(Root("Own"));
    // This read has to come before the material changes: it gives the font a false answer to
    // remember, which the next check would still see if set_material() kept it.
    EXPECT_FALSE(font->get_premultipliedAlphaShader());
    font->set_material(PelkTestFont::FontMaterial(nullptr, "Pelk/Premultiplied Colored"));
    EXPECT_TRUE(font->get_premultipliedAlphaShader()) << "the cache is reset with the material";
    EXPECT_FALSE(AtlasFont()->get_usesPackedShader());
}

TEST_F(UIFontScene, SymbolsMatchInListOrderAndOnlyWhenTheyValidate)
{
    UIFont* font = AtlasFont();
    EXPECT_TRUE(font->get_hasSymbols());
    // The test font already lists ":)", so the longer sequence comes after it. At index 1 of
    // "a:))" both fit, and the list order decides, not the length.
    font->AddSymbol(S(":))"), S(PelkTestFont::kHeartSprite));
    ScriptString* text = S("a:))");
    Pelk::BitmapSymbol* first = font->SymbolAt(text, 1, text->Length());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(first->sequence), ":)") << "the first of the list wins";
    EXPECT_EQ(font->SymbolAt(text, 0, text->Length()), nullptr);
    EXPECT_EQ(font->SymbolAt(text, 3, text->Length()), nullptr);
    // The last argument is a length counted from the start of the text, not from the index. With
    // 2, a single character is left after index 1, too few for ":)".
    EXPECT_EQ(font->SymbolAt(text, 1, 2), nullptr) << "too long for the length given";
    EXPECT_EQ(font->SymbolAt(text, 3, 100), nullptr) << "never past the text";
    EXPECT_EQ(font->SymbolAt(nullptr, 0, 4), nullptr);
    EXPECT_EQ(font->SymbolAt(text, -1, 4), nullptr);

    font->RemoveSymbol(S(":)"));
    Pelk::BitmapSymbol* longer = font->SymbolAt(text, 1, text->Length());
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(longer->sequence), ":))");
    // The symbol is listed and its sequence equals the text, so the missing sprite is the one
    // reason for it not to match.
    font->AddSymbol(S("x"), S("absent"));
    EXPECT_EQ(font->SymbolAt(S("x"), 0, 1), nullptr) << "an unresolved sprite never matches";
}

TEST_F(UIFontScene, RenamedSymbolsAndSpriteUse)
{
    UIFont* font = AtlasFont();
    font->RenameSymbol(S(PelkTestFont::kHeartSequence), S("<33"));
    EXPECT_EQ(font->FindSymbol(S(PelkTestFont::kHeartSequence), false), nullptr);
    ScriptString* text = S("<33");
    EXPECT_NE(font->SymbolAt(text, 0, 3), nullptr);
    EXPECT_EQ(font->SymbolAt(text, 0, 2), nullptr) << "measured by the new sequence";
    // A sprite counts as used when it is the font's own image or belongs to one of its symbols.
    // Null and empty names are answered with false.
    EXPECT_TRUE(font->UsesSprite(S(PelkTestFont::kFontSprite)));
    EXPECT_TRUE(font->UsesSprite(S(PelkTestFont::kSmileSprite)));
    EXPECT_FALSE(font->UsesSprite(S("absent")));
    EXPECT_FALSE(font->UsesSprite(S("")));
    EXPECT_FALSE(font->UsesSprite(nullptr));
    const int32_t count = font->get_symbols()->get_Count();
    EXPECT_EQ(font->FindSymbol(S("new"), true), font->FindSymbol(S("new"), false));
    EXPECT_EQ(font->get_symbols()->get_Count(), count + 1);
}

TEST_F(UIFontScene, ASymbolOfAnAtlasThatLosesItsTextureStopsMatchingAfterAChange)
{
    UIFont* font = AtlasFont();
    ScriptString* text = S(":)");
    ASSERT_NE(font->SymbolAt(text, 0, 2), nullptr);
    font->get_atlas()->get_atlasMaterial()->set_mainTex(nullptr);
    // The symbol has matched before, so its sprite is already resolved. The change makes the font
    // check it again, and without a texture the check fails.
    font->MarkAsChanged();
    EXPECT_EQ(font->SymbolAt(text, 0, 2), nullptr);
}

}  // namespace UIFontTests

namespace UIFontTests {

class UIFontLabels : public UIFontScene {
protected:
    void TearDown() override
    {
        UIFontScene::TearDown();
        // Emptied after the scene is torn down, so that the next test does not find this one's
        // mapper in the slot.
        SetManagerSlot(kScriptMapperSlot, nullptr);
    }
    Pelk::UILabel* Label(UIFont* font)
    {
        auto* label = Root("Label")->AddComponent<Pelk::UILabel>();
        label->set_bitmapFont(font);
        label->set_text(S("AB"));
        // Asking for the rectangle makes the label lay itself out, which clears needsLayout.
        // Without this the flag would still be set from the new text and would prove nothing after
        // a change.
        label->GetDrawingRect();
        return label;
    }
};

TEST_F(UIFontLabels, AChangeRebuildsEveryEnabledLabelOfARelatedFont)
{
    UIFont* font = PelkTestFont::MaterialFont(Root("Font"));
    UIFont* other = PelkTestFont::MaterialFont(Root("Other"));
    UIFont* forwarding = Font("Forwarding");
    // This font has no glyphs to offer itself; its label is reached because the chain leads to the
    // changed font.
    forwarding->set_replacement(font);
    Pelk::UILabel* direct = Label(font);
    Pelk::UILabel* throughReplacement = Label(forwarding);
    Pelk::UILabel* unrelated = Label(other);
    Pelk::UILabel* disabled = Label(font);
    disabled->set_enabled(false);
    Pelk::UILabel* inactive = Label(font);
    ASSERT_FALSE(direct->needsLayout);
    ASSERT_FALSE(throughReplacement->needsLayout);
    // Switched off after its layout is done, so the flag staying false later means the change
    // passed the label by.
    inactive->get_gameObject()->SetActive(false);

    font->MarkAsChanged();
    EXPECT_TRUE(direct->needsLayout);
    EXPECT_TRUE(throughReplacement->needsLayout);
    EXPECT_FALSE(unrelated->needsLayout);
    EXPECT_FALSE(disabled->needsLayout);
    EXPECT_FALSE(inactive->needsLayout);
    EXPECT_EQ(direct->get_bitmapFont(), font) << "given back";
    // A rebuilt label must come out with the font it was given, here the forwarding one and not
    // the font at the end of its chain.
    EXPECT_EQ(throughReplacement->get_bitmapFont(), forwarding);
}

// A change of an atlas's art reaches the bitmap fonts drawn from it, and
// through them their labels; a font of its own material is left alone.
TEST_F(UIFontLabels, AnAtlasChangeReachesItsFontsAndTheirLabels)
{
    UIFont* font = AtlasFont();
    Pelk::PelkAtlas* atlas = font->get_atlas();
    ASSERT_NE(atlas, nullptr);
    Pelk::UILabel* overAtlas = Label(font);
    Pelk::UILabel* overMaterial = Label(PelkTestFont::MaterialFont(Root("Other")));
    ASSERT_FALSE(overAtlas->needsLayout);
    ASSERT_FALSE(overMaterial->needsLayout);

    // A new pixel size counts as a change of the art. It passes from the atlas to the font and
    // from there to the label; the label over a plain material serves as the counterexample.
    atlas->set_pixelSize(2.0f);
    EXPECT_TRUE(overAtlas->needsLayout);
    EXPECT_FALSE(overMaterial->needsLayout);
    EXPECT_EQ(font->get_atlas(), atlas) << "given back";
    EXPECT_EQ(overAtlas->get_bitmapFont(), font) << "given back";
    EXPECT_NE(font->get_sprite(), nullptr);
}

}  // namespace UIFontTests
