#include "Runtime/animation/IAnimationBinding.h"

std::string IAnimationBinding::SerializedPropertyPath(const GenericBinding& /*binding*/) const
{
    return {};
}

std::string IAnimationBinding::CurveAttributeName(const GenericBinding& /*binding*/) const
{
    return {};
}
