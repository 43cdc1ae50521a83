/*
 * Checks how names map to vertex channels and how ChannelAssigns records which source channel
 * feeds which target slot. Bind takes the source first and the target second. The wiring test
 * takes one object through a chain of calls, so its expectations depend on the steps before them.
 */
#include <gtest/gtest.h>

#include "Runtime/devices/ChannelAssigns.h"

TEST(ChannelAssignsTest, ChannelNamesIgnoreCase)
{
    const std::pair<const char*, int> cases[] = {
        {"VERTEX", 0}, {"normal", 1}, {"Color", 2}, {"TEXCOORD", 3}, {"texcoord1", 4}, {"TANGENT", 5},
        {"TEXCOORD2", -1}, {"TEXCOORD0", -1}, {"", -1}, {"VERTEXX", -1}, {"VERTE", -1}};
    for (const auto& [name, channel] : cases)
        EXPECT_EQ(VertexChannelFromName(CoreString(name)), channel) << name;
    // The explicit length keeps the embedded null, so a comparison that stopped there would
    // wrongly find channel 2.
    EXPECT_EQ(VertexChannelFromName(CoreString("COLOR\0X", 7)), -1);
}

TEST(ChannelAssignsTest, DirectWiringFollowsTheDefaultLayout)
{
    ChannelAssigns assigns;
    EXPECT_TRUE(assigns.IsDirectlyWired());
    EXPECT_TRUE(assigns.IsEmpty());
    for (int slot = 0; slot < ChannelAssigns::kTargetSlotCount; ++slot)
        EXPECT_EQ(assigns.GetSourceForTarget(slot), -1);

    assigns.Bind(0, 1);
    assigns.Bind(3, 5);
    EXPECT_TRUE(assigns.IsDirectlyWired());
    // One source may feed several slots: channel 3 now feeds 5 and 6, yet sets a single bit in the
    // source map.
    assigns.Bind(3, 6);
    EXPECT_FALSE(assigns.IsDirectlyWired());
    EXPECT_EQ(assigns.GetTargetMap(), (1u << 1) | (1u << 5) | (1u << 6));
    EXPECT_EQ(assigns.GetSourceMap(), (1u << 0) | (1u << 3));
    EXPECT_EQ(assigns.GetSourceForTarget(6), 3);

    assigns.Unbind(6);
    EXPECT_TRUE(assigns.IsDirectlyWired());
    EXPECT_EQ(assigns.GetSourceForTarget(6), -1);
    EXPECT_EQ(assigns.GetTargetMap(), (1u << 1) | (1u << 5));

    // Slot 0 is never bound, though its channel counts as used.
    assigns.Bind(4, 0);
    EXPECT_EQ(assigns.GetTargetMap(), (1u << 1) | (1u << 5));
    EXPECT_NE(assigns.GetSourceMap() & (1u << 4), 0u);
    EXPECT_FALSE(assigns.IsDirectlyWired());
    // The bind above cleared the flag without changing a slot. Recalculating sets it again,
    // because the bound slots 1 and 5 follow the default layout.
    assigns.RecalculateIsDirectlyWired();
    EXPECT_TRUE(assigns.IsDirectlyWired());
}

TEST(ChannelAssignsTest, SlotsAndChannelsOutOfRangeChangeNothing)
{
    ChannelAssigns assigns;
    assigns.Bind(2, 29);
    assigns.Bind(-1, 3);
    assigns.Bind(32, 3);
    assigns.Unbind(-4);
    assigns.Unbind(40);
    EXPECT_TRUE(assigns.IsEmpty());
    EXPECT_EQ(assigns.GetSourceMap(), 0u);
    EXPECT_TRUE(assigns.IsDirectlyWired());
}
