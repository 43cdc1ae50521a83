#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// What the device says about itself. All static.
class iPhone {
public:
    // The device generation code; 0 when the device is not known.
    static int32_t get_generation();
    // The identifier the platform gives this vendor's applications on the
    // device, as a UUID text.
    static ScriptString* get_vendorIdentifier();
    // The platform's advertising identifier; "" when the platform offers none.
    static ScriptString* get_advertisingIdentifier();
};

}  // namespace OrvaneEngine
