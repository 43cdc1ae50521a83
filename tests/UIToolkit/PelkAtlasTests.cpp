// orvane-test: game-scripts
// The atlas: pixel size limits, replacement chains (loops refused, walks
// bounded), record lookup through the name dictionary, name lists and
// random picks, old-format conversion, and bad data.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogRecorder.h"
#include "PelkTestScene.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

namespace PelkAtlasTests {

using Pelk::PelkAtlas;
using Pelk::PelkSpriteData;
namespace OE = OrvaneEngine;

ScriptString* S(const char* text) { return ScriptString::NewUtf8(text); }

// Turns the list into UTF-8 strings so that a comparison looks at text and order, not at
// ScriptString pointers. Only the first size entries are read, and the list itself must not be
// null.
std::vector<std::string> Strings(Pelk::BufferList<ScriptString*>* names)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < names->size; ++i)
        out.push_back(ScriptString::ToUtf8((*names)[i]));
    return out;
}

// Adds one for each recorded entry whose message holds the text, whatever its severity. The tests
// create their LogRecorder just before the calls whose messages they count.
size_t ErrorsContaining(const std::string& text)
{
    size_t errors = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        errors += entry.message.find(text) != std::string::npos;
    return errors;
}

class AtlasScene : public PelkTestScene::DeviceScene {
protected:
    // The names become records in the order given, so the first has index 0; several tests rely on
    // that to compare a result with an entry of the list.
    PelkAtlas* Atlas(const char* name, std::vector<const char*> records = {})
    {
        auto* atlas = Root(name)->AddComponent<PelkAtlas>();
        for (const char* record : records)
            AddRecord(atlas, record);
        return atlas;
    }
    // Appends straight to the atlas's list and does not touch nameIndex, so the first lookup
    // afterwards has to notice the new record by itself. The record is returned for a test to
    // spoil or fill in.
    static PelkSpriteData* AddRecord(PelkAtlas* atlas, const char* name)
    {
        PelkSpriteData* record = PelkSpriteData::New();
        record->name = S(name);
        atlas->sprites->Add(record);
        return record;
    }
    // A material over a shader with a main texture of that size.
    static OE::Material* ArtMaterial(int32_t width, int32_t height)
    {
        // The shader declares _MainTex, the property the texture below is meant for. The size
        // given here is what the UV conversion multiplies by.
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(R"(Shader "Art" { Properties { _MainTex ("t", 2D) = "white" {} } SubShader { Pass { } } })");
        OE::Material* material = Script<OE::Material>(Material::NewFromShader(shader, 0));
        material->set_mainTex(OE::Texture2D::New(width, height));
        return material;
    }
    // A miss becomes the text "none", so hits and misses fit the same string comparison; no record
    // in these tests may therefore bear that name.
    static std::string Found(PelkAtlas* atlas, const char* name)
    {
        PelkSpriteData* record = atlas->FindRecord(S(name));
        return record == nullptr ? "none" : ScriptString::ToUtf8(record->name);
    }

};

TEST_F(AtlasScene, NewAtlasAndRecordStartFromTheirDefaults)
{
    PelkAtlas* atlas = Atlas("Atlas");
    EXPECT_EQ(atlas->GetPixelSize(), 1.0f);
    // The state before the question about the shader has been answered; the premultiplied test
    // puts it back to have the question asked again.
    EXPECT_EQ(atlas->premultipliedState, -1);
    ASSERT_NE(atlas->sprites, nullptr);
    EXPECT_EQ(atlas->get_records()->get_Count(), 0);
    EXPECT_EQ(atlas->FindRecord(S("any")), nullptr);
    PelkSpriteData* record = PelkSpriteData::New();
    EXPECT_EQ(ScriptString::ToUtf8(record->name), PelkSpriteData::kDefaultName);
    EXPECT_FALSE(record->get_hasEdges());
    EXPECT_FALSE(record->get_hasTrim());
}

