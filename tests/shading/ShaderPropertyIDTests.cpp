// orvane-test: own-program (property ids are numbered from the start of the process)
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/shading/ShaderPropertyID.h"

// The exact numbers hold only if no user name was numbered before. CleanupNames does not rewind
// the numbering, so cleaning up between tests would not be enough; a test that expects 0 needs a
// fresh process.
TEST(ShaderPropertyID, UserNamesAreNumberedInOrderOfFirstUse)
{
    EXPECT_EQ(ShaderPropertyID::FromName("_MainTex"), 0);
    EXPECT_EQ(ShaderPropertyID::FromName("_Color"), 1);
    EXPECT_EQ(ShaderPropertyID::FromName("_MainTex"), 0);
    // Names keep their case.
    EXPECT_EQ(ShaderPropertyID::FromName("_maintex"), 2);
    EXPECT_STREQ(ShaderPropertyID::GetName(1), "_Color");
    EXPECT_STREQ(ShaderPropertyID::GetName(2), "_maintex");
}

TEST(ShaderPropertyID, BuiltinNamesCarryTheirKindAndIndex)
{
    struct Case {
        const char* name;
        uint32_t id;
        // What GetName returns for the id. It differs from the name looked up where two names
        // share one id, as only one of them is kept in the table.
        const char* tableName;
    };
    // The top two bits of an id give the kind and the low bits the index within it: 0x80000005 is
    // index 5 of the kind 0x80000000. User names have both bits clear.
    const Case cases[] = {
        {"orvane_LightColor3", 0x40000003u, "orvane_LightColor3"},
        {"glstate_light3_diffuse", 0x40000003u, "orvane_LightColor3"},
        {"glstate_light1_spotDirection", 0x40000011u, "orvane_SpotDirection1"},
        {"bump_TexelSize", 0x4000005Cu, "bump_TexelSize"},
        {"_glesFogParams", 0x40000075u, "_glesFogParams"},
        {"_World2Shadow", 0x80000005u, "_World2Shadow"},
        {"orvane_World2Shadow", 0x80000005u, "_World2Shadow"},
        {"_LightMatrix0", 0x8000000Eu, "_LightMatrix0"},
        {"bump", 0xC0000007u, "bump"},
        {"orvane_RandomRotation16", 0xC000000Du, "orvane_RandomRotation16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as unsigned, because an id with the top bit set is negative as an int32_t.
        EXPECT_EQ(static_cast<uint32_t>(ShaderPropertyID::FromName(c.name)), c.id);
        EXPECT_STREQ(ShaderPropertyID::GetName(static_cast<int32_t>(c.id)), c.tableName);
    }
    // Built-ins take no sequence number; per-draw matrices are user names.
    EXPECT_EQ(ShaderPropertyID::FromName("glstate_matrix_mvp"), 0);
    EXPECT_EQ(ShaderPropertyID::FromName("_Object2World"), 1);
}

TEST(ShaderPropertyID, UnknownIdsHaveNoName)
{
    EXPECT_STREQ(ShaderPropertyID::GetName(-1), "<noninit>");
    // Id 0 has no name until the first user name takes it, as the lookup below does.
    EXPECT_STREQ(ShaderPropertyID::GetName(0), "<noninit>");
    ShaderPropertyID::FromName("_MainTex");
    EXPECT_STREQ(ShaderPropertyID::GetName(0), "_MainTex");
    EXPECT_STREQ(ShaderPropertyID::GetName(7), "<noninit>");
}

TEST(ShaderPropertyID, NameHashFindsOnlyRegisteredNames)
{
    // The CRC-32 of "_Color" is 0x2DAF8B71; the hash keeps its low 28 bits.
    const uint32_t hash = ShaderPropertyNameHash("_Color");
    EXPECT_EQ(hash, 0x0DAF8B71u);
    // -1 stands for a hash that belongs to no registered name; computing the hash does not
    // register anything.
    EXPECT_EQ(ShaderPropertyID::FromNameHash(hash), -1);
    const int32_t id = ShaderPropertyID::FromName("_Color");
    EXPECT_EQ(ShaderPropertyID::FromNameHash(hash), id);
    // A built-in name has a fixed id, but its hash too is found only after the name has been
    // looked up once.
    EXPECT_EQ(ShaderPropertyID::FromNameHash(ShaderPropertyNameHash("bump")), -1);
    ShaderPropertyID::FromName("bump");
    EXPECT_EQ(static_cast<uint32_t>(ShaderPropertyID::FromNameHash(ShaderPropertyNameHash("bump"))), 0xC0000007u);
}

TEST(ShaderPropertyID, CleanupNeverReissuesAnOldNumber)
{
    EXPECT_EQ(ShaderPropertyID::FromName("_A"), 0);
    EXPECT_EQ(ShaderPropertyID::FromName("_B"), 1);
    ShaderPropertyID::CleanupNames();
    EXPECT_STREQ(ShaderPropertyID::GetName(0), "<noninit>");
    EXPECT_EQ(ShaderPropertyID::FromNameHash(ShaderPropertyNameHash("_A")), -1);
    // The cleanup drops names and hashes but keeps the counter. With 0 and 1 used up, the next two
    // names get 2 and 3, so an id held from before cannot come to mean another name.
    EXPECT_EQ(ShaderPropertyID::FromName("_B"), 2);
    EXPECT_EQ(ShaderPropertyID::FromName("_A"), 3);
    // Built-in ids come from a fixed table and not from the counter, so a cleanup does not change
    // them.
    EXPECT_EQ(static_cast<uint32_t>(ShaderPropertyID::FromName("_World2Shadow")), 0x80000005u);
}
