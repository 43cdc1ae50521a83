/*
 * Checks that reading settings from bytes replaces a shader list already held, that the type tree
 * describes that list as a vector of shader references, and that the class callbacks create and
 * remove the camera registry. The first test round-trips objects from a small helper through the
 * byte writer and reader. The second brings the object runtime up step by step, so the order of
 * its start-up calls matters.
 */
#include <gtest/gtest.h>

#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/GraphicsSettings.h"
#include "scene/GameObjectTestSupport.h"

namespace {

GraphicsSettings* MakeSettings(int shaderCount)
{
    auto* settings = CreateSceneObject<GraphicsSettings>(ClassIDs::GraphicsSettings);
    GraphicsSettings::ShaderList shaders{LabelAllocator<PPtr<Shader>>(MemoryLabel::Renderer)};
    // Ids run 100, 102, 104 and so on, so an element read back can be matched to its index.
    for (int i = 0; i < shaderCount; ++i)
        shaders.emplace_back(InstanceID(100 + 2 * i));
    settings->SetAlwaysIncludedShaders(shaders);
    return settings;
}

TEST(GraphicsSettings, ReadingReplacesTheWholeShaderList)
{
    StartSceneRuntime();
    // Three written entries must shrink a list of five and zero must empty it; a reader that
    // appended, or passed over an empty list, would leave old entries behind.
    for (int written : {3, 0}) {
        SCOPED_TRACE(written);
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*MakeSettings(written), bytes, 0);
        GraphicsSettings* settings = MakeSettings(5);
        ReadObjectFromBytes(*settings, bytes, 0);
        ASSERT_EQ(settings->GetAlwaysIncludedShaders().size(), size_t(written));
        for (int i = 0; i < written; ++i)
            EXPECT_EQ(settings->GetAlwaysIncludedShaders()[size_t(i)].GetInstanceID(), 100 + 2 * i);
    }

    TypeTree tree;
    BuildTypeTree(*MakeSettings(1), tree, 0);
    EXPECT_EQ(tree.m_Type, "GraphicsSettings");
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree& list = tree.m_Children.front();
    EXPECT_EQ(list.m_Name, "m_AlwaysIncludedShaders");
    EXPECT_EQ(list.m_Type, "vector");
    ASSERT_EQ(list.m_Children.size(), 1u);
    const TypeTree& array = list.m_Children.front();
    EXPECT_EQ(array.m_Type, "Array");
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(array.m_Children.front().m_Name, "size");
    EXPECT_EQ(array.m_Children.back().m_Name, "data");
    EXPECT_EQ(array.m_Children.back().m_Type, "PPtr<Shader>");
}

TEST(GraphicsSettings, TheClassCallbacksMakeAndDestroyTheCameraRegistry)
{
    StartObjectRuntime(false);
    RegisterClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    EXPECT_EQ(CurrentCameraRegistry(), nullptr);
    // Registering the classes leaves the registry null; it exists from this call until the cleanup
    // callbacks.
    CallClassInitCallbacks();
    BuildMessageRegistry();
    ASSERT_NE(CurrentCameraRegistry(), nullptr);
    EXPECT_EQ(GetBackBufferViewport().width, 128);
    CurrentCameraRegistry()->SetWindowRect(Rectf(0.0f, 0.0f, 640.0f, 480.0f));
    EXPECT_EQ(GetBackBufferViewport().width, 640);
    CallClassCleanupCallbacks();
    EXPECT_EQ(CurrentCameraRegistry(), nullptr);
}

}  // namespace