TEST_F(AtlasScene, RecordSettersTakeLeftBottomRightTop)
{
    PelkSpriteData* a = PelkSpriteData::New();
    a->name = S("a");
    a->SetArea(1, 2, 3, 4);
    a->SetTrim(5, 6, 7, 8);
    a->SetEdges(9, 10, 11, 12);
    EXPECT_EQ(a->trimLeft, 5);
    EXPECT_EQ(a->trimBottom, 6);
    EXPECT_EQ(a->trimRight, 7);
    EXPECT_EQ(a->trimTop, 8);
    EXPECT_EQ(a->edgeLeft, 9);
    EXPECT_EQ(a->edgeBottom, 10);
    EXPECT_EQ(a->edgeRight, 11);
    EXPECT_EQ(a->edgeTop, 12);
    EXPECT_TRUE(a->get_hasEdges());
    EXPECT_TRUE(a->get_hasTrim());
    PelkSpriteData* b = PelkSpriteData::New();
    b->Assign(a);
    EXPECT_EQ(ScriptString::ToUtf8(b->name), "a");
    // 1 + 2 + 3 + 4 = 10, and below 5 + 6 + 7 + 8 = 26 and 9 + 10 + 11 + 12 = 42: a field that was
    // not copied would leave its sum short.
    EXPECT_EQ(b->x + b->y + b->width + b->height, 10);
    EXPECT_EQ(b->trimLeft + b->trimBottom + b->trimRight + b->trimTop, 26);
    EXPECT_EQ(b->edgeLeft + b->edgeBottom + b->edgeRight + b->edgeTop, 42);
    PelkSpriteData* c = PelkSpriteData::New();
    c->AssignEdges(a);
    EXPECT_EQ(c->edgeTop, 12);
    EXPECT_EQ(c->width, 0) << "only the borders";
    // A null source changes nothing, so the border of 12 taken over from the first record is still
    // there afterwards.
    c->Assign(nullptr);
    c->AssignEdges(nullptr);
    EXPECT_EQ(c->edgeTop, 12);
}

