#pragma once

#include <cmath>
#include <initializer_list>

#include "ScriptRuntime/EngineLibrary.h"

namespace FrontEnd {

// Guards for the numbers scene components compute from their settings, so
// that a NaN or an infinity never reaches a transform or a camera.
class FiniteChecks {
public:
    static bool AllFinite(std::initializer_list<float> values)
    {
        for (float value : values)
            if (!std::isfinite(value))
                return false;
        return true;
    }
    // Raises "System"."ArgumentException": "<name> (<class>): <what> is not a
    // finite number".
    [[noreturn]] static void RaiseNotFinite(OrvaneEngine::Object* owner, const char* what);
};

}  // namespace FrontEnd
