#pragma once

#include <cstdint>
#include <string>

#include "Runtime/core/objects/InstanceID.h"

class Object;
struct BoundProperty;
struct GenericBinding;

// Value types a binding answers besides the class id of a referenced engine
// type: a boolean-like value, a float value, nothing bound.
constexpr int32_t kBoolValueType = 100001;
constexpr int32_t kFloatValueType = 100002;
constexpr int32_t kNotBound = -1;

// A custom way for animation curves to reach a value the generic field
// binding cannot: registered per class and binding type with the animation
// binding registry. The operations are in the order the animation system
// calls them through.
class IAnimationBinding {
public:
    virtual ~IAnimationBinding() = default;

    // The current value of the bound property as a float.
    virtual float ReadFloat(const BoundProperty& bound) const = 0;
    virtual void WriteFloat(const BoundProperty& bound, float value) const = 0;
    // Object-reference curves: the referenced object by instance id.
    virtual void WriteReference(const BoundProperty& bound, InstanceID value) const = 0;
    virtual InstanceID ReadReference(const BoundProperty& bound) const = 0;
    // Whether the curve attribute text is this binding's for that kind of
    // curve; it may fill in the binding's attribute.
    virtual bool AttributeToBinding(const std::string& attribute, bool isObjectReference,
                                    GenericBinding& outBinding) const = 0;
    // Binds the curve to one target: fills in what reading and writing need
    // and answers the value type, -1 when the target has nothing to bind.
    virtual int32_t Bind(Object* target, const GenericBinding& binding, BoundProperty& bound) const = 0;
    // The curve attribute text for a serialized property path of the
    // target; empty unless the path is this binding's.
    virtual std::string PropertyPathToAttribute(Object* target, const std::string& path) const;
    // The serialized property path a bound property writes; empty unless the
    // binding has one.
    virtual std::string BindingToPropertyPath(const BoundProperty& bound) const;
};
