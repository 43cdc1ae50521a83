/*
 * Checks the binding that lets animation drive blend shape weights, converting between attribute
 * text, channel name hashes, property paths and weight indices. GiveChannels fills the fixture's
 * mesh and hands it to the renderer, so a test can change the channel count between a bind and a
 * later read or write. The last test leaves the fixture's own binding aside and goes through the
 * renderer class's initialise and cleanup callbacks instead.
 */
#include "Runtime/geometry/skinning/BlendshapePropertyBinding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

uint32_t Crc(const std::string& text)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

class BlendshapePropertyBindingTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(points, 3);
        renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
        MakeGameObject("Face", false)->AddComponentInternal(renderer);
    }
    void TearDown() override { DestroyObjectAndFree(mesh); }

    // The mesh gets the first `count` of three named channels.
    void GiveChannels(int count)
    {
        static const char* const kNames[3] = {"Smile", "Blink", "Frown"};
        std::vector<MeshBlendShapeChannel>& channels = mesh->GetBlendShapeData().channels;
        // Shrinking drops the last names: after GiveChannels(2) there is no "Frown" left to bind
        // to.
        channels.resize(count);
        for (int i = 0; i < count; ++i) {
            channels[i].name.Assign(kNames[i], MemoryLabel::Geometry);
            // A GenericBinding carries the hash and not the text, so each channel needs its hash
            // filled in here, with the same CRC that the attribute test expects.
            channels[i].nameHash = Crc(kNames[i]);
        }
        renderer->SetMesh(mesh);
    }

    BlendshapePropertyBinding binding;
    LogCapture log;
    Mesh* mesh = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

} // namespace

TEST_F(BlendshapePropertyBindingTest, AttributesBecomeTheCrcOfTheChannelName)
{
    struct Case {
        std::string attribute;
        bool reference;
        bool accepted;
        uint32_t hash;
    };
    // The same text is accepted with `reference` false and refused with it true. A raw property
    // path is refused too, since it lacks the "blendShape." prefix.
    const Case cases[] = {
        {"blendShape.", false, true, 0u},
        {"blendShape.Blink", false, true, Crc("Blink")},
        {"blendShape.Blink", true, false, 0u},
        {"m_BlendShapeWeights.Array.data[1]", false, false, 0u},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the hash of an accepted attribute cannot linger into a
        // refused one, which has to leave 0.
        GenericBinding generic;
        EXPECT_EQ(binding.AttributeToBinding(c.attribute, c.reference, generic), c.accepted) << c.attribute;
        EXPECT_EQ(generic.attribute, c.hash) << c.attribute;
    }
}

TEST_F(BlendshapePropertyBindingTest, BindingFindsTheFirstChannelWithTheHashOrRefuses)
{
    GenericBinding generic;
    ASSERT_TRUE(binding.AttributeToBinding("blendShape.Frown", false, generic));
    BoundProperty bound;
    EXPECT_EQ(binding.Bind(renderer, generic, bound), -1) << "no mesh";
    GiveChannels(2);
    EXPECT_EQ(binding.Bind(renderer, generic, bound), -1) << "no such channel";
    GiveChannels(3);
    ASSERT_EQ(binding.Bind(renderer, generic, bound), kFloatValueType);
    EXPECT_EQ(bound.extra, 2);
    EXPECT_EQ(bound.targetObject, renderer);

    binding.WriteFloat(bound, 0.75f);
    EXPECT_EQ(renderer->BlendShapeWeight(2), 0.75f);
    EXPECT_EQ(binding.ReadFloat(bound), 0.75f);
    // A mesh with fewer channels later: reads give 0, writes are refused.
    GiveChannels(2);
    EXPECT_EQ(binding.ReadFloat(bound), 0.0f);
    binding.WriteFloat(bound, 1.0f);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    // The mesh now has two channels, but the renderer still holds three weights from before. The
    // write to index 2 is refused because of the channel count, while the message prints the
    // weight count, 3.
    EXPECT_EQ(LogCapture::Entries()[0].message, "Array index (2) is out of bounds (size=3)");
}

TEST_F(BlendshapePropertyBindingTest, PropertyPathsAndAttributesConvert)
{
    const std::string third = "m_BlendShapeWeights.Array.data[2]";
    GiveChannels(2);
    EXPECT_EQ(binding.PropertyPathToAttribute(renderer, third), "");
    GiveChannels(3);
    EXPECT_EQ(binding.PropertyPathToAttribute(renderer, third), "blendShape.Frown");
    // An index of -1 gives the bare prefix, which AttributeToBinding accepts as well, whereas
    // index 2 on a mesh with two channels gives no attribute at all.
    EXPECT_EQ(binding.PropertyPathToAttribute(renderer, "m_BlendShapeWeights.Array.data[-1]"), "blendShape.");
    EXPECT_EQ(binding.PropertyPathToAttribute(renderer, "m_Materials.Array.data[0]"), "");
    EXPECT_EQ(binding.PropertyPathToAttribute(mesh, third), "") << "not a skinned mesh renderer";

    BoundProperty bound;
    // The path is built from this index alone; no target object is set.
    bound.extra = 3;
    EXPECT_EQ(binding.BindingToPropertyPath(bound), "m_BlendShapeWeights.Array.data[3]");
}

TEST_F(BlendshapePropertyBindingTest, TheClassCallbacksRegisterAndReleaseTheBinding)
{
    // Removes an earlier installation, if there is one, so that the binding found below is the
    // work of the initialise call.
    BlendshapePropertyBinding::Uninstall();
    InitializeSkinnedMeshRendererClass();
    IAnimationBinding* registered = GetAnimationBindingRegistry().FindCustomBinding(
        ClassIDs::SkinnedMeshRenderer, BlendshapePropertyBinding::kBindingKind);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered, BlendshapePropertyBinding::Installed());
    CleanupSkinnedMeshRendererClass();
    EXPECT_EQ(GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::SkinnedMeshRenderer,
                                                              BlendshapePropertyBinding::kBindingKind),
              nullptr);
    EXPECT_EQ(BlendshapePropertyBinding::Installed(), nullptr);
}
