/*
 * Binds animation curves to fields of script components and writes values through the bound
 * targets. Each test attaches scripts to a root node, adds curve keys to the table, calls Bind and
 * then reads targets, where the index is the order in which the keys were added. The script
 * classes are registered with their fields, and a curve finds its component through the script
 * asset in its key.
 */
#include <gtest/gtest.h>

#include "Runtime/scripthost/ScriptAsset.h"
#include "tests/animation/legacy/CurveBindingTestSupport.h"
#include "tests/scripthost/ScriptComponentTestSupport.h"

namespace Racing {
struct CurveGauge : OrvaneEngine::ScriptBehaviour {
    float level = 0;
    bool lit = false;
    int count = 0;
};
// Adds no fields of its own, so a curve on this class can reach level, lit and count only through
// the base class.
struct CurveGaugeDeluxe : CurveGauge {};
struct CurveWheel : OrvaneEngine::ScriptBehaviour {
    float level = 0;
};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CurveGauge, OrvaneEngine::ScriptBehaviour, FIELD(level), FIELD(lit), FIELD(count));
ORVANE_SCRIPT_CLASS(Racing::CurveGaugeDeluxe, Racing::CurveGauge);
ORVANE_SCRIPT_CLASS(Racing::CurveWheel, OrvaneEngine::ScriptBehaviour, FIELD(level));

namespace ScriptCurveBindingTests {

class ScriptCurveBindingTest : public testing::Test, protected CurveBindingRun {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        table.Create();
        root = MakeNode("Root");
    }

    ScriptAsset* AssetOf(const char* className) { return CreateScriptAssetForClass(GameScriptClass(className)); }

    CurveKey Key(const char* attribute, ScriptAsset* script)
    {
        return CurveKey{"", ClassIDs::ScriptBehaviour, attribute, script, 0};
    }
};

TEST_F(ScriptCurveBindingTest, ScriptFieldsBindOnTheFirstScriptOfTheCurvesClassOrADerivedOne)
{
    // CurveWheel comes first and also has a level field, so choosing a script by field name alone
    // would pick the wrong component.
    AddScript(root, "CurveWheel");
    ScriptBehaviour* deluxe = AddScript(root, "CurveGaugeDeluxe");
    ScriptAsset* gauge = AssetOf("CurveGauge");
    table.Add(Key("level", gauge));
    table.Add(Key("lit", gauge));
    table.Add(Key("count", gauge));
    table.Add(Key("missing", gauge));
    // Without a script asset the key names no class, and it stays unbound although both scripts
    // have a level field.
    table.Add(Key("level", nullptr));
    // Not one of the fields registered for CurveGauge, yet it binds as a bool.
    table.Add(Key("m_Enabled", gauge));
    Bind();

    auto* instance = static_cast<Racing::CurveGauge*>(deluxe->GetScriptObject());
    ASSERT_EQ(targets[0].Kind(), kCurveFloatField);
    EXPECT_EQ(targets[0].targetObject, deluxe);
    EXPECT_TRUE(ApplyFloatToCurveTarget(targets[0], 1.5f));
    EXPECT_EQ(instance->level, 1.5f);
    // A script bool is laid out as a "UInt8" shown as a boolean; an int does not bind.
    ASSERT_EQ(targets[1].Kind(), kCurveBoolField);
    // A nonzero value counts as true, even a negative one: -0.5 is neither truncated to 0 nor
    // compared with a threshold.
    EXPECT_TRUE(ApplyFloatToCurveTarget(targets[1], -0.5f));
    EXPECT_TRUE(instance->lit);
    EXPECT_FALSE(targets[2].IsBound());
    EXPECT_FALSE(targets[3].IsBound());
    EXPECT_FALSE(targets[4].IsBound());
    EXPECT_EQ(targets[5].Kind(), kCurveBoolField);
    // Script layouts are made per binding, never cached.
    EXPECT_EQ(cache.CachedClassCount(), 0u);
}

TEST_F(ScriptCurveBindingTest, AScriptWithoutItsClassLeavesTheCurveUnbound)
{
    AddScript(root, "CurveWheel");
    // The only script on the root has a level field but is not a CurveGauge, so the class decides
    // and not the name.
    table.Add(Key("level", AssetOf("CurveGauge")));
    Bind();
    EXPECT_FALSE(targets[0].IsBound());
}

}  // namespace ScriptCurveBindingTests
