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
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "persistence/TypeTreeConversionCheck.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GUISkinFieldRenameTests {

using OrvaneEngine::GUISkin;
using ScriptStyle = OrvaneEngine::GUIStyle;
class GUISkinFieldRename : public ::testing::Test {
protected:
    // The class initialisation the bindings run records the renames.
    void SetUp() override { StartScriptBindings(); }

    static GUISkin* SkinWithCustomStyles(std::vector<const char*> names)
    {
        GUISkin* skin = OrvaneEngine::ScriptableObject::CreateInstance<GUISkin>();
        auto* styles = Array<ScriptStyle*>::New(static_cast<intptr_t>(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            auto* style = NewScriptObject<ScriptStyle>();
            ScriptRuntime::Get().RunDefaultConstructor(style);
            style->set_name(ScriptString::NewUtf8(names[i]));
            (*styles)[i] = style;
        }
        skin->set_customStyles(styles);
        return skin;
    }
    static Object& NativeOf(GUISkin* skin) { return *Object::FindInstanceID(skin->instanceId); }
};

TEST_F(GUISkinFieldRename, TheOldNameMapsOntoTheSkinsTree)
{
    ASSERT_STREQ(GetFieldRenameRegistry()->FindNewName("GUISkin", "customStyles"), "m_CustomStyles");
    GUISkin* skin = SkinWithCustomStyles({"speed", "lap"});
    TypeTree current;
    TypeTree stored;
    BuildTypeTree(NativeOf(skin), current, kSerializedFileData);
    BuildTypeTree(NativeOf(skin), stored, kSerializedFileData);
    // The rename is keyed by the script class, which the skin's data is
    // described as.
    current.m_Type = "GUISkin";
    stored.m_Type = "GUISkin";
    int renamed = 0;
    for (TypeTree& field : stored.m_Children)
        if (field.m_Name == "m_CustomStyles") {
            field.m_Name = "customStyles";
            ++renamed;
        }
    ASSERT_EQ(renamed, 1);
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(NativeOf(skin), data, kSerializedFileData);

    ExpectConvertsUnchanged(stored, current, data);
}

TEST_F(GUISkinFieldRename, TheReaderTakesTheStoredCustomStylesByPosition)
{
    GUISkin* stored = SkinWithCustomStyles({"speed", "lap"});
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(NativeOf(stored), data, kSerializedFileData);

    GUISkin* skin = SkinWithCustomStyles({});
    ReadObjectFromBytes(NativeOf(skin), data, kSerializedFileData);
    ASSERT_NE(skin->get_customStyles(), nullptr);
    ASSERT_EQ(skin->get_customStyles()->Count(), 2);
    EXPECT_EQ(ScriptString::ToUtf8((*skin->get_customStyles())[1]->get_name()), "lap");
    skin->Refresh();
    EXPECT_EQ(skin->LookUpStyle(ScriptString::NewUtf8("SPEED")), (*skin->get_customStyles())[0]);
}

}  // namespace GUISkinFieldRenameTests
