// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::LayerMask;

// A null entry in the list becomes a null element, not an empty string, so a case can hand the
// binding an array with a hole in it.
Array<ScriptString*>* LayerNames(std::initializer_list<const char*> names)
{
    auto* array = Array<ScriptString*>::New(static_cast<int32_t>(names.size()));
    uintptr_t i = 0;
    for (const char* name : names)
        (*array)[i++] = name != nullptr ? ScriptApi::NewStringUtf8(name) : nullptr;
    return array;
}

class LayerMaskBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        RegisterDefaultTagsAndLayers();
        // Layer 9 is an ordinary named layer, and 31 is the highest a 32-bit mask can hold, where
        // the bit is the sign bit.
        RegisterLayer(9, "Track");
        RegisterLayer(31, "Last");
    }
};

}  // namespace

TEST_F(LayerMaskBindings, LayersAndTheirNamesConvertBothWays)
{
    EXPECT_EQ(ScriptStringToUtf8(LayerMask::LayerToName(0)), "Default");
    EXPECT_EQ(ScriptStringToUtf8(LayerMask::LayerToName(9)), "Track");
    // Layer 12 is in range but has no name, which gives an empty string.
    EXPECT_EQ(ScriptStringToUtf8(LayerMask::LayerToName(12)), "");
    EXPECT_EQ(LayerMask::NameToLayer(ScriptApi::NewStringUtf8("Track")), 9);
    EXPECT_EQ(LayerMask::NameToLayer(ScriptApi::NewStringUtf8("nope")), -1);
    EXPECT_EQ(LayerMask::NameToLayer(ScriptApi::NewStringUtf8("track")), -1) << "names keep their case";

    // These are one past the last layer, one below the first, and the far negative end. The result
    // must still be a string object, with one console message for each call.
    for (int32_t layer : {32, -1, INT32_MIN})
    {
        ConsoleCapture console;
        ScriptString* name = LayerMask::LayerToName(layer);
        ASSERT_NE(name, nullptr) << layer;
        EXPECT_EQ(ScriptStringToUtf8(name), "") << layer;
        EXPECT_EQ(ConsoleCapture::Count("Layer index out of bounds"), 1u) << layer << ": " << ConsoleCapture::Text();
    }
}

TEST_F(LayerMaskBindings, MasksFromNamesSetTheBitsOfTheNamedLayersOnly)
{
    struct Case {
        std::initializer_list<const char*> names;
        int32_t mask;
    };
    // Names that are unknown or null add no bit, and a repeated name sets its bit once: Track
    // twice and Water give 512 | 16 = 528. Bit 31 alone reads as INT32_MIN.
    const Case cases[] = {
        {{"Default", "nope"}, 1},
        {{}, 0},
        {{"Track", "Water", "Track"}, (1 << 9) | (1 << 4)},
        {{"Last"}, INT32_MIN},
        {{nullptr, "nope"}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerMask::GetMaskFromNames(LayerNames(c.names)), c.mask) << c.mask;
    // A null array raises, unlike a null element within an array.
    EXPECT_EQ(RaisedBy([] { LayerMask::GetMaskFromNames(nullptr); }), "System.NullReferenceException:");
}

TEST_F(LayerMaskBindings, AnIntegerThroughALayerMaskIsTheSameInteger)
{
    // Every 32-bit value, in steps that reach every bit pattern's neighbourhood
    // and both ends.
    for (int64_t bits = INT32_MIN; bits <= INT32_MAX; bits += 65521)
    {
        // The counter is 64-bit because the last step goes past INT32_MAX, which would overflow an
        // int32_t.
        const auto value = static_cast<int32_t>(bits);
        ASSERT_EQ(LayerMask::op_Implicit(LayerMask::op_Implicit(value)), value);
    }
    // Steps of 65521 from INT32_MIN stop 224 short of INT32_MAX, so the top value gets its own
    // check.
    EXPECT_EQ(LayerMask::op_Implicit(LayerMask::op_Implicit(INT32_MAX)), INT32_MAX);
    LayerMask mask;
    mask.set_value(-7);
    EXPECT_EQ(mask.get_value(), -7);
    EXPECT_EQ(LayerMask::op_Implicit(mask), -7);
}
