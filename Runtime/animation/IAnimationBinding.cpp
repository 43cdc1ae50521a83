#include "Runtime/animation/IAnimationBinding.h"

#include "Runtime/animation/BoundCurve.h"

std::string IAnimationBinding::SerializedPropertyPath(const GenericBinding& /*binding*/) const
{
    return {};
}

std::string IAnimationBinding::CurveAttributeName(const GenericBinding& /*binding*/) const
{
    return {};
}

int32_t IAnimationBinding::Bind(Object* target, const GenericBinding& binding, BoundCurve& bound) const
{
    bound.targetObject = target;
    return BindingTypeCode(binding);
}

std::string IAnimationBinding::AttributeFromPropertyPath(Object* /*target*/, const std::string& /*path*/) const
{
    return {};
}

std::string IAnimationBinding::PropertyPathFromAttribute(const BoundCurve& /*bound*/) const
{
    return {};
}
