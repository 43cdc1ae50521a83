/*
 * Checks how animation paths on a renderer become bindings and what reading and writing through
 * them does. A path is first turned into a GenericBinding, then bound to the fixture's renderer as
 * a BoundProperty, and values pass through that. Material property values land in the renderer's
 * property block, while slot paths replace material references in its list. The last test looks
 * both bindings up in the registry under the Renderer class.
 */
#include "Runtime/rendering/RendererAnimationBinding.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "tests/rendering/RendererTestSupport.h"

namespace {

using MaterialBinding = RendererMaterialAnimationBinding;

class RendererAnimationBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come first: it registers the classes that MakeRendererObject creates instances of.
        StartRendererRuntime();
        renderer = MakeRendererObject("R").renderer;
        // Valid slots are 0 to 2, so the slot test can use 2 as the last one and 5 as one past the
        // list.
        renderer->SetMaterialCount(3);
    }

    // Generates and binds a path on the renderer; false when it does not bind.
    template <class Binding>
    bool BindPath(const Binding& binding, const std::string& path, bool reference, BoundProperty& bound)
    {
        GenericBinding generic;
        if (!binding.AttributeToBinding(path, reference, generic))
            return false;
        // Bind signals failure with -1, so any other result counts as bound.
        return binding.Bind(renderer, generic, bound) != -1;
    }

    Renderer* renderer = nullptr;
};

TEST_F(RendererAnimationBindingTest, MaterialPathsPackTheirPropertyComponentAndKind)
{
    struct Case {
        const char* path;
        bool binds;
        const char* property;
        uint32_t bits;  // component and kind
    };
    // For _Color.a the component is 3, giving 3 << 28 plus kColorBit. _MainTex_ST.z is component 2
    // with neither kind bit, and _Cutoff has no component, so it carries kFloatBit. The failing
    // rows cover an unknown letter, two letters, nothing after the dot and a wrong prefix.
    const Case cases[] = {
        {"material._Color.a", true, "_Color", (3u << 28) | MaterialBinding::kColorBit},
        {"material._Color.g", true, "_Color", (1u << 28) | MaterialBinding::kColorBit},
        {"material._MainTex_ST.z", true, "_MainTex_ST", 2u << 28},
        {"material._Cutoff", true, "_Cutoff", MaterialBinding::kFloatBit},
        {"material._Color.q", false, "", 0},
        {"material._Color.ab", false, "", 0},
        {"material._Color.", false, "", 0},
        {"materials._Color.r", false, "", 0},
    };
    for (const Case& c : cases) {
        uint32_t attribute = 0;
        ASSERT_EQ(MaterialBinding::AttributeOf(c.path, false, attribute), c.binds) << c.path;
        if (!c.binds)
            continue;
        // The mask trims the name hash to the property bits, so it cannot disturb the component
        // and kind above it.
        EXPECT_EQ(attribute, c.bits | (ShaderPropertyNameHash(c.property) & MaterialBinding::kPropertyMask)) << c.path;
        // Binding puts the property's id in place of its hash.
        BoundProperty bound;
        ASSERT_TRUE(BindPath(MaterialBinding(), c.path, false, bound)) << c.path;
        EXPECT_EQ(static_cast<uint32_t>(bound.extra),
                  c.bits | static_cast<uint32_t>(ShaderPropertyID::FromName(c.property)))
            << c.path;
    }
    // The same kind of path is refused for a reference curve, because these bindings carry floats.
    uint32_t attribute = 0;
    EXPECT_FALSE(MaterialBinding::AttributeOf("material._Color.r", true, attribute));
}

