#include "Runtime/animation/legacy/CurveKeyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ScriptAsset;

namespace CurveKeyTableTests {

CurveKey Key(const char* path, int32_t classID, const char* attribute, ScriptAsset* script = nullptr)
{
    return CurveKey{path, classID, attribute, script, 0};
}

// The hash worked through by hand for one-byte texts: P("a") = 0x61.
TEST(CurveKeyTable, HashIsPathXorFourXorAttributeAndNeverAMarker)
{
    EXPECT_EQ(CurveKeyHash("a", ""), 0x61u ^ 4u);
    EXPECT_EQ(CurveKeyHash("ab", "c"), ((0x61u << 4) + 0x62u) ^ 4u ^ 0x63u);
    // Bytes count as signed: 0xFF adds -1.
    EXPECT_EQ(CurveKeyHash("\xFF", ""), 0xFFFFFFFFu ^ 0xF0000000u ^ 0xF0u ^ 4u);
    // "\x04" and "" hash to 4 ^ 4 = 0, which becomes 2; so does "\x05" with "\x01".
    EXPECT_EQ(CurveKeyHash("\x04", ""), 2u);
    EXPECT_EQ(CurveKeyHash("\x05", ""), 2u);
    EXPECT_EQ(CurveKeyHash("", "\x04"), 2u);
}

TEST(CurveKeyTable, IndicesAreDenseInFirstInsertionOrder)
{
    auto* scriptA = reinterpret_cast<ScriptAsset*>(0x1000);
    auto* scriptB = reinterpret_cast<ScriptAsset*>(0x2000);
    CurveKeyTable table;
    table.Create();
    EXPECT_EQ(table.Add(Key("Arm", 4, "m_LocalRotation")), 0);
    EXPECT_EQ(table.Add(Key("Arm", 4, "m_LocalPosition")), 1);
    EXPECT_EQ(table.Add(Key("Arm", 4, "m_LocalRotation")), 0);
    // Same texts on another class, or with another script, are other keys.
    EXPECT_EQ(table.Add(Key("Arm", 23, "m_LocalRotation")), 2);
    EXPECT_EQ(table.Add(Key("", 114, "speed", scriptA)), 3);
    EXPECT_EQ(table.Add(Key("", 114, "speed", scriptB)), 4);
    EXPECT_EQ(table.Add(Key("", 114, "speed", scriptA)), 3);
    EXPECT_EQ(table.KeyCount(), 5);

    // Equal texts at other addresses are the same key; a cached hash is used.
    const std::string path = "Arm";
    CurveKey cached = Key(path.c_str(), 4, "m_LocalPosition");
    cached.hash = CurveKeyHash("Arm", "m_LocalPosition");
    EXPECT_EQ(table.Find(cached), 1);
    EXPECT_EQ(table.Find(Key("Arm", 4, "m_LocalScale")), std::nullopt);
    EXPECT_EQ(table.KeyAt(1).hash, cached.hash);
}

TEST(CurveKeyTable, ReservedKeysFitWithoutGrowingAndMoreKeysGrowIt)
{
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back("Bone" + std::to_string(i));
    CurveKeyTable table;
    table.Create();
    EXPECT_EQ(table.BucketCount(), 4096u);
    for (int i = 0; i < CurveKeyTable::kReservedKeys; ++i)
        ASSERT_EQ(table.Add(Key(names[i].c_str(), 4, "m_LocalRotation")), i);
    EXPECT_EQ(table.BucketCount(), 4096u);
    for (int i = CurveKeyTable::kReservedKeys; i < 3000; ++i)
        ASSERT_EQ(table.Add(Key(names[i].c_str(), 4, "m_LocalRotation")), i);
    EXPECT_EQ(table.BucketCount(), 8192u);
    for (int i = 0; i < 3000; i += 7)
        ASSERT_EQ(table.Find(Key(names[i].c_str(), 4, "m_LocalRotation")), i);
    // Create empties it again.
    table.Create();
    EXPECT_EQ(table.KeyCount(), 0);
    EXPECT_EQ(table.Find(Key(names[0].c_str(), 4, "m_LocalRotation")), std::nullopt);
}

}  // namespace CurveKeyTableTests
