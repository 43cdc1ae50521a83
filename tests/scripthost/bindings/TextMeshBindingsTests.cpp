// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>

#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/text/TextMesh.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/TextMesh.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Checks that text set on the script TextMesh reaches the native component and can be read back,
// with null stored as the empty text.
class TextMeshBindings : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(); }
};

TEST_F(TextMeshBindings, TextTravelsBothWaysAndNullSetsTheEmptyText)
{
    GameObject* go = MakeGameObject("label", false);
    auto* textMesh = static_cast<TextMesh*>(AddComponentByName(*go, "TextMesh"));
    ASSERT_NE(textMesh, nullptr);
    auto* script = Script<OrvaneEngine::TextMesh>(textMesh);

    // The ü and the ß take two bytes each in UTF-8, so this text has 5 characters but 7 bytes, and
    // a conversion that mixed up the two lengths would fail.
    script->set_text(ScriptString::NewUtf8("Grüße"));
    EXPECT_EQ(textMesh->GetText(), "Grüße");
    EXPECT_EQ(ScriptStringToUtf8(script->get_text()), "Grüße");

    script->set_text(nullptr);
    EXPECT_EQ(textMesh->GetText(), "");
    ScriptString* empty = script->get_text();
    // Null does not come back as null: scripts get a real string object of length 0.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ScriptStringToUtf8(empty), "");
}
