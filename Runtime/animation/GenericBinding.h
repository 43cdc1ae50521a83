#pragma once

#include <cstdint>

#include "Runtime/core/objects/ClassID.h"

// How a curve names what it animates before it is bound: the target's class,
// the custom binding kind that handles it (0: none) and an attribute the
// binding may fill in when it accepts the curve.
struct GenericBinding {
    ClassID classID = 0;
    int32_t customType = 0;
    uint32_t attribute = 0;
    bool isObjectReference = false;
};
