// orvane-test: own-program
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "fuzz/LevelLoadFuzzInput.h"

// Sound levels read by the loading thread of a running player: what is read
// there is linked up on the main thread, and a level's objects go with it.

namespace {

// A game object "Line" with a line renderer of three points.
void AddLineLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    GameObject* go = AddGameObject(builder, level, "Line");
    auto* line = builder.Create<LineRenderer>(level, ClassIDs::LineRenderer);
    line->Reset();
    const Vector3f points[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    line->SetPositions(points, 3);
    go->AddComponentInternal(line);
}

// Reading a line renderer once looked at its game object from the loading
// thread, which took that game object out of the level half-loaded: the
// level lost it, and the renderer outlived it with a pointer to it.
TEST(BackgroundLevelLoadTest, ALineRendererIsReadWithoutLinkingItsGameObject)
{
    StartLevelLoadHarness(&AddLineLevel);
    {
        ConsoleCapture capture;
        LoadSceneAndPlay(1, 1);
        EXPECT_EQ(ConsoleCapture::Text().find("Internal thread activation error"), std::string::npos)
            << ConsoleCapture::Text();
    }
    LabeledArray<Object*> lines{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::LineRenderer, &lines, false);
    ASSERT_EQ(lines.size(), 1u);
    auto* line = static_cast<LineRenderer*>(lines[0]);
    GameObject* go = line->GetGameObjectPtr();
    LabeledArray<Object*> gameObjects{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    // Compared as pointers first: a game object that is gone is not followed.
    ASSERT_NE(std::find(gameObjects.begin(), gameObjects.end(), go), gameObjects.end());
    EXPECT_STREQ(go->GetName(), "Line");
    EXPECT_EQ(go->GetComponentIndex(line), 1);
    EXPECT_EQ(line->GetPositionCount(), 3);

    ConsoleCapture capture;
    LoadSceneAndPlay(2, 1);
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::LineRenderer, nullptr, false), 0);
}

}  // namespace
