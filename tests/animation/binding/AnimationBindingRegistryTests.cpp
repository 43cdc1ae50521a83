/*
 * Registers custom bindings for pairs of class and type and looks them up again. The type selects
 * one slot that all its classes share, while the pair decides whether a class may use that slot. A
 * lookup by type alone therefore answers as long as one class is still registered.
 */
#include "Runtime/animation/binding/AnimationBindingRegistry.h"

#include <gtest/gtest.h>

#include "Runtime/animation/binding/BoundProperty.h"
#include "Runtime/animation/binding/IAnimationBinding.h"

namespace AnimationBindingRegistryTests {

class NullBinding : public IAnimationBinding {
public:
    float ReadFloat(const BoundProperty&) const override { return 0; }
    void WriteFloat(const BoundProperty&, float) const override {}
    void WriteReference(const BoundProperty&, InstanceID) const override {}
    InstanceID ReadReference(const BoundProperty&) const override { return 0; }
    bool AttributeToBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int32_t Bind(Object*, const GenericBinding&, BoundProperty&) const override { return -1; }
};

TEST(AnimationBindingRegistryPairs, BindingsAreStoredByTypeForTheirClasses)
{
    AnimationBindingRegistry registry;
    NullBinding first;
    NullBinding second;
    registry.RegisterCustomBinding(ClassIDs::Renderer, 21, &first);
    // Replaces the binding of type 21 for both classes: the renderer, registered with the first,
    // now finds the second as well.
    registry.RegisterCustomBinding(ClassIDs::SpriteRenderer, 21, &second);
    EXPECT_EQ(registry.FindCustomBinding(ClassIDs::Renderer, 21), &second) << "one binding per type";
    EXPECT_EQ(registry.FindCustomBinding(ClassIDs::SpriteRenderer, 21), &second);
    EXPECT_EQ(registry.FindCustomBinding(ClassIDs::Light, 21), nullptr) << "no pair for the class";
    EXPECT_EQ(registry.CustomBinding(21), &second);

    // Registering null removes this one pair. The slot keeps its binding until the last class has
    // left, which happens with the renderer below.
    registry.RegisterCustomBinding(ClassIDs::SpriteRenderer, 21, nullptr);
    EXPECT_EQ(registry.FindCustomBinding(ClassIDs::SpriteRenderer, 21), nullptr);
    EXPECT_EQ(registry.CustomBinding(21), &second) << "still registered for the renderer";
    registry.RegisterCustomBinding(ClassIDs::Renderer, 21, nullptr);
    EXPECT_EQ(registry.CustomBinding(21), nullptr);

    // The types run from 0 to 24. Values outside, here one below, one above and a large one, are
    // ignored without leaving a pair or a binding behind.
    for (int32_t type : {-1, 25, 255}) {
        SCOPED_TRACE(type);
        registry.RegisterCustomBinding(ClassIDs::Renderer, type, &first);
        EXPECT_EQ(registry.FindCustomBinding(ClassIDs::Renderer, type), nullptr);
        EXPECT_EQ(registry.CustomBinding(type), nullptr);
    }
    // The two ends of the range, 0 and 24, are accepted.
    registry.RegisterCustomBinding(ClassIDs::Renderer, 0, &first);
    registry.RegisterCustomBinding(ClassIDs::Renderer, 24, &second);
    EXPECT_EQ(registry.CustomBinding(0), &first);
    EXPECT_EQ(registry.CustomBinding(24), &second);
}

TEST(AnimationBindingRegistryPairs, TheActiveStateIdIsTheCrcOfItsName)
{
    EXPECT_EQ(AnimationBindingRegistry().ActiveStateID(), 0x7C5A22F6u);
}

}  // namespace AnimationBindingRegistryTests
