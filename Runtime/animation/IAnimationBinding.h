#pragma once

#include <cstdint>
#include <string>

#include "Runtime/core/objects/InstanceID.h"

class Object;
struct BoundCurve;
struct GenericBinding;

// A custom way for animation curves to reach a value the generic field
// binding cannot: registered per class and binding kind with the animation
// binding registry. The operations are in the order the animation system
// calls them through.
class IAnimationBinding {
public:
    virtual ~IAnimationBinding() = default;

    // The current value of the bound target as a float.
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    // Object-reference curves: the referenced object by instance id.
    virtual void SetPPtrValue(const BoundCurve& bound, InstanceID value) const = 0;
    virtual InstanceID GetPPtrValue(const BoundCurve& bound) const = 0;
    // Whether the binding handles the named attribute for that kind of curve;
    // it may record what it needs in the binding.
    virtual bool GenerateBinding(const std::string& attribute, bool isObjectReference,
                                 GenericBinding& outBinding) const = 0;
    // The type code of the animated value.
    virtual int32_t BindingTypeCode(const GenericBinding& binding) const = 0;
    // Binds the curve to one target: fills in what reading and writing need
    // and answers the value type, -1 when the target has nothing to bind.
    // Here: the target is recorded and the answer is BindingTypeCode.
    virtual int32_t Bind(Object* target, const GenericBinding& binding, BoundCurve& bound) const;
    // The curve attribute text for a serialized property path of the
    // target; empty unless the path is this binding's.
    virtual std::string AttributeFromPropertyPath(Object* target, const std::string& path) const;
    // The serialized property path a bound curve writes; empty unless the
    // binding has one.
    virtual std::string PropertyPathFromAttribute(const BoundCurve& bound) const;
    // Text forms of a binding for tools; empty unless a binding has one.
    virtual std::string SerializedPropertyPath(const GenericBinding& binding) const;
    virtual std::string CurveAttributeName(const GenericBinding& binding) const;
};
