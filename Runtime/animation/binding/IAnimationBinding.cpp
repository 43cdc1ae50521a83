/*
 * Supplies the default path conversions: both answer an empty string, so bindings without property
 * paths need no override.
 */
#include "Runtime/animation/binding/IAnimationBinding.h"

#include "Runtime/animation/binding/BoundProperty.h"

std::string IAnimationBinding::PropertyPathToAttribute(Object* /*target*/, const std::string& /*path*/) const
{
    return {};
}

std::string IAnimationBinding::BindingToPropertyPath(const BoundProperty& /*bound*/) const
{
    return {};
}
