// The script-callable functions behind the script-side Random: every one
// draws from the one engine generator, so calls from all scripts share a
// single sequence.
#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"

namespace {

float Random_get_value() { return EngineRandomGenerator().NextUnit(); }

float Random_Range(float min, float max) { return EngineRandomGenerator().Range(min, max); }

int32_t Random_RandomRangeInt(int32_t min, int32_t max) { return EngineRandomGenerator().RangeInt(min, max); }

void Random_INTERNAL_get_onUnitSphere(Vector3f* value) { *value = EngineRandomGenerator().OnUnitSphere(); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Random::get_value", &Random_get_value);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Random::Range", &Random_Range);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Random::RandomRangeInt", &Random_RandomRangeInt);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Random::INTERNAL_get_onUnitSphere", &Random_INTERNAL_get_onUnitSphere);
