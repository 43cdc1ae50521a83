/*
 * Checks how a source vertex channel is paired with a target channel, recorded and merged.
 * IsValidChannelBinding judges a pair of numbers and reports a refusal to the error collector;
 * Bind, given true as its third argument, leaves a refused pair out of the sources table and both
 * bit masks. Merge folds one set of bindings into another, and VertexChannelFromName supplies the
 * source numbers, with -1 for an unknown name.
 */
#include <gtest/gtest.h>

#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/tintscript/ParserChannelBindings.h"

using Tintscript::IsValidChannelBinding;
using Tintscript::ParserChannelBindings;

TEST(ParserChannelBindings, ValidationTable)
{
    struct Case {
        int source;
        int target;
        bool valid;
    };
    const Case cases[] = {
        {3, 5, true},   {5, 16, true},  {2, 2, true},  {0, 1, true},   {1, 3, true},  {4, 12, true},
        {-1, 0, true},  {-1, 28, true}, {1, 4, false}, {0, 2, false},  {3, 13, true}, {3, 3, false},
        {5, 13, true},  {2, 4, false},  {-1, 1, false}, {7, 5, false},
    };
    for (const Case& c : cases) {
        // A fresh collector for each pair, so HasErrors speaks for this pair alone.
        ShaderErrors errors;
        EXPECT_EQ(IsValidChannelBinding(c.source, c.target, &errors), c.valid) << c.source << " to " << c.target;
        EXPECT_EQ(errors.HasErrors(), !c.valid);
    }
}

TEST(ParserChannelBindings, AnInvalidBindingIsReportedAndNotStored)
{
    ShaderErrors errors;
    ParserChannelBindings bindings;
    bindings.Bind(1, 4, true, &errors);
    ASSERT_EQ(errors.Size(), 1u);
    const ShaderError& error = *errors.GetEntries().begin();
    EXPECT_EQ(error.message, "Invalid channel binding (1 to 4)");
    EXPECT_EQ(error.line, 0);
    EXPECT_FALSE(error.warning);
    EXPECT_EQ(bindings.targetMask, 0u);
    EXPECT_EQ(bindings.sourceMask, 0u);
    EXPECT_EQ(bindings.sources[4], -1);
}

// sources holds one entry per target, so the later source 4 replaces 3 at target 5. sourceMask
// only gains bits: it ends as 8 + 16 + 4 = 28, although nothing reads source 3 any longer.
TEST(ParserChannelBindings, RebindingATargetKeepsTheSecondSourceAndBothSourceBits)
{
    ShaderErrors errors;
    ParserChannelBindings bindings;
    bindings.Bind(3, 5, true, &errors);
    bindings.Bind(4, 5, true, &errors);
    bindings.Bind(2, 2, true, &errors);
    EXPECT_FALSE(errors.HasErrors());
    EXPECT_EQ(bindings.sources[5], 4);
    EXPECT_EQ(bindings.sources[2], 2);
    EXPECT_EQ(bindings.targetMask, (1u << 5) | (1u << 2));
    EXPECT_EQ(bindings.sourceMask, (1u << 3) | (1u << 4) | (1u << 2));
}

TEST(ParserChannelBindings, AnUnknownSourceSetsBit31AndIsNeverAnIndex)
{
    ParserChannelBindings bindings;
    bindings.Bind(VertexChannelFromName("NOSUCH"), 16, false, nullptr);
    EXPECT_EQ(bindings.sourceMask, 1u << 31);
    EXPECT_EQ(bindings.targetMask, 1u << 16);
    // The entry looks the same as an unbound one; only bit 16 of targetMask tells that the target
    // was bound.
    EXPECT_EQ(bindings.sources[16], -1);
    // Target 0 stores no entry but records the source; targets outside the
    // table are ignored.
    bindings.Bind(1, 0, false, nullptr);
    bindings.Bind(1, 40, false, nullptr);
    bindings.Bind(1, -3, false, nullptr);
    EXPECT_EQ(bindings.sourceMask, (1u << 31) | (1u << 1));
    EXPECT_EQ(bindings.targetMask, 1u << 16);
}

TEST(ParserChannelBindings, MergeAddsEveryBindingOfTheOther)
{
    ParserChannelBindings a;
    a.Bind(0, 1, false, nullptr);
    ParserChannelBindings b;
    b.Bind(3, 5, false, nullptr);
    b.Bind(5, 20, false, nullptr);
    a.Merge(b);
    EXPECT_EQ(a.sources[1], 0);
    EXPECT_EQ(a.sources[5], 3);
    EXPECT_EQ(a.sources[20], 5);
    // The targets of a and b are disjoint, so all three entries survive and the masks are the
    // union of both.
    EXPECT_EQ(a.targetMask, (1u << 1) | (1u << 5) | (1u << 20));
    EXPECT_EQ(a.sourceMask, (1u << 0) | (1u << 3) | (1u << 5));
}

TEST(VertexChannelFromName, NamesAnyCaseAndUnknown)
{
    EXPECT_EQ(VertexChannelFromName("vertex"), 0);
    EXPECT_EQ(VertexChannelFromName("Normal"), 1);
    EXPECT_EQ(VertexChannelFromName("COLOR"), 2);
    EXPECT_EQ(VertexChannelFromName("texcoord"), 3);
    EXPECT_EQ(VertexChannelFromName("TexCoord1"), 4);
    EXPECT_EQ(VertexChannelFromName("tangent"), 5);
    // Source channel 3 is spelled without a digit, so "texcoord0" is no source name.
    EXPECT_EQ(VertexChannelFromName("texcoord0"), -1);
    EXPECT_EQ(VertexChannelFromName(""), -1);
    EXPECT_EQ(VertexChannelFromName(nullptr), -1);
}