TEST_F(RendererAnimationBindingTest, AnimatedValuesGoToThePropertyBlockAndChangeItsHash)
{
    MaterialBinding binding;
    BoundProperty alpha, cutoff, offset;
    ASSERT_TRUE(BindPath(binding, "material._Color.a", false, alpha));
    ASSERT_TRUE(BindPath(binding, "material._Cutoff", false, cutoff));
    ASSERT_TRUE(BindPath(binding, "material._MainTex_ST.z", false, offset));
    // Neither a block nor a material has them yet.
    EXPECT_EQ(binding.ReadFloat(alpha), 0.0f);
    // The read must not create a block as a side effect; the first write below does that.
    ASSERT_EQ(renderer->GetCustomProperties(), nullptr);

    binding.WriteFloat(alpha, 0.25f);
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    // Kept to show that changing a value already in the block, 0.25 to 0.5, also changes the hash.
    const uint32_t first = renderer->GetCustomPropertiesHash();
    binding.WriteFloat(alpha, 0.5f);
    EXPECT_NE(renderer->GetCustomPropertiesHash(), first);
    binding.WriteFloat(cutoff, 0.3f);
    binding.WriteFloat(offset, 4.0f);
    // Read back after the other two writes, so a write that spilled into another property would
    // show here.
    EXPECT_EQ(binding.ReadFloat(alpha), 0.5f);
    EXPECT_EQ(binding.ReadFloat(cutoff), 0.3f);
    EXPECT_EQ(binding.ReadFloat(offset), 4.0f);
    const float* vector = renderer->GetCustomProperties()->GetVector(ShaderPropertyID::FromName("_MainTex_ST"));
    ASSERT_NE(vector, nullptr);
    // Component z is element 2 of the vector. The write touched that element alone, so x keeps the
    // zero it started from.
    EXPECT_EQ(vector[2], 4.0f);
    EXPECT_EQ(vector[0], 0.0f);
}

TEST_F(RendererAnimationBindingTest, APropertyNoMaterialHasReadsAsZero)
{
    // Slot 1 now holds a material, so the read has one to ask, yet it has no _Glow. Binding still
    // succeeds, since a path need not name an existing property.
    renderer->SetMaterialAt(1, PPtr<Material>(CreateSceneObject<Material>(ClassIDs::Material)));
    MaterialBinding binding;
    BoundProperty glow;
    ASSERT_TRUE(BindPath(binding, "material._Glow.x", false, glow));
    EXPECT_EQ(binding.ReadFloat(glow), 0.0f);
}

TEST_F(RendererAnimationBindingTest, SlotPathsBindReferenceCurvesAndIgnoreSlotsPastTheList)
{
    RendererAnimationBinding binding;
    GenericBinding generic;
    struct Case {
        const char* path;
        bool reference;
        bool binds;
        uint32_t slot;
    };
    // The attribute is the slot number itself. Slot 5 binds although the list has three entries,
    // because the range matters when the value is read or written. Negative, non-numeric and
    // unclosed indices fail, as does a slot path without a reference curve.
    const Case cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[5]", true, true, 5},
        {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[x]", true, false, 0},
        {"m_Materials.Array.data[2", true, false, 0},
        {"m_Material.Array.data[2]", true, false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(binding.AttributeToBinding(c.path, c.reference, generic), c.binds) << c.path;
        if (c.binds) {
            EXPECT_EQ(generic.attribute, c.slot) << c.path;
        }
    }

    auto* material = CreateSceneObject<Material>(ClassIDs::Material);
    BoundProperty slot2, slot5;
    ASSERT_TRUE(BindPath(binding, "m_Materials.Array.data[2]", true, slot2));
    ASSERT_TRUE(BindPath(binding, "m_Materials.Array.data[5]", true, slot5));
    binding.WriteReference(slot2, material->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterial(2).GetInstanceID(), material->GetInstanceID());
    EXPECT_EQ(binding.ReadReference(slot2), material->GetInstanceID());
    // A write past the end must not grow the list: the count stays 3 and slot 5 reads as instance
    // ID 0.
    binding.WriteReference(slot5, material->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(binding.ReadReference(slot5), 0);
}

TEST_F(RendererAnimationBindingTest, TheRendererClassRegistersBothBindings)
{
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // The cast yields null both for a missing entry and for one of another type, so either makes
    // the check fail.
    EXPECT_NE(dynamic_cast<RendererAnimationBinding*>(
                  registry.FindCustomBinding(ClassIDs::Renderer, RendererAnimationBinding::kBindingKind)),
              nullptr);
    EXPECT_NE(dynamic_cast<MaterialBinding*>(registry.FindCustomBinding(ClassIDs::Renderer, MaterialBinding::kBindingKind)),
              nullptr);
}

} // namespace
