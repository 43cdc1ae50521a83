/*
 * Checks how SpriteRenderer groups, tints and draws sprites. NextBatch cuts a run of index and
 * vertex counts into ranges, RenderMultiple draws a run of renderers, and Draw handles one
 * renderer and is counted as a batch as well. SetSprite comes before drawing and also refreshes
 * the bounds and the property block. Results are mostly read from the device's frame statistics,
 * which are reset before a new count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

// Its sprites keep their vertices at the defaults, since the tests look at counts, indices and
// placement, not at shapes.
class SpriteRendererTest : public TextureTest {
protected:
    SpriteRenderer* MakeRenderer() { return Make<SpriteRenderer>(ClassIDs::SpriteRenderer); }
    // A sprite of `quads` quads (4 vertices, 6 indices each).
    Sprite* MakeQuadSprite(int quads)
    {
        Sprite* sprite = Make<Sprite>(ClassIDs::Sprite);
        sprite->SetRect(Rectf(0, 0, 100, 50));
        SpriteRenderData& rd = sprite->GetRenderData();
        for (int q = 0; q < quads; ++q) {
            // Taken before the resize, so the new indices point at the new vertices: the second
            // quad starts at 4 and adds 4, 5, 6, 6, 5, 7.
            const uint16_t base = static_cast<uint16_t>(rd.vertices.size());
            rd.vertices.resize(rd.vertices.size() + 4);
            for (uint16_t index : {0, 1, 2, 2, 1, 3})
                rd.indices.push_back(static_cast<uint16_t>(base + index));
        }
        return sprite;
    }
    using Batches = std::vector<std::vector<uint32_t>>;
    // The index counts of each planned batch's drawn elements.
    static Batches Plan(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& vertices)
    {
        std::vector<SpriteRenderer::BatchCounts> counts(indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            counts[i] = {indices[i], vertices[i]};
        const int count = static_cast<int>(counts.size());
        Batches result;
        for (int first = 0; first < count;) {
            // The next start is counted from range.first, which NextBatch chooses, and not from
            // the start that was asked for. Each range must hold at least one element, or the walk
            // would not move on.
            const SpriteRenderer::BatchRange range = SpriteRenderer::NextBatch(counts.data(), count, first);
            EXPECT_GT(range.count, 0);
            first = range.first + range.count;
            // A range with nothing to draw is consumed but is not a batch; two sprites without
            // indices therefore give an empty plan.
            if (range.indexCount == 0)
                continue;
            std::vector<uint32_t>& batch = result.emplace_back();
            for (int i = range.first; i < range.first + range.count; ++i)
                if (indices[i] != 0)
                    batch.push_back(indices[i]);
        }
        return result;
    }
};

}  // namespace

TEST_F(SpriteRendererTest, RunsSplitIntoBatchesByIndexAndVertexTotals)
{
    struct Case {
        std::vector<uint32_t> indices;
        std::vector<uint32_t> vertices;
        Batches expected;
    };
    // A large sprite stands alone whether it comes before or after a small one, while 600 and 100
    // share a batch. In the last case two sprites make 60,000 vertices, and a third would make
    // 90,000.
    const Case cases[] = {
        {{1500, 600, 100}, {4, 4, 4}, {{1500}, {600, 100}}},
        {{100, 3000}, {4, 4}, {{100}, {3000}}},
        {{3000, 100}, {4, 4}, {{3000}, {100}}},
        // Sprites that cannot draw join the run and add nothing.
        {{0, 600, 0, 600, 0}, {0, 4, 0, 4, 0}, {{600, 600}}},
        {{0, 0}, {0, 0}, {}},
        // A batch never holds more than 65,535 vertices.
        {{600, 600, 600}, {30000, 30000, 30000}, {{600, 600}, {600}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plan(c.indices, c.vertices), c.expected);
}

TEST_F(SpriteRendererTest, TintIsConvertedToLinearOnlyInLinearSpace)
{
    // In linear space 0.5 becomes about 0.214 in red, green and blue, and alpha keeps 0.5. In
    // gamma space 0.5 x 255 = 127.5 is rounded up to 128. The 0.004 allowed is about one 8-bit
    // step.
    const ColorRGBA half(0.5f, 0.5f, 0.5f, 0.5f);
    const ColorRGBA32 linear = SpriteRenderer::DrawColor(half, 1);
    EXPECT_NEAR(linear.Red() / 255.0f, 0.214f, 0.004f);
    EXPECT_NEAR(linear.Green() / 255.0f, 0.214f, 0.004f);
    EXPECT_NEAR(linear.Blue() / 255.0f, 0.214f, 0.004f);
    EXPECT_NEAR(linear.Alpha() / 255.0f, 0.5f, 0.004f);
    const ColorRGBA32 gamma = SpriteRenderer::DrawColor(half, 0);
    EXPECT_EQ(gamma.Red(), 128);
    EXPECT_EQ(gamma.Alpha(), 128);
}

TEST_F(SpriteRendererTest, SettingTheSpriteRefreshesBoundsAndPropertyBlockOnce)
{
    SpriteRenderer* renderer = MakeRenderer();
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(renderer->GetColor(), ColorRGBA(1, 1, 1, 1));
    renderer->Reset();
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), SpriteRenderer::GetDefaultMaterial().GetInstanceID());
    // Starts out nonzero, so the zero bounds of a renderer with no sprite must have been written
    // by the call.
    AABB bounds(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    ASSERT_TRUE(renderer->GetLocalBounds(bounds));
    EXPECT_EQ(bounds.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0, 0, 0));

    Sprite* sprite = MakeQuadSprite(1);
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(64, 32, TextureFormat::RGBA32, 0));
    // Set before SetSprite, which takes the sizes in the property block from this texture.
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
    renderer->SetSprite(sprite->GetInstanceID());
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    const float* texelSize =
        renderer->GetCustomProperties()->GetVector(ShaderPropertyID::FromName("_MainTex_TexelSize"));
    ASSERT_NE(texelSize, nullptr);
    EXPECT_EQ(texelSize[0], texture->GetTexelSizeX());
    EXPECT_EQ(texelSize[2], 64.0f);
    EXPECT_EQ(texelSize[3], 32.0f);
    ASSERT_TRUE(renderer->GetLocalBounds(bounds));
    // Half of 100 and 50 pixels at the default 100 pixels per unit; the depth of 0.1 does not come
    // from the rect.
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.25f, 0.1f));

    // Reading the transform info clears its dirty mark. Setting the same sprite again then has to
    // leave the mark, the hash and the number of values as they were.
    renderer->GetTransformInfo();
    ASSERT_FALSE(renderer->IsTransformInfoDirty());
    const uint32_t hash = renderer->GetCustomPropertiesHash();
    const size_t values = renderer->GetCustomProperties()->GetValues().size();
    renderer->SetSprite(sprite->GetInstanceID());
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
    EXPECT_EQ(renderer->GetCustomPropertiesHash(), hash);
    EXPECT_EQ(renderer->GetCustomProperties()->GetValues().size(), values);
    // The transform type marks the matrix as carrying its scale.
    EXPECT_EQ(renderer->GetTransformInfo().transformType & 3u, 2u);
}

// m_Sprite is accepted with the flag true and refused with false; m_Color is refused both ways.
// The value is an object reference, so it travels through WriteReference and ReadReference, and
// ReadFloat gives 0.
TEST_F(SpriteRendererTest, TheAnimationBindingSwitchesSpritesOnly)
{
    SpriteRendererAnimationBinding binding;
    GenericBinding generic;
    EXPECT_TRUE(binding.AttributeToBinding("m_Sprite", true, generic));
    EXPECT_FALSE(binding.AttributeToBinding("m_Sprite", false, generic));
    EXPECT_FALSE(binding.AttributeToBinding("m_Color", true, generic));
    EXPECT_FALSE(binding.AttributeToBinding("m_Color", false, generic));

    SpriteRenderer* renderer = MakeRenderer();
    Sprite* sprite = MakeQuadSprite(1);
    BoundProperty bound;
    EXPECT_EQ(binding.Bind(renderer, generic, bound), ClassIDs::Sprite);
    EXPECT_EQ(bound.targetObject, renderer);
    binding.WriteReference(bound, sprite->GetInstanceID());
    EXPECT_EQ(binding.ReadReference(bound), sprite->GetInstanceID());
    EXPECT_EQ(binding.ReadFloat(bound), 0.0f);

    InitializeSpriteRendererClass();
    EXPECT_NE(GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::SpriteRenderer,
                                                              SpriteRendererAnimationBinding::kBindingKind),
              nullptr);
    // The binding sits in a global registry, so each initialization is paired with a cleanup that
    // takes it out again.
    CleanupSpriteRendererClass();
    EXPECT_EQ(GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::SpriteRenderer,
                                                              SpriteRendererAnimationBinding::kBindingKind),
              nullptr);
}

TEST_F(SpriteRendererTest, BatchesDrawValidSpritesAndFenceThem)
{
    SpriteRenderer* good = MakeRenderer();
    SpriteRenderer* bad = MakeRenderer();
    SpriteRenderer* empty = MakeRenderer();
    // Three kinds of input: 2 quads with 8 vertices, a sprite with an index out of range, and a
    // renderer with no sprite. The first alone is drawn and fenced; the others do not stop the
    // batch.
    Sprite* goodSprite = MakeQuadSprite(2);
    Sprite* badSprite = MakeQuadSprite(1);
    badSprite->GetRenderData().indices[4] = 4;  // past its 4 vertices
    good->SetSprite(goodSprite->GetInstanceID());
    bad->SetSprite(badSprite->GetInstanceID());

    SpriteRenderer::BatchElement elements[3];
    elements[0].renderer = good;
    elements[1].renderer = bad;
    elements[2].renderer = empty;
    for (SpriteRenderer::BatchElement& element : elements)
        element.worldMatrix.MakeIdentity();
    ChannelAssigns channels;
    LogCapture log;
    device.GetFrameStats() = GfxDeviceStats();
    SpriteRenderer::RenderMultiple(elements, 3, channels);
    EXPECT_EQ(device.GetFrameStats().batches, 1);
    EXPECT_EQ(device.GetFrameStats().batchedDrawCalls, 1);
    EXPECT_EQ(device.GetFrameStats().batchedVertices, 8);
    EXPECT_TRUE(goodSprite->IsFencePending());
    EXPECT_FALSE(badSprite->IsFencePending());
    ASSERT_FALSE(LogCapture::Entries().empty());

    // Refused index data is not drawn alone either; a count that is not a
    // multiple of 3 is refused the same way.
    device.GetFrameStats() = GfxDeviceStats();
    bad->Draw(0, channels);
    // These indices are in range, so the count of 4 is the one reason left to refuse them.
    badSprite->GetRenderData().indices = {0, 1, 2, 3};
    bad->Draw(0, channels);
    EXPECT_EQ(device.GetFrameStats().batches, 0);
    good->Draw(0, channels);
    EXPECT_EQ(device.GetFrameStats().batches, 1);

    device.fenceWaits.clear();
    made.erase(std::find(made.begin(), made.end(), goodSprite));
    DestroyObjectAndFree(goodSprite);
    EXPECT_EQ(device.fenceWaits.size(), 1u);
}

TEST_F(SpriteRendererTest, ASingleSpriteIsDrawnWhereItsTransformPlacesIt)
{
    // Records the placement of each sprite handed to the batch.
    struct PlacementDevice : RecordingGfxDevice {
        void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchGeometry* sprite, uint32_t vertexCount,
                                const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color) override
        {
            // Transforming the origin gives the matrix's translation; a null matrix is noted as
            // the origin itself.
            placements.push_back(matrix != nullptr ? matrix->MultiplyPoint3(Vector3f()) : Vector3f());
            RecordingGfxDevice::DynamicBatchSprite(matrix, sprite, vertexCount, indices, indexCount, color);
        }
        std::vector<Vector3f> placements;
    } placed;
    GameObject* go = MakeGameObject("Sprite", false);
    made.push_back(go);
    go->GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    // Destroyed with its game object.
    auto* renderer = CreateSceneObject<SpriteRenderer>(ClassIDs::SpriteRenderer);
    go->AddComponentInternal(renderer);
    renderer->SetSprite(MakeQuadSprite(1)->GetInstanceID());
    // A single draw takes the batch path as well, so the position arrives through the matrix.
    renderer->Draw(0, ChannelAssigns());
    EXPECT_EQ(placed.placements, std::vector<Vector3f>{Vector3f(3, 0, 0)});
    EXPECT_EQ(placed.GetFrameStats().batches, 1);
}