// Finite sizes and infinity go to the nearer bound: 10 gives 4, -3 gives 0.25. NaN compares false
// with both bounds, so it has a result of its own, the default 1.
TEST_F(AtlasScene, PixelSizeIsKeptBetweenAQuarterAndFour)
{
    const struct {
        float given, stored;
    } cases[] = {{10.0f, 4.0f},
                 {0.1f, 0.25f},
                 {2.0f, 2.0f},
                 {-3.0f, 0.25f},
                 {std::numeric_limits<float>::infinity(), 4.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& c : cases)
    {
        // A new atlas for each case, so that none passes on the value an earlier one left behind.
        PelkAtlas* atlas = Atlas("Atlas");
        atlas->set_pixelSize(c.given);
        EXPECT_EQ(atlas->GetPixelSize(), c.stored) << c.given;
    }
}

TEST_F(AtlasScene, ReplacementsForwardAndNeverFormALoop)
{
    PelkAtlas* a = Atlas("A", {"only in A"});
    PelkAtlas* b = Atlas("B", {"only in B"});
    a->set_redirect(a);
    EXPECT_EQ(a->get_redirect(), nullptr) << "itself is none";

    // Given only so that the check below can see it dropped once the atlas forwards to another.
    a->material = NewMaterial("A's");
    a->set_redirect(b);
    EXPECT_EQ(a->get_redirect(), b);
    EXPECT_EQ(a->material, nullptr) << "a replaced atlas lets go of its own art";
    EXPECT_EQ(Found(a, "only in B"), "only in B");
    EXPECT_EQ(Found(a, "only in A"), "none");
    // The size is set through the forwarding atlas and read from its target, which shows that the
    // write travels down the chain too, not only the lookups.
    a->set_pixelSize(2.0f);
    EXPECT_EQ(b->GetPixelSize(), 2.0f) << "set on the chain's end";
    EXPECT_TRUE(a->RedirectsTo(b));
    EXPECT_FALSE(b->RedirectsTo(a));
    EXPECT_TRUE(PelkAtlas::AreLinked(b, a));
    EXPECT_FALSE(PelkAtlas::AreLinked(a, nullptr));

    // Here the link back is direct, A to B and now B to A. The newer wish wins: A's link is
    // dropped and B's is kept. A longer way back is refused instead, as the next test shows.
    b->set_redirect(a);
    EXPECT_EQ(b->get_redirect(), a) << "the new replacement's link back is cleared first";
    EXPECT_EQ(a->get_redirect(), nullptr);
}

TEST_F(AtlasScene, AReplacementWhoseChainLeadsBackIsRefusedWithOneError)
{
    PelkAtlas* a = Atlas("Chain A", {"a"});
    PelkAtlas* b = Atlas("Chain B", {"b"});
    PelkAtlas* c = Atlas("Chain C", {"c"});
    a->set_redirect(b);
    b->set_redirect(c);
    LogRecorder log;
    // A already forwards to B and B to C, so this link would close a ring of three. C stays
    // without a replacement and the two older links survive, which the lookup of "c" through A
    // proves.
    c->set_redirect(a);
    EXPECT_EQ(c->get_redirect(), nullptr);
    EXPECT_EQ(ErrorsContaining("\"Chain A\" leads back to \"Chain C\""), 1u);
    EXPECT_EQ(Found(a, "c"), "c");
}

TEST_F(AtlasScene, ALoopInStoredDataIsWalkedBoundedAndReportedOnce)
{
    PelkAtlas* a = Atlas("Loop A", {"a"});
    PelkAtlas* b = Atlas("Loop B", {"b"});
    PelkAtlas* c = Atlas("Loop C", {"c"});
    // As loaded from data, past the setter.
    a->redirect = b;
    b->redirect = c;
    c->redirect = a;
    LogRecorder log;
    // There is no end of the chain to ask, so the walk has to stop on its own; it settles on the
    // atlas it started from, whose record "a" is found.
    EXPECT_EQ(Found(a, "a"), "a") << "the atlas answers for itself";
    EXPECT_EQ(Found(a, "a"), "a");
    a->set_pixelSize(3.0f);
    a->RefreshUsers();
    EXPECT_TRUE(a->RedirectsTo(c));
    EXPECT_FALSE(a->RedirectsTo(Atlas("Elsewhere")));
    EXPECT_TRUE(PelkAtlas::AreLinked(b, a));
    // Setter and getter must stop their walks at the same atlas, or the 3 written above would not
    // be read back.
    EXPECT_EQ(a->GetPixelSize(), 3.0f);
    // Every call above that starts at A meets the ring again, yet the error naming A is logged a
    // single time.
    EXPECT_EQ(ErrorsContaining("\"Loop A\" loops"), 1u);
}

TEST_F(AtlasScene, RefreshingUsersMakesTheSpritesOfLinkedAtlasesFindTheirRecordsAgain)
{
    // All three atlases have a record of the same name, so the name cannot tell which atlas
    // answered; the checks compare record pointers instead.
    PelkAtlas* a = Atlas("A", {"panel"});
    PelkAtlas* b = Atlas("B", {"panel"});
    PelkAtlas* other = Atlas("Other", {"panel"});
    auto sprite = [&](PelkAtlas* atlas) {
        auto* s = Root("Sprite")->AddComponent<Pelk::PelkSprite>();
        s->SetAtlas(atlas);
        s->SetSpriteByName(S("panel"));
        // Besides checking the start, this makes the sprite look up its record before anything
        // changes, so the later checks show that a record already found is given up.
        EXPECT_EQ(s->GetSpriteData(), (*atlas->get_records())[0]);
        return s;
    };
    Pelk::PelkSprite* onA = sprite(a);
    Pelk::PelkSprite* onOther = sprite(other);
    a->set_redirect(b);
    EXPECT_EQ(onA->GetSpriteData(), (*b->sprites)[0]) << "A's sprite now draws from B";
    EXPECT_EQ(onA->GetAtlas(), a);

    // B's records replaced: a change of B's size reaches A's sprite.
    PelkAtlas::RecordList* fresh = NewScriptObject<PelkAtlas::RecordList>();
    PelkSpriteData* replacement = PelkSpriteData::New();
    replacement->name = S("panel");
    fresh->Add(replacement);
    // Remembered before the change, to show that the unlinked sprite still has this very record.
    PelkSpriteData* otherRecord = (*other->sprites)[0];
    b->set_records(fresh);
    b->set_pixelSize(2.0f);
    EXPECT_EQ(onA->GetSpriteData(), replacement);
    EXPECT_EQ(onOther->GetSpriteData(), otherRecord) << "an unlinked atlas's sprite keeps its record";
}

TEST_F(AtlasScene, LookupsFollowTheListWhateverHappenedToTheDictionary)
{
    PelkAtlas* atlas = Atlas("Atlas", {"a", "b", "c", "d"});
    // This lookup fills the dictionary: a is 0, b is 1, c is 2 and d is 3.
    EXPECT_EQ(Found(atlas, "d"), "d");
    EXPECT_EQ(Found(atlas, ""), "none");
    EXPECT_EQ(atlas->FindRecord(nullptr), nullptr);

    // The dictionary still has "d" at index 3 while the list, as long as the
    // dictionary, holds it at 0: the stale index is past the end.
    atlas->sprites->_size = 0;
    AddRecord(atlas, "d");
    AddRecord(atlas, "e");
    atlas->nameIndex->Clear();
    atlas->nameIndex->Set(S("a"), 0);
    atlas->nameIndex->Set(S("d"), 3);
    // Guards the premise: with two entries on either side, comparing counts cannot reveal that the
    // dictionary is stale. Index 3 in a list of two has to be caught by a range check.
    ASSERT_EQ(atlas->nameIndex->get_Count(), atlas->sprites->get_Count());
    EXPECT_EQ(atlas->FindRecord(S("d")), (*atlas->sprites)[0]) << "found after the rebuild";

    // Renamed in place: the dictionary's index names another record now.
    (*atlas->sprites)[0]->name = S("z");
    (*atlas->sprites)[1]->name = S("a");
    // Index 0 now holds "z" and index 1 holds "a". An index counts only if the record there still
    // bears the name asked for; otherwise the list decides.
    EXPECT_EQ(atlas->FindRecord(S("a")), (*atlas->sprites)[1]);
    EXPECT_EQ(Found(atlas, "z"), "z") << "a name new to the dictionary is searched for";

    // A later duplicate wins the dictionary.
    PelkAtlas* twice = Atlas("Twice", {"same", "same"});
    twice->RebuildNameIndex();
    // Both records are called "same", so only the pointer shows that index 1 replaced index 0 in
    // the dictionary.
    EXPECT_EQ(twice->FindRecord(S("same")), (*twice->sprites)[1]);
}

TEST_F(AtlasScene, ListNamesFiltersByExactNameElseByEveryWord)
{
    PelkAtlas* atlas = Atlas("Atlas", {"Button Red", "button", "Red Panel", "Panel Blue", "", "Gauge"});
    // An exact name, case ignored, is returned alone: "BUTTON" leaves out "Button Red". Otherwise
    // each word must occur somewhere in the name, in any order and even inside a word, as "gau"
    // and "ge" do in "Gauge". The doubled space adds no empty word, and the record with the empty
    // name is never listed.
    const struct {
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"Button Red", "button", "Red Panel", "Panel Blue", "Gauge"}},
        {"BUTTON", {"button"}},
        {"red", {"Button Red", "Red Panel"}},
        {"panel  RED", {"Red Panel"}},
        {"gau ge", {"Gauge"}},
        {"missing", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strings(atlas->ListNames(S(c.filter))), c.names) << c.filter;
    EXPECT_EQ(Strings(atlas->ListNames(nullptr)).size(), 5u);
}

