#include "Runtime/animation/controller/AnimationSetBindings.h"

AnimationSetBindings* CreateAnimationSetBindings(const gaitwork::ControllerConstant* constant,
                                                 std::span<const PPtr<AnimationClip>> clips,
                                                 gaitwork::memory::Allocator& allocator, const char* controllerName)
{
    (void)constant;
    (void)clips;
    (void)allocator;
    (void)controllerName;
    return nullptr;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, gaitwork::memory::Allocator& allocator)
{
    (void)bindings;
    (void)allocator;
}

uint32_t TransformBindingFloatCount(uint32_t attribute)
{
    if (attribute == 2)
        return 4;
    return attribute == 1 || attribute == 3 ? 3 : 1;
}
