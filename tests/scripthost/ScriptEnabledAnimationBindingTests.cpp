/*
 * Checks the animation binding that lets a float curve switch a script component on and off.
 * Starting the scene runtime initialises the component class, which registers the binding, so the
 * tests fetch it from the registry instead of creating one. Values are written through the binding
 * and read back both from the component and through the binding.
 */
#include "Runtime/scripthost/ScriptEnabledAnimationBinding.h"

#include <gtest/gtest.h>

#include "Runtime/animation/AnimationBindingRegistry.h"
#include "Runtime/animation/BoundCurve.h"
#include "Runtime/animation/GenericBinding.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Has to equal the kind under which the script component class registers its binding, or every
// lookup here returns null.
constexpr int32_t kEnabledBindingKind = 24;

class ScriptEnabledAnimationBindingTest : public ::testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }

    // The binding the script component class registered when it was initialised.
    IAnimationBinding* RegisteredBinding()
    {
        return GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::ScriptBehaviour, kEnabledBindingKind);
    }
};

TEST_F(ScriptEnabledAnimationBindingTest, ClassInitialisationRegistersItAndCleanUpRemovesIt)
{
    ASSERT_NE(RegisteredBinding(), nullptr);
    // The lookup is exact in both keys: a neighbouring kind finds nothing, and neither does the
    // base class Behaviour.
    EXPECT_EQ(GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::ScriptBehaviour, kEnabledBindingKind + 1),
              nullptr);
    EXPECT_EQ(GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::Behaviour, kEnabledBindingKind), nullptr);
    CleanupScriptBehaviourClass();
    EXPECT_EQ(RegisteredBinding(), nullptr);
}

TEST_F(ScriptEnabledAnimationBindingTest, FloatValuesAwayFromZeroEnableTheComponent)
{
    IAnimationBinding* binding = RegisteredBinding();
    ASSERT_NE(binding, nullptr);
    GameObject* go = MakeGameObject("Car", false);
    auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
    go->AddComponentInternal(component);
    const BoundCurve bound{component};

    struct Case {
        float value;
        bool enabled;
    };
    // The sign is ignored and the limit itself still means off: 0.001 and -0.001 disable, 0.0011
    // and -0.0011 enable.
    const Case cases[] = {{-0.5F, true}, {0.0005F, false}, {0.0F, false},   {0.001F, false},
                          {-0.001F, false}, {0.0011F, true}, {-0.0011F, true}, {1.0F, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Starts from the opposite state, so a write that does nothing cannot pass.
        component->SetEnabled(!c.enabled);
        binding->SetFloatValue(bound, c.value);
        EXPECT_EQ(component->GetEnabled(), c.enabled);
        EXPECT_EQ(binding->GetFloatValue(bound), c.enabled ? 1.0F : 0.0F);
    }
    // Object references do not apply to this binding: the write is ignored and the read gives 0.
    binding->SetPPtrValue(bound, go->GetInstanceID());
    EXPECT_EQ(binding->GetPPtrValue(bound), 0);
}

TEST_F(ScriptEnabledAnimationBindingTest, OnlyFloatCurvesOnTheEnabledFlagAreAccepted)
{
    IAnimationBinding* binding = RegisteredBinding();
    ASSERT_NE(binding, nullptr);
    struct Case {
        const char* attribute;
        bool isObjectReference;
        bool accepted;
    };
    // The name must match exactly, including case and trailing spaces, and a matching name is
    // still refused for an object reference curve.
    const Case cases[] = {{"m_Enabled", false, true},
                          {"m_Enabled", true, false},
                          {"m_enabled", false, false},
                          {"m_Enabled ", false, false},
                          {"", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        GenericBinding generic;
        EXPECT_EQ(binding->GenerateBinding(c.attribute, c.isObjectReference, generic), c.accepted);
    }
    GenericBinding generic;
    EXPECT_EQ(binding->BindingTypeCode(generic), 100001);
    EXPECT_EQ(binding->SerializedPropertyPath(generic), "");
    EXPECT_EQ(binding->CurveAttributeName(generic), "");
}

}  // namespace
