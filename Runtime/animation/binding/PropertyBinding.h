#pragma once

#include <cstdint>

#include "Runtime/animation/binding/IAnimationBinding.h"
#include "Runtime/core/objects/InstanceID.h"

class AnimationBindingRegistry;
class Object;
class Transform;
struct BoundProperty;
struct GenericBinding;

// Binds a float curve of an animation set to the property it names on the
// game object of the transform its path resolved to: a custom binding
// (customType set), a script field (class 114), nothing for the animator's
// own parameters (class 95: float value type, unbound), the active state of
// a game object other than the animator's own (class 1), else a field of
// the first component deriving from the class. bound is overwritten; it
// stays unbound (and the answer is -1) when nothing binds.
int32_t ResolveFloatBinding(AnimationBindingRegistry& registry, const GenericBinding& binding,
                            Transform& transform, BoundProperty& bound);
// The same for object-reference curves: custom bindings and script fields
// holding engine objects only.
int32_t ResolveReferenceBinding(AnimationBindingRegistry& registry, const GenericBinding& binding,
                                Transform& transform, BoundProperty& bound);

// Reads and writes through a bound property. The writes answer whether the
// stored value changed; custom bindings and active states always answer
// false. Booleans are set when the value is further than 0.001 from zero.
// A reference field takes the script-side wrapper of the object; an id
// that names no object of the field's class stores null.
float ReadBoundFloat(const BoundProperty& bound);
bool WriteBoundFloat(const BoundProperty& bound, float value);
InstanceID ReadBoundReference(const BoundProperty& bound);
bool WriteBoundReference(const BoundProperty& bound, InstanceID value);

// Lets an object whose plain fields were written react: its awake-after-load
// with mode 16.
void NotifyAnimatedObject(Object& object);

// Whether the binding drives a muscle of a humanoid (class 95, custom type
// 8): those take no value slot.
bool IsMuscleBinding(const GenericBinding& binding);
