/*
 * Forwards a light's colour, intensity and shadow settings to the engine, passing the light as the
 * first argument, and registers the class. Floats cross by value, while colours go through the
 * INTERNAL_ methods by address. No setting is cached here, so a getter asks the engine each time.
 */
#include "Scripts/EngineApi/Light.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void Light::INTERNAL_get_color(Color* value)
{
    static ScriptCallable<void(Light*, Color*)> call("OrvaneEngine.Light::INTERNAL_get_color(OrvaneEngine.Color&)");
    call(this, value);
}

Color Light::get_color()
{
    // Local storage for the engine to fill; the caller gets a copy, and changing that copy does
    // not alter the light until set_color is called.
    Color value;
    INTERNAL_get_color(&value);
    return value;
}

void Light::INTERNAL_set_color(Color* value)
{
    static ScriptCallable<void(Light*, Color*)> call("OrvaneEngine.Light::INTERNAL_set_color(OrvaneEngine.Color&)");
    call(this, value);
}

// Passes the address of its own parameter copy, which lives until the engine call returns.
void Light::set_color(Color value) { INTERNAL_set_color(&value); }

float Light::get_intensity()
{
    static ScriptCallable<float(Light*)> call("OrvaneEngine.Light::get_intensity()");
    return call(this);
}

void Light::set_intensity(float value)
{
    static ScriptCallable<void(Light*, float)> call("OrvaneEngine.Light::set_intensity(System.Single)");
    call(this, value);
}

float Light::get_shadowStrength()
{
    static ScriptCallable<float(Light*)> call("OrvaneEngine.Light::get_shadowStrength()");
    return call(this);
}

void Light::set_shadowStrength(float value)
{
    static ScriptCallable<void(Light*, float)> call("OrvaneEngine.Light::set_shadowStrength(System.Single)");
    call(this, value);
}

void Light::set_shadowBias(float value)
{
    static ScriptCallable<void(Light*, float)> call("OrvaneEngine.Light::set_shadowBias(System.Single)");
    call(this, value);
}

}  // namespace OrvaneEngine

// Lists the by-value colour accessors; the INTERNAL_ pair is not registered.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Light, OrvaneEngine::Behaviour, METHOD(get_color), METHOD(set_color),
                    METHOD(get_intensity), METHOD(set_intensity), METHOD(get_shadowStrength),
                    METHOD(set_shadowStrength), METHOD(set_shadowBias));
