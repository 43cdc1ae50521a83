#pragma once

#include <cstdint>

class Object;

// What one animation curve writes to once it is bound: the target object
// and, for bindings that address one element of it (a blend-shape weight),
// the element's index. Custom bindings read and write their value through it.
struct BoundCurve {
    Object* targetObject = nullptr;
    int32_t boundIndex = 0;
};
