/*
 * Registers Particle for script reflection, listing its fields as public ones along with a getter
 * and setter for each. Scripts can therefore reach a value either way, and both lead to the same
 * storage.
 */
#include "Scripts/EngineApi/Particle.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Particle, FIELD(position), FIELD(velocity), FIELD(size), FIELD(rotation),
                     FIELD(angularVelocity), FIELD(energy), FIELD(startEnergy), FIELD(color), METHOD(get_position),
                     METHOD(set_position), METHOD(get_velocity), METHOD(set_velocity), METHOD(get_size),
                     METHOD(set_size), METHOD(get_rotation), METHOD(set_rotation), METHOD(get_angularVelocity),
                     METHOD(set_angularVelocity), METHOD(get_energy), METHOD(set_energy), METHOD(get_startEnergy),
                     METHOD(set_startEnergy), METHOD(get_color), METHOD(set_color));
