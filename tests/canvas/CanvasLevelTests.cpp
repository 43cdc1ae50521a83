// orvane-test: own-program
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "fuzz/LevelLoadFuzzInput.h"

// The data builder's canvas scene as a level of a running player: it loads
// with its canvases, groups and renderers as stored. (Its damaged copies are
// seeds of the level-load fuzz target, replayed among the tests.)

namespace {

// Handed to the level-load harness as the callback that fills its level, so the canvas scene comes
// on top of the level managers.
void AddCanvasSceneLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    AddCanvasScene(builder, level);
}

// Looks the object up by name and returns its component of the given class, or null if no object
// has the name. The first object with that name decides, even if it lacks the component. The cast
// is unchecked, so T has to be the class that classID names.
template <class T>
T* FindOn(const char* gameObjectName, ClassID classID)
{
    LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::GameObject, &found, false);
    for (Object* object : found)
        if (std::string(gameObjectName) == object->GetName())
            return static_cast<T*>(static_cast<GameObject*>(object)->QueryComponentExact(classID));
    return nullptr;
}

class CanvasLevelTest : public ::testing::Test {
protected:
    CanvasLevelTest() : harness(StartLevelLoadHarness(&AddCanvasSceneLevel)) {}
    LevelLoadHarness& harness;
};

TEST_F(CanvasLevelTest, TheCanvasSceneLoadsWithItsStoredValuesAndJoinsTheRegistry)
{
    // The level file has to be written before the scene is loaded from it.
    WriteLevelFile(harness, harness.soundLevel.data(), harness.soundLevel.size());
    LoadSceneAndPlay(1, 2);
    auto* overlay = FindOn<Canvas>("Overlay Canvas", ClassIDs::Canvas);
    auto* popup = FindOn<Canvas>("Popup Canvas", ClassIDs::Canvas);
    auto* cameraCanvas = FindOn<Canvas>("Camera Canvas", ClassIDs::Canvas);
    auto* world = FindOn<Canvas>("World Canvas", ClassIDs::Canvas);
    // Assertions rather than expectations, since all four pointers are dereferenced below.
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(cameraCanvas, nullptr);
    ASSERT_NE(world, nullptr);

    EXPECT_EQ(overlay->GetRenderMode(), Canvas::kScreenSpaceOverlay);
    EXPECT_EQ(cameraCanvas->GetRenderMode(), Canvas::kScreenSpaceCamera);
    EXPECT_NE(cameraCanvas->GetCamera(), nullptr);
    EXPECT_EQ(cameraCanvas->GetPlaneDistance(), 20.0f);
    EXPECT_TRUE(cameraCanvas->GetPixelPerfect());
    EXPECT_EQ(world->GetRenderMode(), Canvas::kWorldSpace);
    EXPECT_EQ(popup->GetParentCanvas(), overlay);
    EXPECT_TRUE(popup->GetOverrideSorting());
    EXPECT_EQ(popup->GetSortingOrder(), 5);

    const UI::CanvasRegistry* registry = UI::GetCanvasRegistry();
    ASSERT_NE(registry, nullptr);
    // The list's size is the bound for IndexOf: a canvas whose index is not below it counts as not
    // listed.
    const int listed = static_cast<int>(registry->GetCanvases().size());
    for (const Canvas* canvas : {overlay, popup, cameraCanvas, world})
        EXPECT_LT(registry->IndexOf(canvas), listed) << canvas->GetName();
    EXPECT_LT(registry->IndexOf(overlay), registry->IndexOf(popup)) << "sorting order 1 before 5";

    auto* faded = FindOn<CanvasGroup>("Overlay Canvas", ClassIDs::CanvasGroup);
    auto* alone = FindOn<CanvasGroup>("Sign", ClassIDs::CanvasGroup);
    ASSERT_NE(faded, nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_FLOAT_EQ(faded->GetAlpha(), 0.8f);
    EXPECT_FALSE(alone->GetInteractable());
    EXPECT_TRUE(alone->GetIgnoreParentGroups());
    // The popup is a nested canvas and takes the 0.8 of the group on its parent, the overlay
    // canvas. Overriding the sorting does not cut it off from the groups above.
    EXPECT_FLOAT_EQ(popup->CalculateCanvasAlpha(), 0.8f);

    auto* masked = FindOn<CanvasRenderer>("Masked", ClassIDs::CanvasRenderer);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->GetVertexCount(), 0) << "vertices are not stored";
    // This link is not part of the stored data, so it holds only once frames have been played
    // after loading.
    EXPECT_EQ(masked->GetCanvas(), overlay) << "adopted by the frame's element list build";
}

}  // namespace
