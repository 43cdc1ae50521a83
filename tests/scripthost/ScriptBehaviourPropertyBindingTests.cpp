/*
 * Exercises the animation binding through which a float curve switches a script component on and
 * off. The fixture starts the scene runtime, after which the binding can be found in the registry
 * by class and kind; the tests then call it directly, filling a BoundProperty by hand where they
 * need a target. CleanupScriptBehaviourClass takes the binding out again, so nothing can look it
 * up after that call.
 */
#include "Runtime/scripthost/ScriptBehaviourPropertyBinding.h"

#include <gtest/gtest.h>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int32_t kEnabledBindingKind = 24;

class ScriptBehaviourPropertyBindingTest : public ::testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }

    // The binding the script component class registered when it was initialised.
    IAnimationBinding* RegisteredBinding()
    {
        return GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::ScriptBehaviour, kEnabledBindingKind);
    }
};

TEST_F(ScriptBehaviourPropertyBindingTest, ClassInitialisationRegistersItAndCleanUpRemovesIt)
{
    ASSERT_NE(RegisteredBinding(), nullptr);
    // The lookup needs the exact pair of class and kind: neither the next kind, 25, nor the base
    // class Behaviour finds the binding.
    EXPECT_EQ(GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::ScriptBehaviour, kEnabledBindingKind + 1),
              nullptr);
    EXPECT_EQ(GetAnimationBindingRegistry().FindCustomBinding(ClassIDs::Behaviour, kEnabledBindingKind), nullptr);
    CleanupScriptBehaviourClass();
    EXPECT_EQ(RegisteredBinding(), nullptr);
}

TEST_F(ScriptBehaviourPropertyBindingTest, FloatValuesAwayFromZeroEnableTheComponent)
{
    IAnimationBinding* binding = RegisteredBinding();
    ASSERT_NE(binding, nullptr);
    GameObject* go = MakeGameObject("Car", false);
    auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
    go->AddComponentInternal(component);
    BoundProperty bound;
    bound.targetObject = component;

    struct Case {
        float value;
        bool enabled;
    };
    // The value counts by magnitude, and 0.001 itself is still off: 0.0011 and -0.0011 enable,
    // 0.001 and -0.001 do not.
    const Case cases[] = {{-0.5F, true}, {0.0005F, false}, {0.0F, false},   {0.001F, false},
                          {-0.001F, false}, {0.0011F, true}, {-0.0011F, true}, {1.0F, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Starts from the opposite state, so a WriteFloat that changed nothing would fail the
        // case.
        component->SetEnabled(!c.enabled);
        binding->WriteFloat(bound, c.value);
        EXPECT_EQ(component->GetEnabled(), c.enabled);
        EXPECT_EQ(binding->ReadFloat(bound), c.enabled ? 1.0F : 0.0F);
    }
    // This binding carries no object references: even after a live instance ID is written, the
    // read gives 0.
    binding->WriteReference(bound, go->GetInstanceID());
    EXPECT_EQ(binding->ReadReference(bound), 0);
}

TEST_F(ScriptBehaviourPropertyBindingTest, OnlyFloatCurvesOnTheEnabledFlagAreAccepted)
{
    IAnimationBinding* binding = RegisteredBinding();
    ASSERT_NE(binding, nullptr);
    struct Case {
        const char* attribute;
        bool isObjectReference;
        bool accepted;
    };
    // The name must match exactly, including case and trailing space, and the right name is still
    // refused for an object reference curve.
    const Case cases[] = {{"m_Enabled", false, true},
                          {"m_Enabled", true, false},
                          {"m_enabled", false, false},
                          {"m_Enabled ", false, false},
                          {"", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        GenericBinding generic;
        EXPECT_EQ(binding->AttributeToBinding(c.attribute, c.isObjectReference, generic), c.accepted);
    }
    GenericBinding generic;
    BoundProperty bound;
    EXPECT_EQ(binding->Bind(nullptr, generic, bound), 100001);
    EXPECT_EQ(binding->BindingToPropertyPath(bound), "");
}

}  // namespace
