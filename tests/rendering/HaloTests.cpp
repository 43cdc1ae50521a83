/*
 * Drives the halo manager and the Halo component against a capturing device, so that vertices,
 * view matrices and chunk requests can be read back. The fixture puts a manager in its slot and
 * makes a camera current. Tests then add entries, register the halo shader when something is to be
 * drawn, call RenderHalos and look at the captured stream. The component test passes no manager to
 * the component and finds its entry in the fixture's one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Halo.h"
#include "Runtime/rendering/HaloManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "rendering/StreamCaptureDevice.h"
#include "shading/ShaderAssetFixture.h"

namespace {

// A scene with a halo manager, a camera at the origin looking down +z (view
// depth = -z) and the halo shader, drawn through a capturing device.
class HaloTest : public ShaderAssetTest {
protected:
    HaloTest()
    {
        // The capturing device is a member of this class and is gone before the base class
        // destructor runs, so the destructor has to make the base fixture's device current again.
        SetCurrentGfxDevice(&capture);
        manager = CreateSceneObject<HaloManager>(ClassIDs::HaloManager);
        SetManagerSlot(kHaloManagerSlot, manager);
        manager->OnAwake(0);
        GameObject* go = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
    }
    ~HaloTest() override
    {
        SetManagerSlot(kHaloManagerSlot, nullptr);
        SetCurrentGfxDevice(&device);
    }

    void AddShaderOfHalos()
    {
        AddShader(R"(Shader "Hidden/Internal-Halo" { SubShader { Pass { ZWrite Off } } })", true);
    }
    // A halo at view depth -depth.
    int AddHaloAt(float x, float y, float depth, float size, ColorRGBA32 color, uint32_t layerMask = 1)
    {
        const int handle = manager->AddHalo();
        manager->UpdateHalo(handle, Vector3f(x, y, depth), color, size, layerMask);
        return handle;
    }

    StreamCaptureDevice capture;
    HaloManager* manager = nullptr;
    Camera* camera = nullptr;
};

// A new handle is the last entry's plus one, not a running count. With 1, 2, 3 added and 2 deleted
// the next is 4; once 4 and 3 are gone the last entry is 1, so 2 is handed out again. A handle
// kept after its deletion can therefore come to mean another halo.
TEST_F(HaloTest, HandlesFollowTheLastEntryAndDeletingKeepsTheOrder)
{
    EXPECT_EQ(manager->AddHalo(), 1);
    // The reference is read before the next AddHalo, since growing the list may move its entries.
    const HaloManager::Entry& fresh = manager->GetHalos()[0];
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
    EXPECT_EQ(manager->AddHalo(), 2);
    EXPECT_EQ(manager->AddHalo(), 3);
    manager->DeleteHalo(2);
    manager->UpdateHalo(2, Vector3f(1, 1, 1), ColorRGBA32(1, 2, 3, 4), 9.0f, 8u);  // gone: nothing changes
    ASSERT_EQ(manager->GetHalos().size(), 2u);
    EXPECT_EQ(manager->GetHalos()[0].handle, 1);
    EXPECT_EQ(manager->GetHalos()[1].handle, 3);
    EXPECT_EQ(manager->GetHalos()[1].size, 1.0f);
    EXPECT_EQ(manager->AddHalo(), 4);
    manager->DeleteHalo(4);
    manager->DeleteHalo(3);
    EXPECT_EQ(manager->AddHalo(), 2) << "the last entry's handle + 1";
}

// The factor is 1 at a distance of one size, 129 half way and 256 from two sizes on. For size 2 at
// z -3 the distance is one and a half sizes, hence 129 again. A size that is not a number gives 0
// in the checked channels.
TEST_F(HaloTest, ColoursFadeWithinTwoSizesOfTheCamera)
{
    const ColorRGBA32 color(200, 100, 50, 255);
    const struct {
        float z, size;
        int k;  // the channel factor; 256 = unchanged
    } cases[] = {{-1.5f, 1.0f, 129}, {-1.0f, 1.0f, 1},   {-2.0f, 1.0f, 256},
                 {-7.0f, 2.0f, 256}, {-3.0f, 2.0f, 129}, {-1.5f, std::nanf(""), 0}};  // a size read as not-a-number
    for (const auto& c : cases) {
        const ColorRGBA32 faded = HaloManager::FadedColor(color, c.z, c.size);
        // The product is shifted, which rounds down: 200 x 129 >> 8 is 100 and 255 x 129 >> 8 is
        // 128, while a factor of 1 takes 200 to 0.
        EXPECT_EQ(faded.Red(), (200 * c.k) >> 8) << c.z;
        EXPECT_EQ(faded.Green(), (100 * c.k) >> 8) << c.z;
        EXPECT_EQ(faded.Alpha(), (255 * c.k) >> 8) << c.z;
    }
}

TEST_F(HaloTest, HalosAreWrittenInViewSpaceAsOneStrip)
{
    AddShaderOfHalos();
    const ColorRGBA32 color(200, 100, 50, 255);
    AddHaloAt(0.5f, 0.25f, 1.5f, 1.0f, color);
    AddHaloAt(0.0f, 0.0f, 0.99f, 1.0f, color);                // closer than its size: skipped
    AddHaloAt(0.0f, 0.0f, 5.0f, 1.0f, color, 1u << 3);        // layer the camera does not see
    camera->SetCullingMask(~(1u << 3));
    manager->RenderHalos();

    ASSERT_EQ(capture.stream.drawn.size(), 1u);
    // Room is asked for the three halos in the list before any is skipped, 63 vertices; the 21
    // written for the one that passes are what is released.
    EXPECT_EQ(capture.stream.askedVertices, 3u * 21u);
    EXPECT_EQ(capture.stream.askedMode, kDrawTriangleStrip);
    ASSERT_EQ(capture.stream.released, std::vector<uint32_t>{21u});
    const uint32_t faded = HaloManager::FadedColor(color, -1.5f, 1.0f).rgba;
    // Vertices 0, 1 and 20 are the centre, pulled 0.333 towards the camera, with the middle of the
    // texture. The rim stays at -1.5 and reaches one size from the centre: x from -0.5 to 1.5, y
    // from -0.75 to 1.25. Vertices 2 and 18 coincide where the rim closes, and the doubled first
    // vertex gives the strip's first triangle no area.
    const struct {
        size_t index;
        float x, y, z, u, v;
    } expected[] = {{0, 0.5f, 0.25f, -1.5f + 0.333f, 0.5f, 0.5f},  {1, 0.5f, 0.25f, -1.5f + 0.333f, 0.5f, 0.5f},
                    {2, -0.5f, 0.25f, -1.5f, 0.0f, 0.5f},          {4, -0.5f, -0.75f, -1.5f, 0.0f, 0.0f},
                    {12, 1.5f, 1.25f, -1.5f, 1.0f, 1.0f},          {18, -0.5f, 0.25f, -1.5f, 0.0f, 0.5f},
                    {20, 0.5f, 0.25f, -1.5f + 0.333f, 0.5f, 0.5f}};
    for (const auto& e : expected) {
        const CapturingStreamVBO::Vertex v = capture.stream.At(0, e.index);
        EXPECT_NEAR(v.x, e.x, 1e-5f) << e.index;
        EXPECT_NEAR(v.y, e.y, 1e-5f) << e.index;
        EXPECT_NEAR(v.z, e.z, 1e-5f) << e.index;
        EXPECT_EQ(v.u, e.u) << e.index;
        EXPECT_EQ(v.v, e.v) << e.index;
        EXPECT_EQ(v.color, faded) << e.index;
    }
    // Drawn with the view at identity; the camera's view is back afterwards.
    ASSERT_EQ(capture.viewMatrices.size(), 2u);
    // The vertices are in view space already, so another view matrix would transform them a second
    // time.
    EXPECT_TRUE(capture.viewMatrices[0].IsIdentity(1e-6f));
}

// 3120 halos of 21 vertices make 65520; one more would make 65541, past what 16 bits can count.
// The remaining 80 are dropped rather than put in a second chunk.
TEST_F(HaloTest, OnlyTheFirst3120HalosAreDrawnInOneCall)
{
    AddShaderOfHalos();
    for (int i = 0; i < 3200; ++i)
        AddHaloAt(static_cast<float>(i), 0.0f, 10.0f, 1.0f, ColorRGBA32(255, 255, 255, 255));
    manager->RenderHalos();
    EXPECT_EQ(capture.stream.chunks, 1);
    EXPECT_EQ(capture.stream.askedVertices, 3120u * 21u);
    ASSERT_EQ(capture.stream.drawn.size(), 1u);
    EXPECT_EQ(capture.stream.released[0], 3120u * 21u);
    // Index 3119 x 21 is the first vertex of the last halo drawn, its centre, and each halo's x is
    // its own index.
    EXPECT_EQ(capture.stream.At(0, 3119 * 21).x, 3119.0f) << "the last halo drawn is the 3120th";
}

TEST_F(HaloTest, NothingIsDrawnWithoutTheShaderOrAChunk)
{
    AddHaloAt(0.0f, 0.0f, 10.0f, 1.0f, ColorRGBA32(255, 255, 255, 255));
    manager->RenderHalos();
    EXPECT_EQ(capture.stream.chunks, 0) << "no halo shader";
    AddShaderOfHalos();
    // A failed chunk leaves no lasting state: the next call that gets a chunk draws again.
    capture.stream.failChunk = true;
    manager->RenderHalos();
    EXPECT_TRUE(capture.stream.drawn.empty());
    capture.stream.failChunk = false;
    manager->RenderHalos();
    EXPECT_EQ(capture.stream.drawn.size(), 1u);
}

TEST_F(HaloTest, TheManagerIsARenderableAtQueue3000)
{
    // A reference to the registry's live container, so the checks below see additions and removals
    // without fetching it again.
    const auto& renderables = CurrentCameraRegistry()->GetRenderables();
    ASSERT_EQ(renderables.count(HaloManager::kRenderQueue), 1u);
    EXPECT_EQ(renderables.find(HaloManager::kRenderQueue)->second, manager);
    manager->OnAwake(0);
    EXPECT_EQ(renderables.size(), 1u) << "added once";
    DestroyObjectAndFree(manager);
    // The manager is freed by now, so the slot must not go on pointing at it.
    SetManagerSlot(kHaloManagerSlot, nullptr);
    EXPECT_TRUE(renderables.empty());
}

TEST_F(HaloTest, AHaloComponentKeepsItsEntryAtItsObject)
{
    GameObject* go = MakeGameObject("glow", false);
    // Layer and position are set before the component is added, so its new entry has to pick them
    // up; layer 4 becomes mask 16. The later move has to reach the entry without any call on the
    // halo.
    go->SetLayer(4);
    go->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto* halo = static_cast<Halo*>(AddComponentByName(*go, "Halo"));
    ASSERT_NE(halo->GetHandle(), 0);
    ASSERT_EQ(manager->GetHalos().size(), 1u);
    const HaloManager::Entry& entry = manager->GetHalos()[0];
    EXPECT_EQ(entry.color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(entry.size, 5.0f);
    EXPECT_EQ(entry.layerMask, 1u << 4);
    EXPECT_EQ(entry.position.y, 2.0f);

    go->GetTransform()->SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(manager->GetHalos()[0].position.x, 4.0f);

    // The colour is stored packed, then the size.
    TypeTree tree;
    BuildTypeTree(*halo, tree, 0);
    ASSERT_GE(tree.m_Children.size(), 2u);
    // Counted from the end so that fields placed before these two do not matter; the size check
    // above keeps the step back inside the list.
    const TypeTree& color = *std::prev(tree.m_Children.end(), 2);
    const TypeTree& size = tree.m_Children.back();
    EXPECT_EQ(color.m_Name, "m_Color");
    EXPECT_EQ(color.m_Version, 2);
    EXPECT_EQ(color.m_MetaFlag & 0x800, 0x800);
    ASSERT_EQ(color.m_Children.size(), 1u);
    EXPECT_EQ(color.m_Children.front().m_Name, "rgba");
    EXPECT_EQ(color.m_Children.front().m_Type, "unsigned int");
    EXPECT_EQ(size.m_Name, "m_Size");
    EXPECT_EQ(size.m_MetaFlag & 0x800, 0x800);
    // Disabling deletes the entry and sets the handle to 0, which stands for no entry because
    // handles start at 1.
    halo->SetEnabled(false);
    EXPECT_TRUE(manager->GetHalos().empty());
    EXPECT_EQ(halo->GetHandle(), 0);
}

TEST(HaloShaderTextTest, TheBuiltInHaloAndFlareShadersBuild)
{
    // The using declaration makes Build callable from outside the fixture, and TestBody needs a
    // body because it is pure virtual in googletest's Test class.
    struct Builder : ShaderBuildTest {
        using ShaderBuildTest::Build;
        void TestBody() override {}
    } builder;
    for (const std::string& text : {HaloShaderText(), FlareShaderText()})
        EXPECT_NE(builder.Build(text), nullptr) << text;
}

}  // namespace