TEST_F(AtlasScene, PickRandomNamePrefersTheExactNameAndPicksAmongPrefixed)
{
    PelkAtlas* atlas = Atlas("Atlas", {"flag1", "flag2", "flag3", "car"});
    EXPECT_EQ(ScriptString::ToUtf8(atlas->PickRandomName(S("car"))), "car");
    EXPECT_EQ(atlas->PickRandomName(S("boat")), nullptr);
    EXPECT_EQ(atlas->PickRandomName(nullptr), nullptr);
    // The pick is random, so the check holds for whichever flag comes up, and it is repeated to
    // see more than one draw. The rfind from position 0 can match only at the very start, making
    // it a prefix test.
    for (int i = 0; i < 20; ++i)
    {
        const std::string picked = ScriptString::ToUtf8(atlas->PickRandomName(S("flag")));
        EXPECT_EQ(picked.rfind("flag", 0), 0u) << picked;
    }
}

TEST_F(AtlasScene, SortByNameOrdersIgnoringCaseAndLookupsStillHold)
{
    PelkAtlas* atlas = Atlas("Atlas", {"b", "C", "a", "B"});
    // Fills the dictionary with the indices from before the sort, where "C" is 1. Afterwards "C"
    // is at 3, so the last lookup must not trust the old index.
    EXPECT_EQ(Found(atlas, "a"), "a");
    atlas->SortByName();
    // "b" and "B" are equal when case is ignored and keep the order they were added in.
    EXPECT_EQ(Strings(atlas->ListNames()), (std::vector<std::string>{"a", "b", "B", "C"}));
    EXPECT_EQ(atlas->FindRecord(S("C")), (*atlas->sprites)[3]);
}

