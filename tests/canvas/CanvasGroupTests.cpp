/*
 * Checks how canvas groups fade, notify and store themselves, using small hierarchies of UI
 * objects built in code. The fixture starts the canvas runtime and can build a three-level chain
 * with a group on each level. Group notifications are read back from a shared event log, so a test
 * clears the log just before the step it measures. The last test takes a group's fields through
 * the type tree and then through raw bytes into a second group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "canvas/CanvasComponentTestSupport.h"

namespace {

class CanvasGroupTest : public ::testing::Test {
protected:
    CanvasGroupTest() { StartCanvasRuntime(); }

    // root > middle > leaf, each with a group.
    void MakeChainWithGroups()
    {
        root = MakeUIObject("root");
        middle = MakeUIObject("middle", root);
        leaf = MakeUIObject("leaf", middle);
        rootGroup = AddCanvasComponent<CanvasGroup>(root, "CanvasGroup");
        middleGroup = AddCanvasComponent<CanvasGroup>(middle, "CanvasGroup");
        leafGroup = AddCanvasComponent<CanvasGroup>(leaf, "CanvasGroup");
        // Drops what the set-up itself logged, so a test that uses the chain sees the messages of
        // its own steps.
        EventLog().clear();
    }
    // Needs MakeChainWithGroups first: leaf is null until then and is dereferenced here.
    Transform* LeafTransform() const { return leaf->GetTransform(); }

    GameObject* root = nullptr;
    GameObject* middle = nullptr;
    GameObject* leaf = nullptr;
    CanvasGroup* rootGroup = nullptr;
    CanvasGroup* middleGroup = nullptr;
    CanvasGroup* leafGroup = nullptr;
};

TEST_F(CanvasGroupTest, ANewGroupIsEnabledOpaqueInteractableAndBlocksRaycasts)
{
    auto* group = AddCanvasComponent<CanvasGroup>(MakeUIObject("panel"), "CanvasGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->GetEnabled());
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_TRUE(group->GetInteractable());
    EXPECT_TRUE(group->GetBlocksRaycasts());
    EXPECT_FALSE(group->GetIgnoreParentGroups());
}

TEST_F(CanvasGroupTest, TheConsistencyCheckKeepsAlphaBetweenZeroAndOne)
{
    auto* group = AddCanvasComponent<CanvasGroup>(MakeUIObject("panel"), "CanvasGroup");
    // Each row pairs the alpha handed to SetAlpha with the one expected after CheckConsistency.
    // NaN has its own row because it compares false with both bounds, so a plain two-sided clamp
    // could let it through; it must become 1, not 0.
    const struct {
        float stored;
        float checked;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        group->SetAlpha(c.stored);
        group->CheckConsistency();
        EXPECT_EQ(group->GetAlpha(), c.checked) << c.stored;
    }
}

TEST_F(CanvasGroupTest, InheritedAlphaMultipliesTheEnabledGroupsUpToTheStop)
{
    MakeChainWithGroups();
    rootGroup->SetAlpha(0.8f);
    middleGroup->SetAlpha(0.5f);
    leafGroup->SetAlpha(0.5f);
    // Stopping at the root leaves it out: 0.5 x 0.5 x base.
    EXPECT_FLOAT_EQ(CanvasGroup::CalculateInheritedAlpha(LeafTransform(), root->GetTransform(), 0.6f), 0.25f * 0.6f);
    // With no stop the walk takes in the root as well: 0.5 x 0.5 x 0.8 = 0.2.
    EXPECT_FLOAT_EQ(CanvasGroup::CalculateInheritedAlpha(LeafTransform(), nullptr, 1.0f), 0.2f);

    // A group that ignores its parents ends the walk without the base alpha.
    leafGroup->SetIgnoreParentGroups(true);
    // The leaf's own 0.5 is all that counts. Had the base still been applied, the result would be
    // 0.5 x 0.6 = 0.3.
    EXPECT_FLOAT_EQ(CanvasGroup::CalculateInheritedAlpha(LeafTransform(), root->GetTransform(), 0.6f), 0.5f);
    leafGroup->SetIgnoreParentGroups(false);

    // A disabled group does not fade.
    middleGroup->SetEnabled(false);
    // The leaf's 0.5 remains; with the middle group enabled the product would be 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::CalculateInheritedAlpha(LeafTransform(), root->GetTransform(), 1.0f), 0.5f);
}

TEST_F(CanvasGroupTest, EnablingDisablingAndReparentingTellEveryGameObjectBelow)
{
    MakeChainWithGroups();
    // The order is part of the expectation, parent before child, and the root is absent because
    // messages go down from the changed group, not up.
    const std::vector<std::string> middleDown = {"group middle", "group leaf"};

    middleGroup->SetEnabled(false);
    EXPECT_EQ(LoggedMessages("group"), middleDown);
    EventLog().clear();
    middleGroup->SetEnabled(true);
    EXPECT_EQ(LoggedMessages("group"), middleDown);

    // Re-parenting the middle: its own group and the leaf's both tell their subtrees.
    GameObject* other = MakeUIObject("other");
    // Cleared after the new parent is made, so what is counted comes from the re-parenting.
    EventLog().clear();
    SetParentOf(middle, other);
    // These are counted rather than compared as a list, which leaves open the order in which the
    // two groups send.
    const std::vector<std::string> sent = LoggedMessages("group");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "group leaf"), 2) << ::testing::PrintToString(sent);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "group middle"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "group root"), 0);
}

TEST_F(CanvasGroupTest, NothingIsSentWhileTheGameObjectIsInactive)
{
    GameObject* panel = MakeUIObject("panel", nullptr, false);
    MakeUIObject("child", panel, false);
    auto* group = AddCanvasComponent<CanvasGroup>(panel, "CanvasGroup");
    group->SetEnabled(false);
    group->SetEnabled(true);
    // Even an explicit request to notify stays silent while the object is inactive.
    group->NotifyGroupChanged();
    EXPECT_TRUE(LoggedMessages("group").empty()) << ::testing::PrintToString(EventLog());

    // Activation tells the subtree on joining the managers and on awakening.
    panel->Activate();
    // Two full passes over the subtree, each with the parent first, so both names appear twice.
    EXPECT_EQ(LoggedMessages("group"),
              (std::vector<std::string>{"group panel", "group child", "group panel", "group child"}));
}

TEST_F(CanvasGroupTest, FieldsFollowTheBehaviourAsFourFlaggedValuesAndTravelThroughBytes)
{
    auto* group = AddCanvasComponent<CanvasGroup>(MakeUIObject("panel"), "CanvasGroup");
    TypeTree tree;
    BuildTypeTree(*group, tree, 0);
    const std::vector<std::pair<const char*, const char*>> fields = {
        {"m_Alpha", "float"}, {"m_Interactable", "bool"}, {"m_BlocksRaycasts", "bool"}, {"m_IgnoreParentGroups", "bool"}};
    ASSERT_GE(tree.m_Children.size(), fields.size());
    // Fields of the base classes come first in the tree, so the group's own four are found by
    // stepping back from the end. The size assertion above keeps that step inside the list.
    auto node = std::prev(tree.m_Children.end(), static_cast<long>(fields.size()));
    for (const auto& [name, type] : fields) {
        EXPECT_EQ(node->m_Name, name);
        EXPECT_EQ(node->m_Type, type);
        EXPECT_EQ(node->m_MetaFlag & 0x800, 0x800) << name;
        // One float and three bools take 4 + 1 + 1 + 1 = 7 bytes, which is why the last bool
        // carries the alignment flag: it fills the object up to 8.
        EXPECT_EQ(node->m_ByteSize, std::string(type) == "bool" ? 1 : 4) << name;
        ++node;
    }
    EXPECT_NE(tree.m_Children.back().m_MetaFlag & kMetaAlignAfter, 0) << "aligned after the last bool";

    group->SetAlpha(0.25f);
    group->SetInteractable(false);
    group->SetIgnoreParentGroups(true);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*group, bytes, kSerializedFileData);
    ASSERT_EQ(bytes.size() % 4, 0u);
    ASSERT_GE(bytes.size(), 8u);
    // 0.25f is 0x3e800000, stored low byte first. Then come interactable (0), blocks raycasts (1)
    // and ignore parent groups (1) in field order, and one padding byte.
    const uint8_t tail[] = {0x00, 0x00, 0x80, 0x3e, 0, 1, 1, 0};
    // The comparison covers the last 8 bytes because the base classes' data stands in front of
    // them.
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), bytes.end() - 8));

    auto* loaded = AddCanvasComponent<CanvasGroup>(MakeUIObject("copy"), "CanvasGroup");
    ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
    EXPECT_EQ(loaded->GetAlpha(), 0.25f);
    EXPECT_FALSE(loaded->GetInteractable());
    EXPECT_TRUE(loaded->GetBlocksRaycasts());
    EXPECT_TRUE(loaded->GetIgnoreParentGroups());

    // A loaded alpha passes the same check.
    for (const auto& [stored, read] : {std::pair{1.7f, 1.0f}, std::pair{std::numeric_limits<float>::quiet_NaN(), 1.0f}}) {
        group->SetAlpha(stored);
        WriteObjectToBytes(*group, bytes, kSerializedFileData);
        ReadObjectFromBytes(*loaded, bytes, kSerializedFileData);
        EXPECT_EQ(loaded->GetAlpha(), read) << stored;
    }
}

}  // namespace
