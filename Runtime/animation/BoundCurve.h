#pragma once

class Object;

// What one animation curve writes to once it is bound: the target object.
// Custom bindings read and write their value through it.
struct BoundCurve {
    Object* targetObject = nullptr;
};
