#pragma once

#include <cstdint>

class IAnimationBinding;
class Object;

// What one animated property is bound to: filled once when an animator binds
// its curves, then read and written through every frame without a further
// look-up.
struct BoundProperty {
    // Unbound; a transform's position, rotation or scale (the animator
    // binding cache's transform entries); a plain float field; a one-byte
    // boolean field; a game object's active state; a script field holding
    // an engine-object reference. Kinds 20 to 24 are the custom binding
    // types.
    enum Kind : int32_t {
        kUnbound = 0,
        kTransformPosition = 1,
        kTransformRotation = 2,
        kTransformScale = 3,
        kFloatField = 5,
        kBoolField = 6,
        kActiveState = 7,
        kReferenceField = 9,
    };

    // The value's address for field kinds; null otherwise.
    void* valuePointer = nullptr;
    int32_t kind = kUnbound;
    // Private to a custom binding (a blend-shape index, a material slot);
    // 0 until the binding fills it. A reference field keeps the class id
    // its objects must derive from.
    int32_t extra = 0;
    // The custom binding; null for the field kinds.
    IAnimationBinding* binding = nullptr;
    // The game object (active state) or the component that owns the value.
    Object* targetObject = nullptr;
};
