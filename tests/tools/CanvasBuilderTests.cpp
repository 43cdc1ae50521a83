/*
 * Builds the canvas level, loads it back and checks the layout of its rectangles. AddCanvasLevel
 * fills the level and WriteAll saves it; the loading half collects the RectTransform objects and
 * files them under the names of their game objects. The checks then look them up by name, so they
 * do not depend on the order in which the level was written.
 */
#include "Tools/DataBuilder/CanvasBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scene/GameObject.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

TEST(CanvasBuilderTest, TheCanvasLevelLoadsBackWithItsLayout)
{
    StartObjectRuntime();
    InitializeManagerClassIDs();
    TemporaryFolder folder;
    {
        DataBuilder builder(folder.Path());
        AddCanvasLevel(builder, "level0");
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    manager.RemapPathName("level0", (folder.Path() + "/level0").c_str());
    LabeledArray<int32_t> localIDs{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager.CollectLoadableLocalIDs("level0", localIDs);
    std::map<std::string, RectTransform*> rects;
    for (int32_t localID : localIDs) {
        if (manager.ClassIDAtPath("level0", localID) != ClassIDs::RectTransform)
            continue;
        auto* rect = PPtr<RectTransform>::Resolve(manager.InstanceIDForPathAndLocalID("level0", localID));
        ASSERT_NE(rect, nullptr);
        rects[rect->GetGameObject().GetName()] = rect;
    }
    // The lookups below use operator[], which adds a null entry for an unknown name, so the count
    // is taken first.
    ASSERT_EQ(rects.size(), 4u);
    RectTransform* badge = rects["Badge"];
    EXPECT_EQ(badge->GetAnchorMin(), Vector2f(1, 1));
    EXPECT_EQ(badge->GetPivot(), Vector2f(1, 1));
    EXPECT_EQ(badge->GetSizeDelta(), Vector2f(64, 32));
    // Anchors and pivot at (1, 1) tie the upper right corner of the badge to that of its parent,
    // so this position depends on the parent's size as well as on the badge's own settings.
    EXPECT_EQ(badge->GetLocalPosition(), Vector3f(558, 310, 0));
    // A negative size delta makes a stretched rectangle smaller than its anchor area, here by 20
    // units on both axes.
    EXPECT_EQ(rects["Panel"]->GetSizeDelta(), Vector2f(-20, -20));
    EXPECT_EQ(rects["Loose"]->GetAnchoredPosition(), Vector2f(12, -8));
    // The parent is a plain Transform, so this rectangle has no parent rectangle to be laid out
    // in.
    EXPECT_EQ(rects["Loose"]->GetParent()->GetClassID(), ClassIDs::Transform);
    SetPersistentManagerInstance(nullptr);
}

}  // namespace
