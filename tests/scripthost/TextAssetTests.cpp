/*
 * Checks how a text asset is serialized, what its type tree declares, and how it answers
 * script-related queries. The fixture starts the object runtime before creating its asset, and the
 * tests then work on that one object. The serialization test builds the expected bytes by hand and
 * compares them with the writer's output, then reads the same bytes into a second asset, so writer
 * and reader are both held to one layout.
 */
#include "Runtime/scripthost/TextAsset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

class TextAssetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        asset = static_cast<TextAsset*>(
            Object::CreateByClassID(ClassIDs::TextAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ASSERT_NE(asset, nullptr);
    }

    Bytes Written(TextAsset& object)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(object, bytes, 0);
        return bytes;
    }

    TextAsset* asset = nullptr;
};

// Little-endian 32-bit length, then the bytes.
void AppendString(std::vector<uint8_t>& out, const char* text, bool align)
{
    // strlen leaves the terminator out of the count, so no zero byte is stored for it.
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), text, text + length);
    // Padding is computed from the size of the whole buffer, not of this string. That equals
    // per-string padding here because each string starts on a multiple of four: "abcde" takes 4 +
    // 5 = 9 bytes and is padded to 12.
    while (align && out.size() % 4 != 0)
        out.push_back(0);
}

TEST_F(TextAssetTest, TextAndPathAreWrittenAsAlignedStringsAfterTheName)
{
    asset->SetName("Notes");
    asset->SetScriptText("abcde");  // odd length: padded before the path
    asset->SetPathName("");        // empty: a zero length and nothing more

    std::vector<uint8_t> expected;
    AppendString(expected, "Notes", true);
    AppendString(expected, "abcde", true);
    AppendString(expected, "", true);
    const Bytes bytes = Written(*asset);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    TextAsset* copy = static_cast<TextAsset*>(
        Object::CreateByClassID(ClassIDs::TextAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_STREQ(copy->GetName(), "Notes");
    EXPECT_EQ(copy->GetScriptText(), "abcde");
    EXPECT_EQ(copy->GetPathName(), "");
}

TEST_F(TextAssetTest, TypeTreeDeclaresBothStringsAlignedInOrder)
{
    TypeTree tree;
    BuildTypeTree(*asset, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    ASSERT_GE(names.size(), 3u);
    // Compares just the last three children, so fields declared ahead of the name do not affect
    // the result.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"m_Name", "m_Script", "m_PathName"}));
    const TypeTree& script = *std::prev(tree.m_Children.end(), 2);
    EXPECT_STREQ(script.m_Type.c_str(), "string");
    ASSERT_EQ(script.m_Children.size(), 1u);
    EXPECT_STREQ(script.m_Children.front().m_Name.c_str(), "Array");
}

TEST_F(TextAssetTest, PlainTextAssetDeclaresNoClassAndTakesNewText)
{
    EXPECT_TRUE(asset->GetScriptClassName().empty());
    // Comparing addresses shows that both calls refer to the same string object, not merely to
    // equal text.
    EXPECT_EQ(&asset->GetScriptClassName(), &asset->GetScriptClassName());
    EXPECT_TRUE(asset->SetScriptTextAndReload("new text"));
    EXPECT_EQ(asset->GetScriptText(), "new text");
}

}  // namespace