TEST_F(AtlasScene, PremultipliedAnswerFollowsTheShaderName)
{
    const struct {
        const char* shader;
        bool premultiplied;
    } cases[] = {{"Pelk/Premultiplied Colored", true}, {"Pelk/Colored", false}};
    for (const auto& c : cases)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(("Shader \"" + std::string(c.shader) + "\" { SubShader { Pass { } } }").c_str());
        OE::Material* material = Script<OE::Material>(Material::NewFromShader(shader, 0));
        PelkAtlas* atlas = Atlas("Atlas");
        EXPECT_FALSE(atlas->get_usesPremultiply()) << "no material";
        // Back to the unanswered state, so that the answer given without a material is not kept
        // for the first one.
        atlas->premultipliedState = -1;
        atlas->set_atlasMaterial(material);
        EXPECT_EQ(atlas->get_usesPremultiply(), c.premultiplied) << c.shader << ": the first material";
        atlas->set_atlasMaterial(NewMaterial("plain"));
        EXPECT_FALSE(atlas->get_usesPremultiply()) << c.shader << ": asked afresh for the new one";
        EXPECT_EQ(atlas->get_texture(), nullptr);
    }
}

TEST_F(AtlasScene, OldRecordsConvertToPixelRecordsOnce)
{
    PelkAtlas* atlas = Atlas("Atlas");
    auto* old = PelkAtlas::LegacySprite::New();
    old->name = S("old");
    // In UV over a 100 x 50 texture: edges at 12.5 and 37.5 px across (to
    // even: 12 and 38), 10 and 30 px down; the inner edges at 17.5 and
    // 32.5 px across (18 and 32), 15 and 25 px down.
    old->outer = OE::Rect(0.125f, 0.4f, 0.25f, 0.4f);
    old->inner = OE::Rect(0.175f, 0.5f, 0.15f, 0.2f);
    // Paddings are fractions of the sprite's pixel size: 0.1 of the width 26 is 2.6, which rounds
    // to 3, and 0.125 of the height 20 is 2.5, which rounds to the even 2.
    old->paddingLeft = 0.1f;
    old->paddingBottom = 0.125f;
    atlas->legacySprites->Add(old);
    atlas->legacyCoordinates = PelkAtlas::LegacyUnits::InUV;
    // Without a material there is no texture size to scale by. The old record stays in its list,
    // so the conversion can still happen later.
    EXPECT_FALSE(atlas->ConvertLegacy()) << "no material";

    atlas->material = ArtMaterial(100, 50);
    ASSERT_NE(atlas->get_texture(), nullptr);
    // Nobody calls ConvertLegacy here: the lookup itself converts the old records and empties
    // their list.
    PelkSpriteData* record = atlas->FindRecord(S("old"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(atlas->legacySprites->get_Count(), 0);
    EXPECT_EQ(record->x, 12) << "12.5 to even";
    // UV runs upwards but pixel records count from the top: the upper edge is at 0.4 + 0.4 = 0.8,
    // and (1 - 0.8) * 50 = 10.
    EXPECT_EQ(record->y, 10);
    EXPECT_EQ(record->width, 26) << "38 - 12";
    EXPECT_EQ(record->height, 20);
    // Borders are differences of rounded edges: left 18 - 12, right 38 - 32, top 15 - 10, bottom
    // 30 - 25.
    EXPECT_EQ(record->edgeLeft, 6);
    EXPECT_EQ(record->edgeRight, 6);
    EXPECT_EQ(record->edgeTop, 5);
    EXPECT_EQ(record->edgeBottom, 5);
    EXPECT_EQ(record->trimLeft, 3) << "2.6";
    EXPECT_EQ(record->trimBottom, 2) << "2.5 to even";
    EXPECT_FALSE(atlas->ConvertLegacy()) << "once";

    PelkAtlas* pixels = Atlas("In pixels");
    auto* px = PelkAtlas::LegacySprite::New();
    // Pixel coordinates are rounded to even but not turned over: 4.5 and 3.5 both give 4. The
    // bottom border is outer 11.5, so 12, less inner 9.5, so 10, which leaves 2.
    px->outer = OE::Rect(4.5f, 3.5f, 10.0f, 8.0f);
    px->inner = OE::Rect(6.5f, 5.5f, 6.0f, 4.0f);
    pixels->legacySprites->Add(px);
    pixels->material = NewMaterial("no texture");
    ASSERT_EQ(pixels->get_records()->get_Count(), 1);
    PelkSpriteData* converted = (*pixels->sprites)[0];
    EXPECT_EQ(ScriptString::ToUtf8(converted->name), PelkAtlas::LegacySprite::kDefaultName);
    EXPECT_EQ(converted->x, 4);
    EXPECT_EQ(converted->y, 4);
    EXPECT_EQ(converted->edgeLeft, 2);
    EXPECT_EQ(converted->edgeBottom, 2);
}

// Records are stored with their atlas: a copy made through the engine's
// serialization has them, old-format ones included.
TEST_F(AtlasScene, ACopiedAtlasKeepsItsRecords)
{
    PelkAtlas* atlas = Atlas("Original", {"panel", "gauge"});
    (*atlas->sprites)[1]->SetEdges(1, 2, 3, 4);
    auto* old = PelkAtlas::LegacySprite::New();
    old->name = S("old");
    old->outer = OE::Rect(2, 3, 4, 5);
    atlas->legacySprites->Add(old);
    auto* copyObject = static_cast<OE::GameObject*>(OE::Object::Instantiate(atlas->get_gameObject()));
    roots.push_back(copyObject);
    auto* copy = copyObject->GetComponent<PelkAtlas>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, atlas);
    ASSERT_EQ(copy->sprites->get_Count(), 2);
    // The copy must own its records; a shared one would let a change to the copy alter the
    // original.
    EXPECT_NE((*copy->sprites)[1], (*atlas->sprites)[1]);
    EXPECT_EQ(Found(copy, "gauge"), "gauge");
    EXPECT_EQ((*copy->sprites)[1]->edgeTop, 4);
    ASSERT_EQ(copy->legacySprites->get_Count(), 1);
    EXPECT_EQ((*copy->legacySprites)[0]->outer.width, 4.0f);
}

TEST_F(AtlasScene, BadRecordsNeitherCrashNorLoseTheGoodOnes)
{
    PelkAtlas* atlas = Atlas("Atlas", {"good"});
    PelkSpriteData* bad = AddRecord(atlas, "bad");
    // Negative sizes and the limits of int32_t, where a careless sum or negation would overflow.
    // None of it may keep the record from being found by name.
    bad->SetArea(-5, -5, -100, std::numeric_limits<int32_t>::max());
    bad->SetEdges(-1, std::numeric_limits<int32_t>::min(), 7, 7);
    atlas->sprites->Add(nullptr);
    PelkSpriteData* unnamed = AddRecord(atlas, "");
    unnamed->name = nullptr;
    EXPECT_EQ(Found(atlas, "good"), "good");
    EXPECT_EQ(Found(atlas, "bad"), "bad");
    // A miss has to get past the null entry and the nameless record as well, where a hit on the
    // first record might stop earlier.
    EXPECT_EQ(Found(atlas, "none of them"), "none");
    EXPECT_EQ(Strings(atlas->ListNames()), (std::vector<std::string>{"good", "bad"}));
    atlas->SortByName();
    EXPECT_EQ(Found(atlas, "good"), "good");

    // Old records with non-finite or huge values convert to finite ints.
    PelkAtlas* old = Atlas("Old");
    auto* legacy = PelkAtlas::LegacySprite::New();
    // Casting NaN or an out-of-range float to int is undefined in C++, so these values must be
    // dealt with before the cast; NaN is expected to become 0.
    legacy->outer = OE::Rect(std::nanf(""), 1e30f, -1e30f, std::numeric_limits<float>::infinity());
    legacy->paddingLeft = std::nanf("");
    old->legacySprites->Add(legacy);
    old->material = NewMaterial("art");
    ASSERT_EQ(old->get_records()->get_Count(), 1);
    EXPECT_EQ((*old->sprites)[0]->x, 0);
    EXPECT_EQ((*old->sprites)[0]->trimLeft, 0);
}

TEST_F(AtlasScene, AMillionRecordsAreIndexedAndFound)
{
    PelkAtlas* atlas = Atlas("Big");
    constexpr int32_t kCount = 1000000;
    for (int32_t i = 0; i < kCount; ++i)
    {
        const std::string name = "s" + std::to_string(i);
        AddRecord(atlas, name.c_str());
    }
    EXPECT_EQ(Found(atlas, "s0"), "s0");
    EXPECT_EQ(Found(atlas, "s999999"), "s999999");
    // All names differ, so the dictionary has exactly one entry per record.
    EXPECT_EQ(atlas->nameIndex->get_Count(), kCount);
    EXPECT_EQ(Found(atlas, "s1000000"), "none");
    // Eleven names contain this text, "s99999" itself and "s999990" to "s999999"; the exact match
    // keeps the other ten out.
    EXPECT_EQ(atlas->ListNames(S("s99999"))->size, 1) << "the exact name alone";
}

}  // namespace PelkAtlasTests
