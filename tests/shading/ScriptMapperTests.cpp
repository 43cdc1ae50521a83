/*
 * Checks name lookup through the ScriptMapper that the fixture puts in its manager slot: which of
 * several shaders of one name wins, how exactly a name must match, and what survives writing and
 * reading the table. Shaders enter the table through AddShader, which lists each under the name
 * its text declares. AddShader makes a new shader on every call, so the case of one shader under
 * two names is built by hand as a byte stream with the helpers below.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "tests/shading/ShaderAssetFixture.h"

namespace {

using ScriptMapperTest = ShaderAssetTest;

const char* const kDiffuse = R"(Shader "Diffuse" { SubShader { Pass { } } })";
// Passed to AddShader as hide flags; the fixture gives the same value to the shaders it makes in
// the built-in resources.
constexpr uint32_t kBuiltin = 15;

void AppendWord(LabeledArray<uint8_t>& bytes, int32_t value)
{
    uint8_t word[4];
    std::memcpy(word, &value, 4);
    bytes.insert(bytes.end(), word, word + 4);
}

// One stored entry: the reference (instance id, 0), the name, padding to 4.
void AppendEntry(LabeledArray<uint8_t>& bytes, InstanceID id, const std::string& name)
{
    AppendWord(bytes, id);
    AppendWord(bytes, 0);
    AppendWord(bytes, static_cast<int32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    // Pads by the size of the whole stream, which fits the entry only while the entry starts at a
    // multiple of 4. "First" has 5 bytes and gets three zeros, "Second" has 6 and gets two.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

}  // namespace

TEST_F(ScriptMapperTest, AProjectShaderBeatsABuiltinOneOfTheSameNameInEitherOrder)
{
    for (bool builtinFirst : {true, false}) {
        SCOPED_TRACE(builtinFirst);
        Shader* first = AddShader(kDiffuse, false, builtinFirst ? kBuiltin : 0);
        Shader* second = AddShader(kDiffuse, false, builtinFirst ? 0 : kBuiltin);
        EXPECT_EQ(mapper->FindShader("Diffuse"), builtinFirst ? second : first);
        DestroyObjectAndFree(first);
        DestroyObjectAndFree(second);
        // The fixture's destructor destroys whatever is still in this list, so the two freed
        // pointers have to leave it. The mapper is not told, and its entries stay behind for the
        // lookup below.
        made.clear();
        EXPECT_EQ(mapper->FindShader("Diffuse"), nullptr) << "entries that no longer load are skipped";
    }
    // Among project shaders the last listed wins; among built-in ones the first.
    Shader* builtinA = AddShader(kDiffuse, false, kBuiltin);
    Shader* builtinB = AddShader(kDiffuse, false, kBuiltin);
    // The listing follows the instance ids, not the order of the AddShader calls, so the expected
    // winner is worked out from the ids.
    const bool aListedFirst = builtinA->GetInstanceID() < builtinB->GetInstanceID();
    EXPECT_EQ(mapper->FindShader("Diffuse"), aListedFirst ? builtinA : builtinB);
}

TEST_F(ScriptMapperTest, NamesAreExactAndLegacyNamesFindTheirCurrentName)
{
    Shader* diffuse = AddShader(kDiffuse);
    Shader* terrain = AddShader(R"(Shader "Nature/Terrain/Diffuse" { SubShader { Pass { } } })");
    struct Case {
        const char* name;
        Shader* expected;
    };
    // The space in " Diffuse" belongs to a legacy name and is not trimmed away: "Diffuse " with a
    // space at the end finds nothing.
    for (const Case& c : {Case{"Diffuse", diffuse}, Case{" Diffuse", diffuse}, Case{"diffuse", nullptr},
                          Case{"Diffuse ", nullptr}, Case{"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", terrain},
                          Case{" Bumped", nullptr}, Case{"Unknown", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapper->FindShader(c.name), c.expected);
    }
    EXPECT_STREQ(GetUpgradedShaderName(" Glossy"), "Specular");
    EXPECT_STREQ(GetUpgradedShaderName(" Diffuse (fast)"), "Legacy Shaders/Diffuse Fast");
    // Null means there is no newer name to go to; a name that is already current is not mapped
    // again.
    EXPECT_EQ(GetUpgradedShaderName("Specular"), nullptr);
    EXPECT_EQ(GetUpgradedShaderName(nullptr), nullptr);
}

TEST_F(ScriptMapperTest, TheTableRoundTripsAndARepeatedShaderKeepsItsFirstName)
{
    Shader* diffuse = AddShader(kDiffuse);
    Shader* plain = AddShader(R"(Shader "Plain" { SubShader { Pass { } } })");
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*mapper, bytes, 0);

    auto* copy = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    made.push_back(copy);
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetShaders(), mapper->GetShaders());
    EXPECT_EQ(copy->FindShader("Plain"), plain);

    // The stream lists the same shader under two names.
    auto* empty = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    made.push_back(empty);
    LabeledArray<uint8_t> repeated{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Writing an empty table lets the real writer produce the fields that precede the entries, so
    // their layout need not be known here.
    WriteObjectToBytes(*empty, repeated, 0);
    repeated.resize(repeated.size() - 4);  // the manager's own fields, without the count
    AppendWord(repeated, 2);
    AppendEntry(repeated, diffuse->GetInstanceID(), "First");
    AppendEntry(repeated, diffuse->GetInstanceID(), "Second");
    // The target still holds both shaders from the first round trip, so entries left over from
    // before the read would show up below.
    ReadObjectFromBytes(*copy, repeated, 0);
    ASSERT_EQ(copy->GetShaders().size(), 1u);
    EXPECT_EQ(copy->GetShaders().begin()->second, "First");
    EXPECT_EQ(copy->FindShader("First"), diffuse);
    EXPECT_EQ(copy->FindShader("Second"), nullptr);
    EXPECT_EQ(copy->FindShader("Plain"), nullptr) << "the index is rebuilt from what was read";
}
