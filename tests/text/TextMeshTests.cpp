#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/text/TextMesh.h"
#include "tests/shading/ObjectStream.h"
#include "tests/text/FontTestSupport.h"

// The component on its own: fields, their files, its mesh.
class TextMeshFieldsTest : public FontRuntimeTest {
protected:
    TextMesh* MakeTextMesh()
    {
        auto* textMesh = CreateSceneObject<TextMesh>(ClassIDs::TextMesh);
        textMesh->Reset();
        made.push_back(textMesh);
        return textMesh;
    }
};

TEST_F(TextMeshFieldsTest, ResetKeepsTextFontAndColourAndRestoresTheLayoutFields)
{
    TextMesh* textMesh = MakeTextMesh();
    EXPECT_EQ(textMesh->GetText(), "");
    EXPECT_EQ(textMesh->GetFontReference(), 0);
    EXPECT_TRUE(textMesh->GetRichText());
    EXPECT_EQ(textMesh->GetColor(), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(textMesh->GetTabSize(), 4.0f);

    Font* font = MakeFont();
    textMesh->SetFont(font);
    textMesh->SetText("kept");
    textMesh->SetColor(ColorRGBA32(1, 2, 3, 4));
    textMesh->SetFontSize(20);
    textMesh->SetRichText(false);
    textMesh->SetOffsetZ(3.0f);
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetLineSpacing(1.5f);
    textMesh->SetAnchor(8);
    textMesh->SetAlignment(2);
    textMesh->SetTabSize(8.0f);
    textMesh->Reset();

    EXPECT_EQ(textMesh->GetText(), "kept");
    EXPECT_EQ(textMesh->GetFontReference(), font->GetInstanceID());
    EXPECT_EQ(textMesh->GetColor(), ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(textMesh->GetFontSize(), 20);
    EXPECT_FALSE(textMesh->GetRichText());
    EXPECT_EQ(textMesh->GetOffsetZ(), 0.0f);
    EXPECT_EQ(textMesh->GetCharacterSize(), 1.0f);
    EXPECT_EQ(textMesh->GetLineSpacing(), 1.0f);
    EXPECT_EQ(textMesh->GetAnchor(), 0);
    EXPECT_EQ(textMesh->GetAlignment(), 0);
    EXPECT_EQ(textMesh->GetTabSize(), 4.0f);
}

TEST_F(TextMeshFieldsTest, TypeTreeIsVersionThreeWithTheFieldsInFileOrder)
{
    TextMesh* textMesh = MakeTextMesh();
    TypeTree tree;
    BuildTypeTree(*textMesh, tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "TextMesh");
    EXPECT_EQ(tree.m_Version, 3);

    struct Row {
        const char* name;
        const char* type;
        int32_t byteSize;
        bool alignsAfter;
    };
    const std::vector<Row> rows = {
        {"m_GameObject", "PPtr<GameObject>", 8, false}, {"m_Text", "string", -1, false},
        {"m_OffsetZ", "float", 4, false},              {"m_CharacterSize", "float", 4, false},
        {"m_LineSpacing", "float", 4, false},          {"m_Anchor", "SInt16", 2, false},
        {"m_Alignment", "SInt16", 2, false},           {"m_TabSize", "float", 4, false},
        {"m_FontSize", "int", 4, false},               {"m_FontStyle", "int", 4, false},
        {"m_RichText", "bool", 1, true},               {"m_Font", "PPtr<Font>", 8, false},
        {"m_Color", "ColorRGBA", 4, false},
    };
    ASSERT_EQ(tree.m_Children.size(), rows.size());
    auto child = tree.m_Children.begin();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(child->m_Name.c_str()), row.name);
        EXPECT_EQ(std::string(child->m_Type.c_str()), row.type);
        EXPECT_EQ(child->m_ByteSize, row.byteSize);
        EXPECT_EQ((child->m_MetaFlag & kMetaAlignAfter) != 0, row.alignsAfter);
        ++child;
    }
    const TypeTree* rgba = FindTypeTreeChild(tree, "m_Color.rgba");
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(std::string(rgba->m_Type.c_str()), "unsigned int");
    // The text's characters are followed by padding to 4.
    EXPECT_NE(FindTypeTreeChild(tree, "m_Text")->m_MetaFlag & kMetaAnyChildAligns, 0);
}

TEST_F(TextMeshFieldsTest, StreamPadsTheTextAndTheFlagAndReadsBackEveryField)
{
    TextMesh* textMesh = MakeTextMesh();
    Font* font = MakeFont();
    textMesh->SetFont(font);
    textMesh->SetText("Hi!");
    textMesh->SetOffsetZ(0.5f);
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetLineSpacing(1.25f);
    textMesh->SetAnchor(4);
    textMesh->SetAlignment(1);
    textMesh->SetTabSize(2.0f);
    textMesh->SetFontSize(24);
    textMesh->SetFontStyle(3);
    textMesh->SetRichText(false);
    textMesh->SetColor(ColorRGBA32(10, 20, 30, 40));

    StreamBuilder expected;
    expected.Ref(0).Str("Hi!").F32(0.5f).F32(2.0f).F32(1.25f);
    expected.Value<int16_t>(4).Value<int16_t>(1).F32(2.0f).I32(24).I32(3).Value<uint8_t>(0).Align();
    expected.Ref(font->GetInstanceID()).U32(ColorRGBA32(10, 20, 30, 40).rgba);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*textMesh);
    EXPECT_EQ(bytes, expected.bytes);

    TextMesh* read = MakeTextMesh();
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(read->GetText(), "Hi!");
    EXPECT_EQ(read->GetOffsetZ(), 0.5f);
    EXPECT_EQ(read->GetCharacterSize(), 2.0f);
    EXPECT_EQ(read->GetLineSpacing(), 1.25f);
    EXPECT_EQ(read->GetAnchor(), 4);
    EXPECT_EQ(read->GetAlignment(), 1);
    EXPECT_EQ(read->GetTabSize(), 2.0f);
    EXPECT_EQ(read->GetFontSize(), 24);
    EXPECT_EQ(read->GetFontStyle(), 3);
    EXPECT_FALSE(read->GetRichText());
    EXPECT_EQ(read->GetFontReference(), font->GetInstanceID());
    EXPECT_EQ(read->GetColor(), ColorRGBA32(10, 20, 30, 40));
}

TEST_F(TextMeshFieldsTest, OwnMeshIsMadeOnceHiddenAndGoesWithTheComponent)
{
    TextMesh* textMesh = CreateSceneObject<TextMesh>(ClassIDs::TextMesh);
    Mesh* mesh = textMesh->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(textMesh->GetMesh(), mesh);
    EXPECT_EQ(mesh->GetHideFlags(), 13u);
    const InstanceID id = mesh->GetInstanceID();
    DestroyObjectAndFree(textMesh);
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}
