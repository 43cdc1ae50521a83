// orvane-test: engine-api
// Skin data stored while the custom styles were "customStyles" loads into
// "m_CustomStyles": the registered rename maps the stored tree's old name onto
// the skin's tree, and the script field reader, which goes by position, takes
// the stored bytes whatever the field was called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeConverter.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GUISkinFieldRenameTests {

using OrvaneEngine::GUISkin;
using ScriptStyle = OrvaneEngine::GUIStyle;
using Bytes = std::vector<uint8_t>;

Bytes ToVector(const LabeledArray<uint8_t>& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// A copy of the tree with the root's direct child `from` named `to`; how
// many were renamed.
int CopyWithRootFieldRenamed(const TypeTree& source, TypeTree& copy, const char* from, const char* to, bool atRoot)
{
    int renamed = 0;
    copy.m_Type = source.m_Type;
    copy.m_Name = source.m_Name;
    copy.m_ByteSize = source.m_ByteSize;
    copy.m_IsArray = source.m_IsArray;
    copy.m_Version = source.m_Version;
    copy.m_MetaFlag = source.m_MetaFlag;
    for (const TypeTree& child : source.m_Children) {
        TypeTree& childCopy = copy.AddChild();
        renamed += CopyWithRootFieldRenamed(child, childCopy, from, to, false);
        // Renaming has to wait until the recursive call is done, because that call writes the
        // source's name into childCopy.
        if (atRoot && child.m_Name == from) {
            childCopy.m_Name = to;
            ++renamed;
        }
    }
    return renamed;
}

class GUISkinFieldRename : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        CallClassInitCallbacks();
    }

    // Builds the skin through its setters. An empty list gives it an array of length zero, not a
    // null one.
    static GUISkin* SkinWithCustomStyles(std::vector<const char*> names)
    {
        GUISkin* skin = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
        auto* styles = Array<ScriptStyle*>::New(static_cast<intptr_t>(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            auto* style = NewScriptObject<ScriptStyle>();
            // Runs before set_name, so that nothing the constructor assigns can replace the name.
            ScriptRuntime::Get().RunDefaultConstructor(style);
            style->set_name(ScriptString::NewUtf8(names[i]));
            (*styles)[i] = style;
        }
        skin->set_customStyles(styles);
        return skin;
    }
    static Object& NativeOf(GUISkin* skin) { return *Object::FindInstanceID(skin->instanceId); }
};

// Stored and current tree differ in a single name, so a converter that follows the rename has to
// give back its input byte for byte.
TEST_F(GUISkinFieldRename, TheOldNameMapsOntoTheSkinsTree)
{
    ASSERT_STREQ(GetFieldRenameRegistry()->FindNewName("GUISkin", "customStyles"), "m_CustomStyles");
    GUISkin* skin = SkinWithCustomStyles({"speed", "lap"});
    TypeTree current;
    // The tree and the bytes written below use the same transfer flags; the converter walks the
    // bytes by the tree, so the two must describe one layout.
    BuildTypeTree(NativeOf(skin), current, kSerializedFileData);
    // The rename is keyed by the script class, which the skin's data is
    // described as.
    current.m_Type = "GUISkin";
    TypeTree stored;
    // The count guards the test itself: with 0 renamed the two trees would be identical, and the
    // conversion would succeed without using the rename at all.
    ASSERT_EQ(CopyWithRootFieldRenamed(current, stored, "m_CustomStyles", "customStyles", true), 1);
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(NativeOf(skin), data, kSerializedFileData);

    TypeTreeConverter converter(stored, current);
    EXPECT_FALSE(converter.NeedsDefaults());
    LabeledArray<uint8_t> out{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    const TypeTreeConverter::Result result = converter.Convert(data.data(), data.size(), nullptr, 0, out);
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(ToVector(data), ToVector(out));
}

TEST_F(GUISkinFieldRename, TheReaderTakesTheStoredCustomStylesByPosition)
{
    GUISkin* stored = SkinWithCustomStyles({"speed", "lap"});
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(NativeOf(stored), data, kSerializedFileData);

    // Starts with no styles, so the two found after reading can only come from the stored bytes.
    GUISkin* skin = SkinWithCustomStyles({});
    ReadObjectFromBytes(NativeOf(skin), data, kSerializedFileData);
    ASSERT_NE(skin->get_customStyles(), nullptr);
    // Must hold before element 1 is touched below.
    ASSERT_EQ(skin->get_customStyles()->Count(), 2);
    // Checking the second element shows that the order of the styles survives as well as their
    // number.
    EXPECT_EQ(ScriptString::ToUtf8((*skin->get_customStyles())[1]->get_name()), "lap");
    skin->Refresh();
    // Asks for "SPEED" where "speed" was stored, so the lookup has to ignore case, and it must
    // return the very object in the array, not an equal one.
    EXPECT_EQ(skin->LookUpStyle(ScriptString::NewUtf8("SPEED")), (*skin->get_customStyles())[0]);
}

}  // namespace GUISkinFieldRenameTests
